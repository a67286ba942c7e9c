/*
 * Tests the customer list. First it runs the statement that customerListQuery builds from a
 * CustomerListFilter and a given day against seeded customers, then it checks the TFrmCustomList
 * form: colours, deleting, the buttons that act on the highlighted customer, the picker dialog
 * behind PickCustomerCode, and the editor and group-SMS dialogs opened from it. Features such as
 * recharge are registered by name in the static CustomerFeatures and removed again within the test
 * that added them. Dialogs and boxes are answered through ScriptedUi, and other workstations are
 * imitated by writing through a second connection.
 */
#include "CustomerTestData.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/widgets/DockForm.h"
#include "customers/CustomerFeatures.h"
#include "customers/CustomerListQuery.h"
#include "customers/CustomerPicker.h"
#include "customers/UntCustomList.h"
#include "customers/UntPlmsg.h"
#include "support/AppTest.h"
#include "support/OtherDesk.h"
#include "support/TestClock.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;
using customers::CustomerListFilter;

class CustomerListDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store = customertest::addDepartment(conn(), u"一号店"_s);
        type = customertest::addType(conn(), u"普通客户"_s);
        loginAs(u"ADMIN"_s);
    }

    // The codes the list's statement finds, in code order.
    QStringList codes(const CustomerListFilter& f, const QDate& today = QDate(2025, 3, 10)) {
        const auto q = customers::customerListQuery(f, {}, today);
        QStringList out;
        // The list's statement is wrapped as a subquery, so the result is ordered by code whatever
        // order the list itself uses. Its parameters are bound positionally, in the order the
        // query returns them.
        db::Query query(conn(), u"SELECT CustomCode FROM ("_s + q.sql + u") q ORDER BY CustomCode"_s);
        for (const QVariant& v : q.params)
            query.bind(v);
        query.exec();
        while (query.next())
            out << query.value(0).toString();
        return out;
    }

    int store = 0;
    int type = 0;
};

