// The pickup worklist: which open orders it lists under its filters, the overdue colour against
// the server's time, and the pickup dialog and order window it opens on a row.

#include "support/ListChecks.h"

#include "core/base/Rights.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "rental/Features.h"
#include "rental/UntFixMain.h"
#include "rental/lists/UntQucheYancheCX.h"
#include "rental/stages/UntYanche.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// redCodes compares against this exact RGB value, so rows painted in any other shade of red do not
// count as red.
const QColor kRed(255, 0, 0);

class QucheYancheCXDbTest : public testsupport::DocumentListDbTest {
protected:
    void SetUp() override {
        DocumentListDbTest::SetUp();
        // The two people registered here are the ones the 代驾员 and 业务员 cases of
        // FiltersSelectTheRightOrders pick by name, while orders store their codes 0003 and 0004
        // in the person columns.
        openAsZhangsan({}, {{u"0003"_s, u"司机甲"_s}, {u"0004"_s, u"业务乙"_s}});
    }

    // A rental order of the first store made 2026-12-01 09:00 by 张三, due to start after the
    // fixed clock (so not overdue) and billed by the hour; `columns` sets more.
    qint64 addOrder(const QString& code, const QString& columns = {}, int kind = 0, int store = -1) {
        // The draft is built once and shared by every call. The tests rely on `columns` overriding
        // its values, for example LATE's CarBeginDate replacing the 2026-12-20 start.
        static const testsupport::DocumentDraft draft{u"2026-12-20 10:00:00"_s, u"2026-12-25 10:00:00"_s, u"按时"_s, {}};
        // Returns the new order's key, which RowActionsOpenThePickupDialogAndTheOrder compares
        // with the pickup dialog's fixNum.
        return addDocument(draft, kind, code, store, columns);
    }

    // The orders the list paints red.
    static QStringList redCodes(const rental::TFrmQucheYancheCX& list) {
        QStringList out;
        for (int r = 0; r < list.GoodsInfo->rowCount(); ++r)
            if (list.GoodsInfo->data(list.GoodsInfo->index(r, 1), Qt::ForegroundRole).value<QColor>() == kRed)
                out << list.GoodsInfo->value(r, u"CarCode"_s).toString();
        // Sorting makes the result independent of the grid's row order, so it compares with
        // alphabetical expected lists.
        out.sort();
        return out;
    }

    int logRows(const QString& remark) {
        // Counts the log entries of this menu with the given remark, so each test can check that
        // entering and leaving are each logged exactly once.
        return scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '验车取车' AND c_remarks = ?"_s, {remark}).toInt();
    }
};

