// Every drop-down filter of every list, analysis and report narrows what it shows: its second
// entry chosen, the list's query carries a condition it did not carry before; a report (or a
// list whose filter its own statement reads) shows other rows than with nothing chosen.

#include "ListFormsTestSupport.h"

#include "core/base/UntDM_data.h"
#include "core/lists/ListQuery.h"
#include "reports/ReportFrame.h"
#include "support/ListChecks.h"
#include "support/TestClock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// The rows a list shows, each as the display texts of its cells.
QStringList shownRows(core::QueryListForm& form) {
    form.BtnQuery->click();
    testsupport::SettleList(form);
    QStringList rows;
    if (!form.GoodsInfo->isOpen())
        return rows;
    for (int r = 0; r < form.GoodsInfo->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < form.GoodsInfo->columnCount(); ++c)
            cells << form.GoodsInfo->data(form.GoodsInfo->index(r, c)).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// The conditions the list's frame builds from its panel as it stands.
QString builtConditions(const core::QueryListForm& form) {
    const core::ListLogin login{core::DM_data->DepartFilter, core::DM_data->LoginUserID,
                                core::DM_data->RightFlags[core::QxOwnOnly]};
    const core::BuiltListQuery built = core::BuildListQuery(form.definition(), form.filterValues(), login);
    QStringList values;
    for (const QVariant& v : built.params)
        values << v.toString();
    return built.conditions + u" ["_s + values.join(u", "_s) + u"]"_s;
}

// A list whose frame does not build the filter's condition: the form reads the value itself (a
// filter of its own statement, or a grouping whose items add no condition).
bool readByTheForm(const core::TextFilter& f) {
    const bool noCondition = std::all_of(f.conditions.begin(), f.conditions.end(), [](const QString& c) { return c.isEmpty(); });
    return f.columns.isEmpty() && f.idCondition.isEmpty() && noCondition;
}

class ListFilterListsDbTest : public EveryListFormDbTest {
protected:
    // Two of everything a filter list offers, and business of today that tells them apart: two
    // stores, two staff members of every class, two customer types, two cars of other types,
    // colours and fuels (and two disposed ones), two partners, two values in every dictionary
    // list; an order and a reservation of each car by other persons, customers and introducers,
    // a receipt in each store, a call and an SMS of each person, and a customer without business.
    void addTwoOfEverything() {
        const int first = addStore(u"甲店"_s);
        const int second = addStore(u"乙店"_s);
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES "
             "('P01', '张三', ?, 1, 31), ('P02', '李四', ?, 1, 31)"_s,
             {first, second});
        exec(u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName) VALUES (0, '甲类客户'), (0, '乙类客户')"_s);
        // Partners of every kind (LeixingFlag) a list offers.
        for (int kind = 0; kind <= 10; ++kind)
            exec(u"INSERT INTO ClientInfo (ClientName, LeixingFlag) VALUES (?, ?), (?, ?)"_s,
                 {u"甲公司%1"_s.arg(kind), kind, u"乙公司%1"_s.arg(kind), kind});
        {
            db::Query items(conn(), u"SELECT ItemID FROM SBItem"_s);
            items.exec();
            QList<int> ids;
            while (items.next())
                ids << int(items.integer(0));
            for (const int id : ids) {
                for (int order = 1; order <= 2; ++order)
                    if (scalar(u"SELECT COUNT(*) FROM SBItemValue WHERE ItemID = ? AND ValueOrder = ?"_s, {id, order}).toInt() == 0)
                        exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (?, ?, ?, 0)"_s,
                             {id, u"值%1-%2"_s.arg(id).arg(order), order});
            }
        }
        const QString now = testsupport::todayAt(QTime(10, 0)).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        // The documents' period is over by any hour of the day (the cars are free for the search
        // of available cars, the orders overdue), whenever the test runs.
        const QString dayStart = testsupport::todayAt(QTime(0, 0)).toString(u"yyyy-MM-dd HH:mm:ss"_s);
        addMore(first, second, now);
        const struct {
            const char16_t* plate;
            int store, type, fuel;
            const char16_t *colour, *person, *customer, *customerType, *introducer;
        } cars[] = {
            {u"粤A10001", first, 1, 1, u"白色", u"P01", u"C001", u"甲类客户", u"老陈"},
            {u"粤B20002", second, 2, 2, u"黑色", u"P02", u"C002", u"乙类客户", u"老王"},
        };
        for (const auto& c : cars) {
            const QString plate = QString::fromUtf16(c.plate);
            exec(u"INSERT INTO CarListInfo (CarCPH, CarName, DepartID, CarType, CarYanse, RanyouType) VALUES (?, ?, ?, ?, ?, ?)"_s,
                 {plate, u"车"_s + plate, c.store, c.type, QString::fromUtf16(c.colour), c.fuel});
            exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomType, DepartID, InPutDate) VALUES (?, ?, "
                 "(SELECT CustomType FROM CustomInfo_Type WHERE TypeName = ?), ?, ?)"_s,
                 {QString::fromUtf16(c.customer), u"客户"_s + QString::fromUtf16(c.customer),
                  QString::fromUtf16(c.customerType), c.store, now});
            for (const int kind : {0, 1})
                exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, CarCPH, CarYanse, CarPmtype, CustomCode, "
                     "UserName, UserType, YewuMan, DaijiaMan, InputMan, JieshaoPenson, SumMoneys, CarBeginDate, CarEndDate, "
                     "JiesuanDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 100, ?, ?, ?)"_s,
                     {kind, plate + QString::number(kind), now, c.store, plate, QString::fromUtf16(c.colour),
                      scalar(u"SELECT SBValues FROM SBItemValue WHERE ItemID = 4 AND ValueOrder = ?"_s, {c.type}),
                      QString::fromUtf16(c.customer), u"客户"_s + QString::fromUtf16(c.customer),
                      QString::fromUtf16(c.customerType), QString::fromUtf16(c.person), QString::fromUtf16(c.person),
                      QString::fromUtf16(c.person), QString::fromUtf16(c.introducer), dayStart, dayStart, now});
        }
    }

    // What only some lists read: disposed cars, calls, SMS, receipts, a customer without business.
    void addMore(int first, int second, const QString& now) {
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, DepartID, CarType, CarYanse, RanyouType, CarFlag, ChuliFlag, "
             "ChuliDate) VALUES ('粤C30003', '旧车一', ?, 1, '白色', 1, 1, 1, ?), ('粤D40004', '旧车二', ?, 2, '黑色', 2, 1, 2, ?)"_s,
             {first, now, second, now});
        exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, DepartID, InPutDate) VALUES ('C003', '客户C003', ?, ?)"_s,
             {first, now});
        exec(u"INSERT INTO RepInfo_TelReced (TelDate, TelCode, ZdMan) VALUES (?, '13800000001', 'P01'), "
             "(?, '13900000002', 'P02')"_s,
             {now, now});
        exec(u"INSERT INTO dx (czy, tjrq, haoma, nr, dxlx) VALUES ('P01', ?, '13800000001', '甲', 0), "
             "('P02', ?, '13900000002', '乙', 1)"_s,
             {now, now});
        exec(u"INSERT INTO FinSyInfo (SyInout, SyType, DepartID, SyDate, SumMoneys, CashMoney, SyMan, InputMan, ComeNote) "
             "VALUES (0, 0, ?, ?, 100, 100, 'P01', 'P01', '租赁收款'), (1, 2, ?, ?, 50, 50, 'P02', 'P02', '其他支出')"_s,
             {first, now, second, now});
    }

    int addStore(const QString& name) {
        return scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"_s, {name}).toInt();
    }
};