TEST_F(CustomerListDbTest, FiltersFindTheirCustomers) {
    using customertest::addCustomer;
    // A1 has the type, A2 matches through its second phone, A3 is stopped (flag 1), B1 is born on
    // 10 March and B2 on 29 February.
    addCustomer(conn(), customertest::Customer(u"A1"_s).withTel(u"13800001111"_s).withDepartId(store).withType(type));
    addCustomer(conn(), customertest::Customer(u"A2"_s).withTel(u"02088886666"_s).withByTel(u"13800002222"_s).withDepartId(store));
    addCustomer(conn(), customertest::Customer(u"A3"_s).withTel(u"13912345678"_s).withDepartId(store).withFlag(1));
    addCustomer(conn(), customertest::Customer(u"B1"_s).withTel(u"13700000000"_s).withDepartId(store).withFlag(2).withBirth(QDate(1990, 3, 10)));
    addCustomer(conn(), customertest::Customer(u"B2"_s).withTel(u"075500000000"_s).withDepartId(store).withBirth(QDate(1988, 2, 29)));
    // Per the cases below, the rows with FixType 0 (A1) and 2 (A2) count as consumption, while
    // FixType 1 (B1) does not.
    testsupport::seedExec(
        conn(), u"INSERT INTO CarRepInfo (CarCode, FixType, CustomCode) VALUES ('ZL-1', 0, 'A1'), ('CZ-1', 2, 'A2'), "
                "('YY-1', 1, 'B1')"_s);

    struct Case {
        const char* what;
        CustomerListFilter filter;
        QDate today;
        QStringList expected;
    };
    // Each filter is the default one with a single setter lambda applied, so every case differs
    // from the default only where it says.
    const auto with = [](auto set) {
        CustomerListFilter f;
        set(f);
        return f;
    };
    const QDate mar10(2025, 3, 10);
    // Phone matching is by leading digits of either phone, after trimming: "1380000" finds A1 and
    // A2, while the "8888" in the middle of A2's number finds nobody.
    const Case cases[] = {
        {"default hides the stopped", {}, mar10, {u"A1"_s, u"A2"_s, u"B1"_s, u"B2"_s}},
        {"stopped only", with([](auto& f) { f.status = customers::CustomerStatus::Stopped; }), mar10, {u"A3"_s}},
        {"phone: leading digits of either phone",
         with([](auto& f) { f.phone = u"1380000"_s; }), mar10, {u"A1"_s, u"A2"_s}},
        {"phone: a whole number", with([](auto& f) { f.phone = u" 13800002222 "_s; }), mar10, {u"A2"_s}},
        {"phone: digits in the middle are no match", with([](auto& f) { f.phone = u"8888"_s; }), mar10, {}},
        {"code contains, letter case ignored", with([](auto& f) { f.code = u"b"_s; }), mar10, {u"B1"_s, u"B2"_s}},
        {"type", with([this](auto& f) { f.customType = type; }), mar10, {u"A1"_s}},
        {"birthday today", with([](auto& f) { f.birthdayDays = 0; }), mar10, {u"B1"_s}},
        {"29 February counts on 28 February", with([](auto& f) { f.birthdayDays = 0; }), QDate(2025, 2, 28), {u"B2"_s}},
        {"rentals and long-term orders are consumption",
         with([](auto& f) { f.consumption = customers::Consumption::Some; }), mar10, {u"A1"_s, u"A2"_s}},
        {"a reservation is none", with([](auto& f) { f.consumption = customers::Consumption::None; }), mar10,
         {u"B1"_s, u"B2"_s}},
        {"creation range", with([](auto& f) {
             // A one-day range counts both ends. All five customers fall inside it, stopped A3
             // included because the status is Any.
             f.inputFrom = QDate(2024, 1, 1);
             f.inputTo = QDate(2024, 1, 1);
             f.status = customers::CustomerStatus::Any;
         }), mar10, {u"A1"_s, u"A2"_s, u"A3"_s, u"B1"_s, u"B2"_s}},
        {"creation range before", with([](auto& f) {
             f.inputFrom = QDate(2023, 1, 1);
             f.inputTo = QDate(2023, 12, 31);
         }), mar10, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codes(c.filter, c.today), c.expected) << c.what;

    // Days to this year's birthday; none once it has passed.
    const auto q = customers::customerListQuery({}, {}, QDate(2025, 3, 8));
    db::Query days(conn(), u"SELECT CustomCode, BirthDay FROM ("_s + q.sql + u") q WHERE CustomCode LIKE 'B%' ORDER BY CustomCode"_s);
    for (const QVariant& v : q.params)
        days.bind(v);
    days.exec();
    // ASSERT stops the test before reading a row that isn't there.
    ASSERT_TRUE(days.next());
    EXPECT_EQ(days.value(1).toInt(), 2);
    ASSERT_TRUE(days.next());
    EXPECT_TRUE(days.value(1).isNull());
}

// 近期生日 lists the customers whose month and day fall from today to today + n days, both days
// included, across the year's end; a 29 February birthday falls on 28 February in a year without
// it; a customer without a birthday is never listed.
TEST_F(CustomerListDbTest, BirthdayWindowsFromTodayOverTheYearsEnd) {
    // Each code spells its month and day. NONE has no birth date at all.
    const std::pair<const char*, QDate> born[] = {
        {"NONE", QDate()},           {"D1231", {1985, 12, 31}}, {"J0101", {1990, 1, 1}},   {"J0103", {1990, 1, 3}},
        {"F0228", {1991, 2, 28}},    {"F0229", {1988, 2, 29}},  {"M0301", {1992, 3, 1}},   {"M0310", {1970, 3, 10}},
        {"M0317", {1970, 3, 17}},    {"M0318", {1970, 3, 18}},
    };
    for (const auto& [code, birth] : born)
        customertest::addCustomer(conn(), customertest::Customer(QString::fromLatin1(code)).withDepartId(store).withBirth(birth));
    // SQLite keeps dates as text: an empty one is no birthday either.
    if (!isPostgres()) {
        customertest::addCustomer(conn(), customertest::Customer(u"EMPTY"_s).withDepartId(store));
        exec(u"UPDATE CustomInfo SET BirthDate = '' WHERE CustomCode = 'EMPTY'"_s);
    }

    struct Case {
        QDate today;
        int days;
        QStringList listed;
    };
    // Worked example: 2025-12-29 + 3 days reaches 1 January, so D1231 and J0101 are listed and
    // J0103 is not. From 2025-12-25, 65 days end on 2026-02-28; 2026 has no 29 February, so F0229
    // counts. From 2027-12-25 they end on 2028-02-28, and 2028 has a 29 February outside the
    // window.
    const Case cases[] = {
        {{2025, 3, 10}, 7, {u"M0310"_s, u"M0317"_s}},
        {{2025, 3, 11}, 6, {u"M0317"_s}},
        {{2025, 12, 29}, 3, {u"D1231"_s, u"J0101"_s}},
        {{2025, 12, 31}, 0, {u"D1231"_s}},
        {{2025, 12, 31}, 3, {u"D1231"_s, u"J0101"_s, u"J0103"_s}},
        {{2026, 1, 1}, 1, {u"J0101"_s}},
        {{2025, 2, 28}, 0, {u"F0228"_s, u"F0229"_s}},
        {{2024, 2, 28}, 0, {u"F0228"_s}},
        {{2024, 2, 29}, 0, {u"F0229"_s}},
        {{2025, 2, 25}, 4, {u"F0228"_s, u"F0229"_s, u"M0301"_s}},
        {{2024, 2, 25}, 4, {u"F0228"_s, u"F0229"_s}},
        {{2025, 3, 1}, 10, {u"M0301"_s, u"M0310"_s}},
        {{2025, 12, 25}, 65, {u"D1231"_s, u"F0228"_s, u"F0229"_s, u"J0101"_s, u"J0103"_s}},
        {{2027, 12, 25}, 65, {u"D1231"_s, u"F0228"_s, u"J0101"_s, u"J0103"_s}},
        {{2025, 6, 1}, 400,
         {u"D1231"_s, u"F0228"_s, u"F0229"_s, u"J0101"_s, u"J0103"_s, u"M0301"_s, u"M0310"_s, u"M0317"_s, u"M0318"_s}},
    };
    for (const auto& c : cases) {
        CustomerListFilter f;
        f.birthdayDays = c.days;
        // The failure message names the day and the window, which is enough to find the case.
        EXPECT_EQ(codes(f, c.today), c.listed) << c.today.toString(Qt::ISODate).toStdString() << " +" << c.days;
    }
}

// The docked list opens with its rows; stopped customers show under 全部 in red, a birthday
// within a week in blue over the red; 删除 asks and refuses a customer named by a document.
TEST_F(CustomerListDbTest, DockedListShowsColoursAndDeletesOnlyFreeCustomers) {
    // A birthday within a week of the day the workstation and the server agree on.
    const testsupport::FixedClocks clocks;
    const QDate today = testsupport::today();
    // C1 is active and named by a CarRepInfo row. C2 is stopped. C3 is stopped and born on today's
    // date thirty years ago, so its birthday is today.
    customertest::addCustomer(conn(), customertest::Customer(u"C1"_s).withDepartId(store));
    customertest::addCustomer(conn(), customertest::Customer(u"C2"_s).withDepartId(store).withFlag(1));
    customertest::addCustomer(conn(), customertest::Customer(u"C3"_s).withDepartId(store).withFlag(1).withBirth(today.addYears(-30)));
    testsupport::seedExec(conn(), u"INSERT INTO CarRepInfo (CarCode, FixType, CustomCode) VALUES ('ZL-1', 0, 'C1')"_s);

    customers::TFrmCustomList list;
    list.FormShow();
    // The default filter hides the two stopped customers.
    EXPECT_EQ(list.GoodsInfo->rowCount(), 1);
    EXPECT_TRUE(list.TbEdit->isEnabled());
    EXPECT_FALSE(list.TbChongzhi->isEnabled()); // recharge not built yet
    qobject_cast<QComboBox*>(list.filterControl(u"CBCustomFlag"_s))->setCurrentIndex(2); // 全部
    list.BtnQueryClick();
    ASSERT_EQ(list.GoodsInfo->rowCount(), 3);
    // Row 1 is C2, stopped and in red. Row 2 is C3, also stopped, but blue because its birthday
    // wins over red.
    EXPECT_EQ(list.GoodsInfo->data(list.GoodsInfo->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(list.GoodsInfo->data(list.GoodsInfo->index(2, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));

    // C1 is refused because a document names it. C2 is deleted, and the list drops its row without
    // a new query.
    list.DBGrid1->setCurrentCell(0, 0);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要删除客户档案 C1 张三 吗？"_s, QMessageBox::Yes)
            .expectBox(u"提示"_s, u"该客户已有业务单据，不能删除!"_s);
        list.TbDelClick();
    }
    list.DBGrid1->setCurrentCell(1, 0);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要删除客户档案 C2 张三 吗？"_s, QMessageBox::Yes)
            .expectBox(u"提示"_s, u"删除成功!"_s);
        list.TbDelClick();
    }
    EXPECT_EQ(countRows(u"CustomInfo"_s), 2);
    EXPECT_EQ(list.GoodsInfo->rowCount(), 2);

    // A feature registered later by name enables its button and gets the current customer.
    qint64 opened = 0;
    // The feature is added after the form is shown. Its button is only enabled once the list is
    // queried again.
    customers::CustomerFeatures::add(customers::kFeatureRecharge, [&](qint64 id) { opened = id; });
    list.BtnQueryClick();
    EXPECT_TRUE(list.TbChongzhi->isEnabled());
    list.DBGrid1->setCurrentCell(0, 0);
    list.TbChongzhiClick();
    // The registry is static, so the feature is removed before the check and cannot leak into
    // later tests.
    customers::CustomerFeatures::remove(customers::kFeatureRecharge);
    // The callback received the key of the highlighted row, which is C1's id.
    EXPECT_EQ(opened, list.GoodsInfo->key(0).toLongLong());
}

// The buttons on the current customer take the highlighted row by its key: with none highlighted
// (a refresh lost the row) each says so and does nothing; 删除 and the money windows (充值提现,
// 积分兑换, 积分清理) refuse a customer changed at another workstation since the list showed him,
// naming him, and neither delete nor open anything; the list read again after a refusal keeps the
// highlight on him.
TEST_F(CustomerListDbTest, CurrentCustomerActionsTakeTheRowAsShown) {
    customertest::addCustomer(conn(), customertest::Customer(u"C1"_s).withDepartId(store));
    customertest::addCustomer(conn(), customertest::Customer(u"C2"_s).withDepartId(store));
    QStringList opened;
    // All three money features are registered, so their buttons act. Any window they would open is
    // recorded in opened.
    for (const QString& feature : {customers::kFeatureRecharge, customers::kFeatureExchange, customers::kFeaturePointsClearing})
        customers::CustomerFeatures::add(feature, [&opened, feature](qint64) { opened << feature; });
    // One row per button: asks marks a question before acting, and checksVersion marks a button
    // that refuses a customer changed elsewhere.
    struct Action {
        const char* name;
        void (customers::TFrmCustomList::*click)();
        bool asks;      // asks before it acts
        bool checksVersion;
    };
    const Action actions[] = {
        {"修改", &customers::TFrmCustomList::TbEditClick, false, false},
        {"删除", &customers::TFrmCustomList::TbDelClick, true, true},
        {"充值提现", &customers::TFrmCustomList::TbChongzhiClick, false, true},
        {"积分兑换", &customers::TFrmCustomList::TbDuihuanClick, false, true},
        {"积分清理", &customers::TFrmCustomList::TbJifenClearClick, false, true},
    };
    customers::TFrmCustomList list;
    list.FormShow();
    list.BtnQueryClick();
    ASSERT_EQ(list.GoodsInfo->rowCount(), 2);

    // C1 is highlighted and then deleted from another desk, so the new query loses the highlighted
    // row.
    list.DBGrid1->setCurrentCell(0, 0);
    testsupport::AtOtherDesk(conn(), [](db::Connection& other) {
        testsupport::seedExec(other, u"DELETE FROM CustomInfo WHERE CustomCode = 'C1'"_s);
    });
    list.BtnQueryClick();
    ASSERT_EQ(list.currentRow(), -1);
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"请先选择一条记录！"_s);
        (list.*a.click)();
    }

    // Row 0 is now C2, the only row left.
    list.DBGrid1->setCurrentCell(0, 0);
    for (const Action& a : actions) {
        if (!a.checksVersion)
            continue;
        SCOPED_TRACE(a.name);
        // Each action writes its own name into the notes, so every action meets a change newer
        // than what the list last read. After each refusal the list is read again, and row 0 stays
        // on C2.
        testsupport::AtOtherDesk(conn(), [&](db::Connection& other) {
            testsupport::seedExec(other, u"UPDATE CustomInfo SET Notes = ? WHERE CustomCode = 'C2'"_s,
                                  {QString::fromUtf8(a.name)});
        });
        ScriptedUi ui;
        if (a.asks)
            ui.expectBox(u"询问"_s, u"您是否确定要删除客户档案 C2 张三 吗？"_s, QMessageBox::Yes);
        ui.expectBox(u"系统提示"_s, u"C2：已被其他用户修改，请重新查询后再处理"_s);
        (list.*a.click)();
    }
    for (const QString& feature : {customers::kFeatureRecharge, customers::kFeatureExchange, customers::kFeaturePointsClearing})
        customers::CustomerFeatures::remove(feature);
    // No feature window was opened, and C2 was not deleted: only C1 is gone.
    EXPECT_TRUE(opened.isEmpty()) << opened.join(u',').toStdString();
    EXPECT_EQ(countRows(u"CustomInfo"_s), 1);
}

