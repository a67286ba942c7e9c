/*
 * Tests the return-visit feature: how ticked options are joined into three section texts, the
 * visit dialog in order mode (0) and customer mode (1), and the customer list that opens the
 * dialog. VisitDbTest seeds one store, operator 0001 and that operator's login, and fixes the
 * server clock, so every test's dates are known. ScriptedUi takes the dialog callbacks and message
 * boxes in the order they are expected and checks each one as it appears. Each test then reads the
 * stored rows back to check what a save wrote.
 */
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/widgets/DateEdit.h"
#include "customers/UntHuifangEdit.h"
#include "customers/UntHuifangList.h"
#include "customers/VisitData.h"
#include "db/Query.h"
#include "support/AppTest.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

// The option list splits into its three sections at the headings; a ticked heading belongs to
// its section.
TEST(VisitOptions, JoinBySection) {
    const std::vector<customers::VisitOption> items{
        {u"<好评选项>"_s, false}, {u"服务热情"_s, true},   {u"车况良好"_s, true},
        {u"<差评选项>"_s, true},  {u"车况不好"_s, true},   {u"<服务建议>"_s, false},
        {u"增加车型"_s, false},   {u"上门送取车"_s, true},
    };
    // 3 and 5 are the positions of the second and third headings in items, so the first section
    // runs from index 0 to 2, the second from 3 to 4, and the third from 5 to the end; the empty
    // case below puts its headings at 1 and 2.
    const auto joined = customers::JoinVisitOptions(items, 3, 5);
    EXPECT_EQ(joined[0], u"服务热情,车况良好"_s);
    // The ticked heading at index 3 leads its section's text, while the unticked first heading is
    // left out of joined[0].
    EXPECT_EQ(joined[1], u"<差评选项>,车况不好"_s);
    EXPECT_EQ(joined[2], u"上门送取车"_s);
    // Empty lists: the headings follow one another.
    const auto empty = customers::JoinVisitOptions({{u"<好评选项>"_s, true}, {u"<差评选项>"_s, false}, {u"<服务建议>"_s, true}}, 1, 2);
    EXPECT_EQ(empty[0], u"<好评选项>"_s);
    // The unticked second heading has nothing ticked after it, so its section gives a null QString
    // rather than its name.
    EXPECT_EQ(empty[1], QString());
    EXPECT_EQ(empty[2], u"<服务建议>"_s);
}

class VisitDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store = conn().scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('一号店', 0) RETURNING DepartID"_s).toInt();
        addOperator(u"0001"_s, u"张三"_s, store, {301100});
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0)"_s, {store});
        loginAs(u"0001"_s, u"张三"_s);
        db::Connection::setFixedClock(QDateTime(QDate(2024, 8, 8), QTime(10, 30)));
    }
    void TearDown() override {
        // Releases the fixed clock so it does not carry over into tests that read the running
        // server time.
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    qint64 addOrder(const QString& number, const QString& customCode) {
        return testsupport::seedScalar(
                   conn(),
                   u"INSERT INTO CarRepInfo (CarCode, FixType, CustomCode, UserName, MobilePhone, UserAddress, DepartID, "
                   "DanjuFlags) VALUES (?, 0, ?, '李四', '13800000000', '杭州', ?, 1) RETURNING FixNum"_s,
                   {number, customCode, store})
            .toLongLong();
    }
    qint64 addCustomer(const QString& code, const QString& name) {
        return testsupport::seedScalar(
                   conn(),
                   u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel, DepartID, DanMoneys, BirthDate) "
                   "VALUES (?, ?, '13900000000', ?, 50, '1900-01-01') RETURNING CustomID"_s,
                   {code, name, store})
            .toLongLong();
    }
    static void tick(QListWidget* list, const QString& text) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        // ASSERT here returns only from this helper, but it still fails the test; exactly one
        // match is required, so a missing or duplicated label cannot tick the wrong row.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        found.constFirst()->setCheckState(Qt::Checked);
    }

    int store = 0;
};