// The menu entry opens one docked instance, which lists at once every open order of the
// operator's stores whose car is not picked up, whatever its date, and folds its panel away.
TEST_F(QucheYancheCXDbTest, MenuEntryListsOpenOrdersAwaitingPickup) {
    // Its 2020 dates do not hide it, because the default filter has no date limit. Its start lies
    // before the clock, so it is also the only red row.
    addOrder(u"OLD"_s, u"CarDate = '2020-01-01 09:00:00', CarBeginDate = '2020-01-02 10:00:00', "
                       "CarEndDate = '2020-01-05 10:00:00'"_s);
    // A print date makes the state column read 已打印.
    addOrder(u"WAITING"_s, u"PrintDate = '2026-12-01 10:00:00'"_s);
    // PICKED, RETURNED, VOID, OTHER-STORE and the kind 1 and 2 orders are all expected to be left
    // out of the default list.
    addOrder(u"PICKED"_s, u"QucheDate = '2026-12-09 10:00:00'"_s);
    addOrder(u"RETURNED"_s, u"CarBeginDate = '2026-12-01 10:00:00', HuanCarDate = '2026-12-05 10:00:00'"_s);
    addOrder(u"VOID"_s, u"DanjuFlags = 4"_s);
    addOrder(u"OTHER-STORE"_s, {}, 0, store2_);
    addOrder(u"YY-1"_s, {}, 1);
    addOrder(u"CZ-1"_s, {}, 2);

    // Registers the features so that registry.open can find the form by its name.
    rental::registerQueryFeatures();
    auto& registry = core::FeatureRegistry::instance();
    ASSERT_TRUE(registry.open(u"TFrmQucheYancheCX"_s));
    auto* list = qobject_cast<rental::TFrmQucheYancheCX*>(core::FindDockedForm(u"TFrmQucheYancheCX"_s));
    ASSERT_NE(list, nullptr);
    settle(*list);

    EXPECT_EQ(list->windowTitle(), u"验车取车"_s);
    EXPECT_EQ(list->COMcheck->currentText(), u"未取车"_s);
    EXPECT_FALSE(list->CBZhidan->isChecked());
    EXPECT_FALSE(list->isPanelExpanded());
    EXPECT_EQ(list->TbFull->text(), u"查询"_s);
    EXPECT_EQ(codes(*list), (QStringList{u"OLD"_s, u"WAITING"_s}));
    // WAITING keeps the draft's 2026-12-20 start, which is after the clock, so it is not overdue.
    EXPECT_EQ(redCodes(*list), QStringList{u"OLD"_s});
    const int waiting = rowOf(*list, u"WAITING"_s);
    EXPECT_EQ(list->GoodsInfo->value(waiting, u"DepartName"_s).toString(), u"一号店"_s);
    EXPECT_EQ(list->GoodsInfo->value(waiting, u"InputManName"_s).toString(), u"张三"_s);
    EXPECT_EQ(list->GoodsInfo->value(waiting, u"DanjuFlagName"_s).toString(), u"已打印"_s);
    EXPECT_EQ(list->StatusPaneNum->text(), u"合计:2"_s);
    EXPECT_EQ(list->LabelNote->text(), u"说明：只包含未还车数据"_s);
    EXPECT_EQ(list->DBGrid1->toolTip(), u"红色：超期未取车单据"_s);
    EXPECT_EQ(logRows(u"进入验车取车"_s), 1);

    // 隐藏查询 brings the panel back.
    list->TbFull->click();
    EXPECT_TRUE(list->isPanelExpanded());
    EXPECT_EQ(list->TbFull->text(), u"隐藏查询"_s);

    // Opening the entry a second time must return the same docked instance rather than a second
    // one.
    registry.open(u"TFrmQucheYancheCX"_s);
    EXPECT_EQ(core::FindDockedForm(u"TFrmQucheYancheCX"_s), list);
    list->close();
    // Closing the form removes it from the dock and writes the exit log entry counted just below.
    EXPECT_EQ(core::FindDockedForm(u"TFrmQucheYancheCX"_s), nullptr);
    EXPECT_EQ(logRows(u"退出验车取车"_s), 1);
}