// As an order window calls it: a row chosen and 选择 gives its code; closing gives nothing; the
// docked list stays as it was.
TEST_F(CustomerListDbTest, PickerReturnsTheChosenCodeAndLeavesTheDockedListAlone) {
    customertest::addCustomer(conn(), customertest::Customer(u"P1"_s).withDepartId(store));
    customertest::addCustomer(conn(), customertest::Customer(u"P2"_s).withName(u"李四"_s).withDepartId(store));
    // DockForm returns the docked form registered under this name. The QPointer shows whether the
    // picker destroyed it.
    const QPointer<customers::TFrmCustomList> docked = static_cast<customers::TFrmCustomList*>(
        core::DockForm(u"TFrmCustomList"_s, [] { return new customers::TFrmCustomList; }));
    docked->FormShow();
    // The highlight and name filter on the docked form are set so they can be checked as untouched
    // afterwards.
    docked->DBGrid1->setCurrentCell(0, 0);
    qobject_cast<QLineEdit*>(docked->filterControl(u"EdtCustomName"_s))->setText(u"张"_s);

    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmCustomList"_s, [&](QDialog& d) {
            // The picker shows its own TFrmCustomList inside the dialog, not the docked one.
            auto* form = d.findChild<customers::TFrmCustomList*>();
            EXPECT_NE(form, docked.data());
            EXPECT_TRUE(form->BtnSelect->isVisibleTo(&d));
            EXPECT_EQ(form->BtnSelect->text(), u"选择"_s);
            // Both rows show even though the docked form filters on "张", so the picker does not
            // take over the docked filter.
            EXPECT_EQ(form->GoodsInfo->rowCount(), 2);
            // Row 1 is P2, and 选择 returns its code.
            form->DBGrid1->setCurrentCell(1, 2);
            form->BtnSelect->click();
            return d.result();
        });
        EXPECT_EQ(customers::PickCustomerCode(), std::optional<QString>(u"P2"_s));
    }
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmCustomList"_s, [](QDialog& d) {
            d.findChild<customers::TFrmCustomList*>()->DBGrid1->setCurrentCell(1, 2);
            // Closing the dialog without 选择 gives std::nullopt, even with a row highlighted.
            d.reject(); // the window's close box
            return d.result();
        });
        EXPECT_EQ(customers::PickCustomerCode(), std::nullopt);
    }
    ASSERT_FALSE(docked.isNull());
    EXPECT_EQ(docked->DBGrid1->currentRow(), 0);
    EXPECT_EQ(qobject_cast<QLineEdit*>(docked->filterControl(u"EdtCustomName"_s))->text(), u"张"_s);
    // The docked form is not left in selection mode.
    EXPECT_FALSE(docked->SelectFlag);
    core::CloseDockedForm(docked);
}