// An order window records visits of its order (mode 0, no list). The order's customer code has
// no customer record: the order's own name and phone show, the rows carry no customer, and the
// order keeps the result of the last visit with its visited bit. Free text goes in as typed.
TEST_F(VisitDbTest, OrderWindowRecordsVisitsOfItsOrder) {
    const qint64 order = addOrder(u"ZL20240801-0001"_s, u"K9999"_s);
    const QString note = u"客户说'; DELETE FROM CarRepInfo; --"_s;
    ScriptedUi ui;
    ui.expectDialog(u"TFrmHuifangEdit"_s, [&](QDialog& d) {
        auto& e = static_cast<customers::TFrmHuifangEdit&>(d);
        EXPECT_EQ(e.windowTitle(), u"租赁回访"_s);
        EXPECT_EQ(e.lblDanhao->text(), u"租赁单号：ZL20240801-0001"_s);
        EXPECT_TRUE(e.btnNext->isHidden());
        EXPECT_EQ(e.edtCustomCode->text(), u"K9999"_s);
        EXPECT_EQ(e.edtCustomName->text(), u"李四"_s);
        EXPECT_EQ(e.edtCustomTel->text(), u"13800000000"_s);
        EXPECT_EQ(e.cbDepartID->currentText(), u"一号店"_s);
        EXPECT_EQ(e.edtHuifangMan->text(), u"张三"_s);
        EXPECT_EQ(e.edtHuifangDate->date(), QDate(2024, 8, 8));
        EXPECT_EQ(e.lstOptions->item(0)->text(), u"<好评选项>"_s);
        EXPECT_EQ(e.HistoryList->rowCount(), 0);

        e.btnSave->click(); // no driver result
        e.cbHuifangEnd->setCurrentText(u"满意"_s);
        e.cbYewuHuifangResult->setCurrentText(u"一般"_s);
        tick(e.lstOptions, u"服务热情"_s);
        tick(e.lstOptions, u"<差评选项>"_s);
        tick(e.lstOptions, u"车况不好"_s);
        e.memNotes->setPlainText(note);
        e.edtHuifangDate->setDate(QDate(2024, 8, 7));
        e.btnSave->click();
        // Reloaded for the next visit.
        EXPECT_EQ(e.HistoryList->rowCount(), 1);
        EXPECT_TRUE(e.cbHuifangEnd->currentText().isEmpty());
        EXPECT_EQ(e.lstOptions->item(1)->checkState(), Qt::Unchecked);

        e.cbHuifangEnd->setCurrentText(u"非常满意"_s);
        // With no valid date, the row takes the server's time, 10:30 on the fixed clock.
        e.edtHuifangDate->clearValue(); // no valid date: the server's time
        e.btnSave->click();
        EXPECT_EQ(e.HistoryList->rowCount(), 2);
        e.btnClose->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"请选择回访结果!"_s)
        .expectBox(u"提示"_s, u"保存成功!"_s)
        .expectBox(u"提示"_s, u"保存成功!"_s);
    // Mode 0 means the id is an order's FixNum.
    customers::ShowHuifangEdit(order, 0);

    EXPECT_EQ(countRows(u"CustomInfo_Hf"_s), 2);
    db::Query q(conn(), u"SELECT HuifangFlag, ZhuRecNum, CustomID, Dancode, HuifangMan, HuifangEnd, YewuHuifangResult, "
                        "HuifangNote1, HuifangNote2, HuifangNote3, Notes, HuifangDate FROM CustomInfo_Hf ORDER BY Recnum"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 0);
    EXPECT_EQ(q.integer(1), order);
    // K9999 has no CustomInfo row, so the visit carries no customer.
    EXPECT_TRUE(q.isNull(2));
    EXPECT_EQ(q.text(3), u"ZL20240801-0001"_s);
    EXPECT_EQ(q.text(4), u"0001"_s);
    EXPECT_EQ(q.text(5), u"满意"_s);
    EXPECT_EQ(q.text(6), u"一般"_s);
    EXPECT_EQ(q.text(7), u"服务热情"_s);
    EXPECT_EQ(q.text(8), u"<差评选项>,车况不好"_s);
    // Nothing is ticked in the third section, so that column is null rather than empty text.
    EXPECT_TRUE(q.isNull(9));
    EXPECT_EQ(q.text(10), note);
    EXPECT_EQ(q.dateTime(11), QDateTime(QDate(2024, 8, 7), QTime(0, 0)));
    ASSERT_TRUE(q.next());
    // The reload after the first save cleared the second result, so the second visit stores null
    // there.
    EXPECT_TRUE(q.isNull(6));
    EXPECT_EQ(q.dateTime(11), QDateTime(QDate(2024, 8, 8), QTime(10, 30)));

    db::Query o(conn(), u"SELECT HuifangEnd, YewuHuifangResult, EndHuifangDate, EndHuifangMan, DanjuFlags FROM CarRepInfo "
                        "WHERE FixNum = ?"_s);
    o.bind(order).exec();
    ASSERT_TRUE(o.next());
    EXPECT_EQ(o.text(0), u"非常满意"_s);
    // The order keeps the values of the last visit, so its earlier "一般" is overwritten by null.
    EXPECT_TRUE(o.isNull(1));
    EXPECT_EQ(o.dateTime(2), QDateTime(QDate(2024, 8, 8), QTime(10, 30)));
    EXPECT_EQ(o.text(3), u"0001"_s);
    EXPECT_EQ(o.integer(4), 33);
    // Each of the two saves writes one log row, remarked with the order number.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ?"_s, {u"租赁单号：ZL20240801-0001"_s}).toInt(), 2);
}

// The visit row and the order's update are one: when the order cannot be updated, no visit
// is stored either. A customer deleted meanwhile gets no visit.
TEST_F(VisitDbTest, VisitFailsWhole) {
    const qint64 customer = addCustomer(u"K0001"_s, u"王五"_s);
    const qint64 order = addOrder(u"ZL1"_s, u"K0001"_s);
    customers::TFrmHuifangEdit e(order, 0);
    e.FormShow();
    // The customer's own record is shown when the code names one.
    EXPECT_EQ(e.edtCustomName->text(), u"王五"_s);
    EXPECT_EQ(e.edtDanMoneys->text(), u"50.00"_s);
    EXPECT_TRUE(e.edtBirthDate->text().isEmpty());
    // From here on, writes to CarRepInfo fail, so the order update inside the save throws.
    refuseWrites(u"CarRepInfo"_s, u"refused"_s);
    e.cbHuifangEnd->setCurrentText(u"满意"_s);
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"保存失败,请重新操作!"_s);
    EXPECT_FALSE(e.SaveVisit());
    EXPECT_EQ(countRows(u"CustomInfo_Hf"_s), 0);
    // DanjuFlags is still 1, so the order was not touched either.
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {order}).toInt(), 1);

    // Mode 1 means the id is a CustomID.
    customers::TFrmHuifangEdit c(customer, 1);
    c.FormShow();
    EXPECT_EQ(c.edtCustomCode->text(), u"K0001"_s);
    // The customer is deleted after the dialog has loaded it, so the save that follows must fail.
    exec(u"DELETE FROM CustomInfo WHERE CustomID = ?"_s, {customer});
    c.cbHuifangEnd->setCurrentText(u"满意"_s);
    ui.expectBox(u"提示"_s, u"保存失败,请重新操作!"_s);
    EXPECT_FALSE(c.SaveVisit());
    EXPECT_EQ(countRows(u"CustomInfo_Hf"_s), 0);
}