TEST_F(ListFilterListsDbTest, TheSecondEntryOfEveryFilterListNarrowsTheList) {
    // Business of today at 10:00, seen at noon: the available-car search, which looks from now on,
    // finds the cars free again.
    const testsupport::FixedClocks clocks;
    addTwoOfEverything();
    QStringList faults;
    int checked = 0;
    const int lists = forEachList([&](const QString& feature, core::QueryListForm& form) {
        const bool report = qobject_cast<reports::ReportFrame*>(&form) != nullptr;
        for (const core::TextFilter& f : form.definition().textFilters) {
            auto* combo = qobject_cast<QComboBox*>(form.filterControl(f.name));
            if (!combo)
                continue;
            const QString where = feature + u" "_s + f.label + u" ("_s + f.name + u")"_s;
            if (combo->count() < 2) {
                faults << where + u": fewer than two entries"_s;
                continue;
            }
            ++checked;
            form.BtnClear->click();
            if (report || readByTheForm(f)) {
                const QStringList before = shownRows(form);
                combo->setCurrentIndex(1);
                const QStringList after = shownRows(form);
                if (before.isEmpty() || before == after)
                    faults << where + u": the rows stay as they were (%1 rows) with "_s.arg(before.size()) + combo->currentText();
            } else {
                const QString before = builtConditions(form);
                combo->setCurrentIndex(1);
                if (builtConditions(form) == before)
                    faults << where + u": no condition for "_s + combo->currentText();
            }
            form.BtnClear->click();
        }
    });
    EXPECT_GT(lists, 40);
    EXPECT_GT(checked, 50);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u"\n"_s).toStdString();
}