// 修改 opens the editor on the current row, and the editor steps through the list.
TEST_F(CustomerListDbTest, EditorFollowsTheList) {
    customertest::addCustomer(conn(), customertest::Customer(u"E1"_s).withDepartId(store).withType(type));
    customertest::addCustomer(conn(), customertest::Customer(u"E2"_s).withName(u"李四"_s).withDepartId(store).withType(type));
    customers::TFrmCustomList list;
    list.FormShow();
    ASSERT_EQ(list.GoodsInfo->rowCount(), 2);
    // Row 0 is E1, so the editor opens on E1.
    list.DBGrid1->setCurrentCell(0, 2);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmCustomListEdit"_s, [](QDialog& d) {
        auto* code = d.findChild<QLineEdit*>(u"edtCustomCode"_s);
        EXPECT_EQ(code->text(), u"E1"_s);
        // 下一条 moves the editor to the list's next row and reloads its fields.
        d.findChild<QPushButton*>(u"btnNext"_s)->click();
        EXPECT_EQ(code->text(), u"E2"_s);
        EXPECT_EQ(d.findChild<QLineEdit*>(u"edtCustomName"_s)->text(), u"李四"_s);
        return int(QDialog::Rejected);
    });
    // This second dialog is opened from row 1, the last row.
    ui.expectDialog(u"TFrmCustomListEdit"_s, [](QDialog& d) {
        EXPECT_FALSE(d.findChild<QPushButton*>(u"btnNext"_s)->isEnabled()); // at the last row
        EXPECT_TRUE(d.findChild<QPushButton*>(u"btnPrior"_s)->isEnabled());
        return int(QDialog::Rejected);
    });
    list.TbEditClick();
    list.DBGrid1->setCurrentCell(1, 2);
    // The two scripted dialogs are taken in the order of the two 修改 clicks.
    list.TbEditClick();
}

