/*
 * Tests the incoming-call features against a test database: the query that gathers one document's
 * calls, the call list window both as a modal dialog for one document and as a docked list with
 * filters and a detail button, the per-month and per-day statistics window, and the menu
 * registration of the call windows. The fixture seeds two operators, one limited to a department,
 * logs in as the first, and offers helpers that insert documents and calls. The feature registry
 * is process-wide, so TearDown removes the window keys a test may register, and later tests start
 * without them.
 */
#include "core/lists/ListModel.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "customers/CallData.h"
#include "customers/Features.h"
#include "customers/UntFixComeTelCx.h"
#include "customers/UntFixComeTelSum.h"
#include "db/DateTimeText.h"
#include "support/AppTest.h"
#include "support/TestClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

class CallsDbTest : public AppDbTest {
protected:
    // The base SetUp runs first so the database exists before any row is inserted; the login comes
    // last, after the operator rows are in place.
    void SetUp() override {
        AppDbTest::SetUp();
        addOperator(u"0001"_s, u"张三"_s, 0, {201500, 303100});
        addOperator(u"0002"_s, u"李四"_s);
        // A store-limited operator: calls have no store filter.
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', 7, 0)"_s);
        loginAs(u"0001"_s);
    }
    void TearDown() override {
        // Every listed key is removed whether or not this test registered it, so a leftover opener
        // cannot satisfy or break the next test's detail-button checks.
        for (const char* name : {"OpenFixInfo", "ShowYuyueDan", "ShowChangZu", "ShowGuaKao"})
            core::FeatureRegistry::instance().remove(QString::fromLatin1(name));
        AppDbTest::TearDown();
    }

    qint64 addDocument(const QString& number, int kind, const QString& user) {
        // Returns the generated key through RETURNING; it is the id a registered opener receives
        // when 详情 is clicked on a linked call.
        return scalar(u"INSERT INTO CarRepInfo (CarCode, FixType, UserName) VALUES (?, ?, ?) RETURNING FixNum"_s,
                      {number, kind, user})
            .toLongLong();
    }
    void addCall(const QDateTime& at, const QString& phone, const QString& staff, const QString& number = {}) {
        // The time goes through db::dateTimeToDb so it is stored in the column's text form; an
        // empty staff code or document number becomes NULL, which is how an unanswered or unlinked
        // call is modelled, while an empty phone stays an empty string.
        exec(u"INSERT INTO RepInfo_TelReced (TelDate, TelCode, ZdMan, FixCode) VALUES (?, ?, ?, ?)"_s,
             {db::dateTimeToDb(at), phone, staff.isEmpty() ? QVariant() : QVariant(staff),
              number.isEmpty() ? QVariant() : QVariant(number)});
    }
    // Hour defaults to 10; the statistics test passes 9 and 23 to put two calls at both ends of
    // one day.
    static QDateTime at(int month, int day, int hour = 10) { return QDateTime(QDate(2024, month, day), QTime(hour, 0)); }

    // Sorting removes the model's row order from the comparison, so the cases only state which
    // phones were listed.
    QStringList phonesOf(const core::ListModel& model) {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.value(r, u"TelCode"_s).toString();
        out.sort();
        return out;
    }
};