// The filters, each from a cleared panel; overdue pickups are measured against the server's time
// and painted red under every state.
TEST_F(QucheYancheCXDbTest, FiltersSelectTheRightOrders) {
    // LATE starts one minute before the server's time and is red. AT-NOW, starting exactly at that
    // time, is never red, so overdue means a start strictly earlier than now.
    addOrder(u"LATE"_s, u"CarBeginDate = '2026-12-10 11:59:00', DaijiaMan = '0003'"_s);
    addOrder(u"AT-NOW"_s, u"CarBeginDate = '2026-12-10 12:00:00', DaijiaMan2 = '0003'"_s);
    addOrder(u"SHORT"_s, u"QixianType = '按天短租'"_s);
    // DAY-START (00:00 on the 4th) and DAY-END (23:59 on the 5th) fall inside a 4th–5th period.
    // BEFORE is one second earlier and AFTER is at 00:00 on the 6th, so the end date covers its
    // whole day.
    addOrder(u"DAY-START"_s, u"CarDate = '2026-12-04 00:00:00', YewuMan2 = '0004'"_s);
    addOrder(u"DAY-END"_s, u"CarDate = '2026-12-05 23:59:00', YewuMan = '0004', QixianType = '按天长租'"_s);
    addOrder(u"BEFORE"_s, u"CarDate = '2026-12-03 23:59:59'"_s);
    addOrder(u"AFTER"_s, u"CarDate = '2026-12-06 00:00:00'"_s);
    // The underscore in this code lets the E_ case show that a typed _ matches only a literal
    // underscore.
    addOrder(u"TYPE_1"_s);
    // PICKED's early start would be overdue, yet under 已取车 it is listed and not red.
    addOrder(u"PICKED"_s, u"CarBeginDate = '2026-12-01 10:00:00', QucheDate = '2026-12-09 10:00:00'"_s);
    addOrder(u"RETURNED"_s, u"QucheDate = '2026-12-09 10:00:00', HuanCarDate = '2026-12-09 18:00:00'"_s);
    addOrder(u"VOID-PICKED"_s, u"QucheDate = '2026-12-09 10:00:00', DanjuFlags = 4"_s);
    // VOID-LATE is overdue but void, and it appears under no state, not even painted red.
    addOrder(u"VOID-LATE"_s, u"CarBeginDate = '2026-12-01 10:00:00', DanjuFlags = 4"_s);

    rental::TFrmQucheYancheCX list;
    list.FormShow();
    settle(list);

    using List = rental::TFrmQucheYancheCX;
    // Each factory returns a setter that captures only a pointer to a string literal. Literals
    // have static storage, so the setters kept in `cases` stay valid.
    const auto status = [](const char16_t* item) {
        return [item](List& l) { choose(l.COMcheck, QString::fromUtf16(item)); };
    };
    const auto person = [](const char16_t* role, const char16_t* name) {
        return [role, name](List& l) {
            choose(l.CBPenson, QString::fromUtf16(role));
            choose(l.ZDMan, QString::fromUtf16(name));
        };
    };
    const auto billing = [](const char16_t* mode) {
        return [mode](List& l) { choose(qobject_cast<QComboBox*>(l.filterControl(u"QixianType"_s)), QString::fromUtf16(mode)); };
    };
    const auto number = [](const char16_t* text) {
        return [text](List& l) { qobject_cast<QLineEdit*>(l.filterControl(u"CarCode"_s))->setText(QString::fromUtf16(text)); };
    };
    // These are the eight orders that are neither picked up, returned nor void, the expected
    // default result.
    const QStringList notPickedUp = {u"AFTER"_s,   u"AT-NOW"_s, u"BEFORE"_s, u"DAY-END"_s,
                                     u"DAY-START"_s, u"LATE"_s, u"SHORT"_s,  u"TYPE_1"_s};
    struct Case {
        const char* name;
        std::function<void(List&)> set;
        QStringList expected;
        QStringList red;
    };
    const Case cases[] = {
        {"未取车: every open order not picked up", [](List&) {}, notPickedUp, {u"LATE"_s}},
        {"超期未取车: start before the server's time", status(u"超期未取车"), {u"LATE"_s}, {u"LATE"_s}},
        {"已取车: returned and void orders never", status(u"已取车"), {u"PICKED"_s}, {}},
        {"both days of the period",
         [](List& l) {
             l.CBZhidan->setChecked(true);
             choose(l.CBDate, u"制单日期"_s);
             l.DTPBegin->setDate(QDate(2026, 12, 4));
             l.DTPEnd->setDate(QDate(2026, 12, 5));
         },
         {u"DAY-END"_s, u"DAY-START"_s},
         {}},
        {"代驾员 in either slot", person(u"代驾员", u"司机甲"), {u"AT-NOW"_s, u"LATE"_s}, {u"LATE"_s}},
        {"业务员 in either slot", person(u"业务员", u"业务乙"), {u"DAY-END"_s, u"DAY-START"_s}, {}},
        {"制单员 is someone else", person(u"制单员", u"业务乙"), {}, {}},
        {"短租 is the stored 按天短租", billing(u"短租"), {u"SHORT"_s}, {}},
        {"长租 is the stored 按天长租", billing(u"长租"), {u"DAY-END"_s}, {}},
        {"中租 matches nothing here", billing(u"中租"), {}, {}},
        {"a typed _ is only itself", number(u"E_"), {u"TYPE_1"_s}, {}},
        {"a typed % is only itself", number(u"%"), {}, {}},
        {"a typed quote is only text", number(u"' or 1=1 --"), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a cleared panel, whose state is checked to be back at 未取车.
        list.BtnClearClick();
        EXPECT_EQ(list.COMcheck->currentText(), u"未取车"_s);
        // Unchecked again on every pass, so that only the date case limits the orders by date.
        list.CBZhidan->setChecked(false);
        c.set(list);
        query(list);
        EXPECT_EQ(codes(list), c.expected);
        EXPECT_EQ(redCodes(list), c.red);
        // The status pane must count exactly the rows expected.
        EXPECT_EQ(list.StatusPaneNum->text(), u"合计:"_s + QString::number(c.expected.size()));
    }
}

// 验车取车 (tool button, double-click) opens the pickup dialog on the current row, following the
// list; 单据详情 opens the order window. With no rows neither does anything.
TEST_F(QucheYancheCXDbTest, RowActionsOpenThePickupDialogAndTheOrder) {
    const qint64 older = addOrder(u"ZL-1"_s);
    // A CarDate a day later than the draft's makes ZL-2 the newest, so it takes row 0 and ZL-1 row
    // 1.
    const qint64 newer = addOrder(u"ZL-2"_s, u"CarDate = '2026-12-02 09:00:00'"_s);
    rental::TFrmQucheYancheCX list;
    list.FormShow();
    settle(list);
    ASSERT_EQ(list.GoodsInfo->rowCount(), 2);
    ASSERT_EQ(list.GoodsInfo->key(0).toLongLong(), newer); // newest first

    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmYanche"_s, [&](QDialog& d) {
            auto& dialog = dynamic_cast<rental::TFrmYanche&>(d);
            EXPECT_EQ(dialog.fixNum(), newer);
            // next() moves the dialog to the following list row, the older order, without
            // reopening it.
            dialog.next(); // follows the list
            EXPECT_EQ(dialog.fixNum(), older);
            // Rejecting the dialog leaves both orders unsaved for the next blocks.
            return int(QDialog::Rejected);
        });
        // The dialog opens on the grid's current row, so the current cell is set before the
        // double-click is emitted.
        list.DBGrid1->setCurrentCell(0, 1);
        emit list.DBGrid1->doubleClicked(list.GoodsInfo->index(0, 1));
    }
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmYanche"_s, [&](QDialog& d) {
            EXPECT_EQ(dynamic_cast<rental::TFrmYanche&>(d).fixNum(), older);
            return int(QDialog::Rejected);
        });
        list.DBGrid1->setCurrentCell(1, 1);
        list.TbYanche->click();
    }
    {
        // The current row is still row 1 from the block above, so the order window shows ZL-1.
        list.BtnDetail->click();
        rental::TFrmFixInfo* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* fix = qobject_cast<rental::TFrmFixInfo*>(w))
                window = fix;
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->CarCode->text(), u"ZL-1"_s);
        // Deleting the window ensures the later scan of top-level widgets only finds a window
        // opened with the list empty.
        delete window;
    }

    // No order code contains "none", so the query returns no rows.
    qobject_cast<QLineEdit*>(list.filterControl(u"CarCode"_s))->setText(u"none"_s);
    query(list);
    EXPECT_EQ(list.StatusPaneNum->text(), u"合计:0"_s);
    ScriptedUi ui; // no dialog and no box
    list.TbYanche->click();
    list.BtnDetail->click();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<rental::TFrmFixInfo*>(w), nullptr);
}