// 短信 opens the group message over the list's own rows: nobody ticked at first, and the row
// ticked in the dialog is queued with the customer's phone.
TEST_F(CustomerListDbTest, SmsButtonQueuesTheTickedCustomers) {
    customertest::addCustomer(conn(), customertest::Customer(u"S1"_s).withDepartId(store).withTel(u"13800000001"_s));
    customertest::addCustomer(conn(), customertest::Customer(u"S2"_s).withDepartId(store).withTel(u"13800000002"_s));
    customers::TFrmCustomList list;
    list.FormShow();
    ASSERT_EQ(list.GoodsInfo->rowCount(), 2);
    // 短信 is enabled without any feature being registered.
    ASSERT_TRUE(list.TbSms->isEnabled());

    ScriptedUi ui;
    ui.expectDialog(u"TFrmPlmsg"_s, [&](QDialog& d) {
        auto& f = static_cast<customers::TFrmPlmsg&>(d);
        EXPECT_EQ(d.windowTitle(), u"客户群发短信"_s);
        // The message dialog works over the list's own model, and no row is ticked when it opens.
        EXPECT_FALSE(list.GoodsInfo->hasTickedRows());
        // Clicking row 1 ticks S2, so one message is queued.
        f.DBGrid1CellClick(1, 0);
        f.btnSubmit->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"已提交1条短信到发送队列！"_s);
    list.TbSmsClick();

    EXPECT_EQ(countRows(u"dx"_s), 1);
    // The queued row carries S2's phone and the customers' message type.
    EXPECT_EQ(scalar(u"SELECT haoma FROM dx"_s).toString(), u"13800000002"_s);
    EXPECT_EQ(scalar(u"SELECT dxlx FROM dx"_s).toInt(), int(customers::SmsCustomers));
}