// The customer return-visit list: customers on one page, their visits within the visit dates on
// the other. 执行回访 opens the dialog for the current customer and the dialog follows the list.
TEST_F(VisitDbTest, CustomerListVisitsFollowTheList) {
    const qint64 first = addCustomer(u"K0001"_s, u"王五"_s);
    const qint64 second = addCustomer(u"K0002"_s, u"赵六"_s);
    // This visit is dated inside the 8-01 to 8-07 window, so the detail page shows it.
    exec(u"INSERT INTO CustomInfo_Hf (HuifangFlag, CustomID, HuifangDate, HuifangEnd) VALUES (1, ?, ?, '满意')"_s,
         {first, u"2024-08-01 10:00:00"_s});
    customers::TFrmHuifangList list;
    list.FormShow();
    list.DTPBegin->setDate(QDate(2024, 8, 1));
    list.DTPEnd->setDate(QDate(2024, 8, 7));
    list.BtnQuery->click();
    EXPECT_EQ(list.GoodsInfo->rowCount(), 2);
    EXPECT_EQ(list.DetailList->rowCount(), 1);
    // The status shows the customer count, then the visit count.
    EXPECT_EQ(list.StatusPaneNum->text(), u"合计：2, 1条"_s);
    EXPECT_TRUE(list.TbHuifang->isEnabled());

    ScriptedUi ui;
    ui.expectDialog(u"TFrmHuifangEdit"_s, [&](QDialog& d) {
        auto& e = static_cast<customers::TFrmHuifangEdit&>(d);
        EXPECT_EQ(e.windowTitle(), u"客户回访"_s);
        EXPECT_EQ(e.id(), first);
        EXPECT_EQ(e.HistoryList->rowCount(), 1);
        EXPECT_FALSE(e.btnNext->isHidden());
        EXPECT_FALSE(e.btnPrior->isEnabled());
        e.btnNext->click();
        EXPECT_EQ(e.id(), second);
        EXPECT_EQ(e.edtCustomName->text(), u"赵六"_s);
        EXPECT_EQ(e.HistoryList->rowCount(), 0);
        e.cbHuifangEnd->setCurrentText(u"不满意"_s);
        e.btnSave->click();
        // Called at the last customer, it raises the scripted "已到最后一条记录!" box.
        e.btnNextClick(); // at the end
        e.btnClose->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"保存成功!"_s).expectBox(u"系统提示"_s, u"已到最后一条记录!"_s);
    list.DBGrid1->setCurrentCell(0, 0);
    list.TbHuifangClick();

    db::Query q(conn(), u"SELECT HuifangFlag, CustomID, ZhuRecNum, Dancode FROM CustomInfo_Hf WHERE CustomID = ?"_s);
    q.bind(second).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(0), 1);
    // A customer visit links to no order, so the order key and order number stay null.
    EXPECT_TRUE(q.isNull(2));
    EXPECT_TRUE(q.isNull(3));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ?"_s, {u"客户回访 客户编号：K0002"_s}).toInt(), 1);
    // The new visit is dated today, outside the chosen dates, so the details stay as they were.
    EXPECT_EQ(list.DetailList->rowCount(), 1);
    // Widening the end date to 8-08 takes in the visit saved at 10:30 that day.
    list.DTPEnd->setDate(QDate(2024, 8, 8));
    list.BtnQuery->click();
    EXPECT_EQ(list.DetailList->rowCount(), 2);
    // The visit conditions narrow the visits only.
    auto* result = qobject_cast<QComboBox*>(list.filterControl(u"CBHuifangResult"_s));
    ASSERT_NE(result, nullptr);
    result->setCurrentText(u"不满意"_s);
    list.BtnQuery->click();
    EXPECT_EQ(list.GoodsInfo->rowCount(), 2);
    ASSERT_EQ(list.DetailList->rowCount(), 1);
    EXPECT_EQ(list.DetailList->value(0, u"CustomCode"_s).toString(), u"K0002"_s);
}