// The calls of a document as its window shows them: linked ones and those from either phone;
// an empty argument matches nothing, and with nothing given the list is empty.
TEST_F(CallsDbTest, DocumentCallsSkipEmptyArguments) {
    addDocument(u"ZL20240301-0001"_s, 0, u"王五"_s);
    addCall(at(3, 1), u"13800000001"_s, u"0001"_s, u"ZL20240301-0001"_s); // linked
    addCall(at(3, 2), u"13800000002"_s, u"0001"_s);                       // the mobile
    addCall(at(3, 3), u"020-1234567"_s, u"0002"_s);                        // the second phone
    // The empty TelCode row checks that an empty phone argument does not match a call whose number
    // is empty.
    addCall(at(3, 4), u""_s, u"0002"_s);                                   // number withheld
    // Matches neither phone nor the document number, so no case may list it.
    addCall(at(3, 5), u"13900000000"_s, u"0002"_s);                        // someone else
    struct Case {
        const char* what;
        customers::DocumentCalls document;
        QStringList phones;
    };
    const Case cases[] = {
        {"all three", {u"ZL20240301-0001"_s, u"13800000002"_s, u"020-1234567"_s},
         {u"020-1234567"_s, u"13800000001"_s, u"13800000002"_s}},
        {"no second phone", {u"ZL20240301-0001"_s, u"13800000002"_s, u" "_s}, {u"13800000001"_s, u"13800000002"_s}},
        {"no number yet", {{}, u"13800000002"_s, {}}, {u"13800000002"_s}},
        {"nothing given", {{}, {}, {}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The query object carries both SQL text and bound parameters, and a fresh model per case
        // keeps one case's rows out of the next.
        const auto q = customers::documentCallsQuery(c.document);
        core::ListModel model;
        model.setKeyField(u"ComeID"_s);
        model.setStatement(q.sql, q.params);
        model.open();
        EXPECT_EQ(phonesOf(model), c.phones);
    }
}

// As the order windows call it: modal, the filter panel hidden, the document's calls listed,
// 详情 doing nothing; closing logs the exit.
TEST_F(CallsDbTest, ShowFixComeTelCxAsTheOrderWindowsCallIt) {
    addDocument(u"ZL20240301-0001"_s, 0, u"王五"_s);
    addCall(at(3, 1), u"13800000001"_s, u"0001"_s, u"ZL20240301-0001"_s);
    addCall(at(3, 2), u"13800000002"_s, u"0002"_s);
    addCall(at(3, 5), u"13900000000"_s, u"0002"_s);
    // Registered only so that any call fails the test: in document mode 详情 must stay disabled, and
    // even a direct BtnDetailClick must open nothing.
    core::FeatureRegistry::instance().addDocument(u"OpenFixInfo"_s, [](qint64) { ADD_FAILURE() << "opened"; });
    ScriptedUi ui;
    // The callback runs while the modal dialog is open; it checks the state, clicks exit and
    // returns the dialog's result as the script's answer.
    ui.expectDialog(u"TFrmFixComeTelCx"_s, [](QDialog& d) {
        auto* list = d.findChild<customers::TFrmFixComeTelCx*>();
        EXPECT_TRUE(list->isDocumentMode());
        EXPECT_FALSE(list->findChild<QWidget*>(u"PanelQuery"_s)->isVisibleTo(list));
        EXPECT_EQ(qobject_cast<QLineEdit*>(list->filterControl(u"EdtFixCode"_s))->text(), u"ZL20240301-0001"_s);
        // Two rows: the call linked to the document and the one from the mobile; the call from the
        // third number is not listed.
        EXPECT_EQ(list->GoodsInfo->rowCount(), 2);
        EXPECT_EQ(list->StatusPaneNum->text(), u"合计：2"_s);
        EXPECT_FALSE(list->BtnDetail->isEnabled());
        list->BtnDetailClick();
        list->TbExit->click();
        return d.result();
    });
    // Document number, mobile, and an empty second phone, which per the query test adds no
    // matches.
    customers::ShowFixComeTelCx(u"ZL20240301-0001"_s, u"13800000002"_s, QString());
    // Opening and closing each write exactly one log row with these remarks.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '进入来电查询'"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = '退出来电查询'"_s).toInt(), 1);
}

// The docked list: its filters without store filter, user names of linked documents, and 详情
// opening the window of the document's own kind once that window is registered.
TEST_F(CallsDbTest, DockedListFiltersAndOpensTheDocumentsOwnWindow) {
    const qint64 rental = addDocument(u"ZL20240301-0001"_s, 0, u"王五"_s);
    const qint64 longTerm = addDocument(u"CZ20240301-0001"_s, 2, u"赵六"_s);
    // The test clock makes "today" stable, and the list's default range covers only today.
    const QDate today = testsupport::today();
    addCall(QDateTime(today, QTime(9, 0)), u"13800000001"_s, u"0001"_s, u"ZL20240301-0001"_s);
    addCall(QDateTime(today, QTime(10, 0)), u"13800000002"_s, u"0002"_s, u"CZ20240301-0001"_s);
    // A document number with no document row: listed, but with a NULL user name and nothing to
    // open.
    addCall(QDateTime(today, QTime(11, 0)), u"13800000003"_s, u"0002"_s, u"ZL-NO-SUCH"_s);
    // Yesterday's call falls outside the default range.
    addCall(QDateTime(today.addDays(-1), QTime(11, 0)), u"13800000004"_s, u"0002"_s);

    customers::TFrmFixComeTelCx list;
    list.FormShow();
    list.BtnQuery->click();
    ASSERT_EQ(list.GoodsInfo->rowCount(), 3); // today's calls
    // newest first: the unknown number, the long-term order, the rental
    EXPECT_TRUE(list.GoodsInfo->value(0, u"UserName"_s).isNull());
    EXPECT_EQ(list.GoodsInfo->value(1, u"UserName"_s).toString(), u"赵六"_s);
    EXPECT_EQ(list.GoodsInfo->value(2, u"ZdManName"_s).toString(), u"张三"_s);

    std::vector<std::pair<QString, qint64>> opened;
    auto& registry = core::FeatureRegistry::instance();
    registry.addDocument(u"OpenFixInfo"_s, [&](qint64 id) { opened.emplace_back(u"OpenFixInfo"_s, id); });
    // 详情 on each of the three rows, with only the opener for kind 0 registered.
    for (int row = 0; row < 3; ++row) {
        list.DBGrid1->setCurrentCell(row, 0);
        list.BtnDetailClick();
    }
    // Only the rental window exists yet: the long-term order and the unknown number open nothing.
    EXPECT_EQ(opened, (std::vector<std::pair<QString, qint64>>{{u"OpenFixInfo"_s, rental}}));
    list.DBGrid1->setCurrentCell(1, 0);
    // With no opener for the long-term kind, the button is disabled on that row.
    EXPECT_FALSE(list.BtnDetail->isEnabled());
    registry.addDocument(u"ShowChangZu"_s, [&](qint64 id) { opened.emplace_back(u"ShowChangZu"_s, id); });
    list.DBGrid1->setCurrentCell(2, 0);
    // Registering an opener does not refresh the current row; moving away and back recomputes the
    // button.
    list.DBGrid1->setCurrentCell(1, 0);
    EXPECT_TRUE(list.BtnDetail->isEnabled());
    list.BtnDetail->click();
    EXPECT_EQ(opened.back(), (std::pair<QString, qint64>{u"ShowChangZu"_s, longTerm}));

    // Filters: phone contained, staff, number contained, dates.
    qobject_cast<QLineEdit*>(list.filterControl(u"EdtTelCode"_s))->setText(u"0000"_s);
    list.ZDMan->setCurrentIndex(list.ZDMan->findText(u"李四"_s));
    list.BtnQuery->click();
    EXPECT_EQ(phonesOf(*list.GoodsInfo), (QStringList{u"13800000002"_s, u"13800000003"_s}));
    // "cz2024" matches "CZ20240301-0001", so the number filter matches case-insensitively.
    qobject_cast<QLineEdit*>(list.filterControl(u"EdtFixCode"_s))->setText(u"cz2024"_s);
    list.BtnQuery->click();
    EXPECT_EQ(phonesOf(*list.GoodsInfo), QStringList{u"13800000002"_s});
    qobject_cast<QLineEdit*>(list.filterControl(u"EdtFixCode"_s))->clear();
    // Unchecking CBZhidan drops the staff filter: the phone filter alone keeps today's three
    // calls, and the status pane counts them.
    list.CBZhidan->setChecked(false);
    list.BtnQuery->click();
    EXPECT_EQ(list.GoodsInfo->rowCount(), 3);
    EXPECT_EQ(list.StatusPaneNum->text(), u"合计：3"_s);
}

// Per month and day of month, months by their number of calls, then the total row; days
// without calls are empty. Grouped by staff, calls nobody answered make one row without name.
TEST_F(CallsDbTest, StatisticsCountPerMonthAndDay) {
    addCall(at(3, 31, 9), u"1"_s, u"0001"_s);
    addCall(at(3, 31, 23), u"2"_s, u"0002"_s);
    addCall(at(4, 1), u"3"_s, u"0001"_s);
    addCall(at(4, 2), u"4"_s, u"0001"_s);
    // Empty staff is stored as NULL: an unanswered call.
    addCall(at(4, 2, 12), u"5"_s, {});
    // In the previous year, so outside the range set below.
    addCall(QDateTime(QDate(2023, 4, 2), QTime(8, 0)), u"6"_s, u"0002"_s);

    customers::TFrmFixComeTelSum sum;
    sum.FormShow();
    EXPECT_EQ(sum.CBGroup->currentText(), u"年月"_s);
    sum.CBZhidan->setChecked(true);
    sum.DTPBegin->setDate(QDate(2024, 1, 1));
    sum.DTPEnd->setDate(QDate(2024, 12, 31));
    sum.BtnQuery->click();
    const auto* m = sum.GoodsInfo;
    // April's three calls come before March's two, then the total row.
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->value(0, u"hj"_s).toString(), u"2024年4月"_s);
    EXPECT_EQ(m->value(0, u"SumDay"_s).toInt(), 3);
    EXPECT_EQ(m->value(0, u"day1"_s).toInt(), 1);
    EXPECT_EQ(m->value(0, u"day2"_s).toInt(), 2);
    EXPECT_EQ(m->value(1, u"hj"_s).toString(), u"2024年3月"_s);
    // Both March calls are on day 31; the one at 23:00 does not move to the next day.
    EXPECT_EQ(m->value(1, u"day31"_s).toInt(), 2);
    for (int day = 1; day <= 30; ++day)
        EXPECT_TRUE(m->value(1, u"day%1"_s.arg(day)).isNull()) << day;
    EXPECT_EQ(m->value(2, u"hj"_s).toString(), u"合计"_s);
    // 5 = 3 in April + 2 in March; the other year's call is not counted.
    EXPECT_EQ(m->value(2, u"SumDay"_s).toInt(), 5);
    EXPECT_EQ(m->value(2, u"day2"_s).toInt(), 2);
    EXPECT_EQ(m->value(2, u"day31"_s).toInt(), 2);
    // The pane shows the model's row count, total row included.
    EXPECT_EQ(sum.StatusPaneNum->text(), u"合计：3"_s);

    sum.CBGroup->setCurrentIndex(1);
    // Switching the grouping changes the first column's caption before any query runs.
    EXPECT_EQ(m->columns().constFirst().caption, u"接听人员"_s);
    sum.BtnQuery->click();
    // Operator 0001, operator 0002, the unanswered calls, and the total row.
    ASSERT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->value(0, u"hj"_s).toString(), u"张三"_s);
    EXPECT_EQ(m->value(0, u"SumDay"_s).toInt(), 3);
    EXPECT_EQ(m->value(3, u"hj"_s).toString(), u"合计"_s);
    // The unanswered row's position is not asserted, so it is searched for by its NULL ZdMan.
    int unanswered = -1;
    for (int r = 0; r < 3; ++r)
        if (m->value(r, u"ZdMan"_s).isNull())
            unanswered = r;
    ASSERT_GE(unanswered, 0);
    EXPECT_TRUE(m->value(unanswered, u"hj"_s).toString().isEmpty());
    // The unanswered call at 12:00 on day 2.
    EXPECT_EQ(m->value(unanswered, u"day2"_s).toInt(), 1);

    // A phone filter, then 清空 back to today and months.
    qobject_cast<QLineEdit*>(sum.filterControl(u"EdtTelCode"_s))->setText(u"4"_s);
    sum.BtnQuery->click();
    EXPECT_EQ(m->value(m->rowCount() - 1, u"SumDay"_s).toInt(), 1);
    // 清空 resets the grouping, the begin date to today, the phone filter and the first caption.
    sum.BtnClear->click();
    EXPECT_EQ(sum.CBGroup->currentIndex(), 0);
    EXPECT_EQ(sum.DTPBegin->date(), testsupport::today());
    EXPECT_TRUE(qobject_cast<QLineEdit*>(sum.filterControl(u"EdtTelCode"_s))->text().isEmpty());
    EXPECT_EQ(m->columns().constFirst().caption, u"年月"_s);
}