// A pickup saved from the list: the list shows the order as stored at once, no longer awaiting
// its car (nor painted red as an overdue pickup).
TEST_F(QucheYancheCXDbTest, PickupFromTheListShowsTheOrderPickedUp) {
    // Both orders start before the clock and are red. LATER's earlier CarDate of 11-30 puts LATE
    // in row 0.
    addOrder(u"LATE"_s, u"CarBeginDate = '2026-12-01 10:00:00', CarEndDate = '2026-12-20 10:00:00'"_s);
    addOrder(u"LATER"_s, u"CarBeginDate = '2026-12-02 10:00:00', CarEndDate = '2026-12-20 10:00:00', "
                         "CarDate = '2026-11-30 09:00:00'"_s);
    // A separate operator 0001 holding only the pickup right performs the save. ON CONFLICT keeps
    // an existing user row instead of failing.
    exec(u"INSERT INTO Z_sys_user (C_userid, C_username) VALUES ('0001', '0001') ON CONFLICT (C_userid) DO NOTHING"_s);
    for (const int right : testsupport::ids({core::QxZulinYanche}))
        exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0001', ?)"_s, {right});
    loginAs(u"0001"_s);
    rental::TFrmQucheYancheCX list;
    list.FormShow();
    settle(list);
    ASSERT_EQ(redCodes(list), (QStringList{u"LATE"_s, u"LATER"_s}));
    ASSERT_EQ(list.GoodsInfo->value(0, u"CarCode"_s).toString(), u"LATE"_s);

    ScriptedUi ui;
    ui.expectDialog(u"TFrmYanche"_s, [&](QDialog& d) {
        auto& pickup = dynamic_cast<rental::TFrmYanche&>(d);
        pickup.YancheMan->setCurrentIndex(pickup.YancheMan->findText(u"张三"_s));
        pickup.QucheDate->setText(u"2026-12-09 10:00"_s);
        // The success box is expected before save() is called, because saving shows it.
        ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
        EXPECT_TRUE(pickup.save());
        return int(QDialog::Accepted);
    });
    list.DBGrid1->setCurrentCell(0, 1);
    list.TbYanche->click();
    // Confirms that both the dialog and the success box were shown.
    EXPECT_TRUE(ui.allConsumed());
    // After the accepted dialog the list shows LATE as picked up: it has left the default list and
    // is no longer red.
    EXPECT_EQ(codes(list), QStringList{u"LATER"_s});
    EXPECT_EQ(redCodes(list), QStringList{u"LATER"_s});
}

} // namespace