// A drop-down filter typed over with a name none of its entries bears, after an entry that
// narrows the list was chosen: the list filters by what it shows (no row bears that name) or
// refuses it with a box, never by the entry chosen before nor by none. Every list, analysis and
// report, every drop-down filter of its panel.
TEST_F(ListFilterListsDbTest, ANameTypedOverAChoiceIsFilteredByOrRefused) {
    addTwoOfEverything();
    const QString unlisted = u"无此名称"_s;
    // The rows but a total row ("合计").
    const auto rowsOf = [](core::QueryListForm& form) {
        QStringList rows = shownRows(form);
        rows.removeIf([](const QString& r) { return r.contains(u"合计"_s); });
        return rows;
    };
    QStringList faults;
    int checked = 0;
    const int lists = forEachList([&](const QString& feature, core::QueryListForm& form) {
        QVector<QPair<QComboBox*, QString>> combos;
        if (form.CBDepart)
            combos.append({form.CBDepart, u"门店"_s});
        if (form.ZDMan)
            combos.append({form.ZDMan, u"人员"_s});
        for (const core::TextFilter& f : form.definition().textFilters)
            if (auto* combo = qobject_cast<QComboBox*>(form.filterControl(f.name)))
                combos.append({combo, f.label});
        for (const auto& [combo, label] : combos) {
            if (!combo->isEditable() || combo->count() < 2)
                continue;
            form.BtnClear->click();
            const QStringList all = rowsOf(form);
            combo->setCurrentIndex(1);
            const QStringList chosen = rowsOf(form);
            if (chosen == all)
                continue;
            combo->setEditText(unlisted);
            QStringList boxes;
            ui::setMessageHook([&boxes](const ui::MessageRequest& r) {
                boxes << r.text;
                return QMessageBox::Ok;
            });
            const QStringList typed = rowsOf(form);
            testsupport::AnswerBoxesSafely();
            ++checked;
            if (boxes.isEmpty() && !typed.isEmpty() && (typed == chosen || typed == all))
                faults << feature + u" "_s + label + u": the rows of "_s
                              + (typed == chosen ? combo->itemText(1) : u"no choice"_s);
            form.BtnClear->click();
        }
    });
    EXPECT_GT(lists, 40);
    EXPECT_GT(checked, 50);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u"\n"_s).toStdString();
}

} // namespace