// The main menu's entries (and the desktop and quick buttons that go through them) find the
// docked lists under the entries' keys; opening one again keeps the one instance.
TEST_F(CallsDbTest, MenuEntriesOpenTheDockedLists) {
    customers::registerCallFeatures();
    auto& registry = core::FeatureRegistry::instance();
    for (const char* key : {"TFrmHeimingdan", "TFrmFixComeTelCx", "TFrmFixComeTelSum", "TFrmRecordFileList"})
        EXPECT_TRUE(registry.has(QString::fromLatin1(key))) << key;
    // open returns true when the key is found; the docked form is then found by its class name.
    ASSERT_TRUE(registry.open(u"TFrmFixComeTelCx"_s));
    QWidget* first = core::FindDockedForm(u"customers::TFrmFixComeTelCx"_s);
    ASSERT_NE(first, nullptr);
    // A second open reuses the docked instance instead of creating another.
    registry.open(u"TFrmFixComeTelCx"_s);
    EXPECT_EQ(core::FindDockedForm(u"customers::TFrmFixComeTelCx"_s), first);
    // Closing the form removes it from the docked forms, so a later open creates a new one.
    first->close();
    EXPECT_EQ(core::FindDockedForm(u"customers::TFrmFixComeTelCx"_s), nullptr);
}
