#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "customers/SmsMessages.h"
#include "customers/UntPlmsg.h"
#include "db/Query.h"
#include "support/AppTest.h"
#include "support/OtherDesk.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

class SmsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store = conn().scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('一号店', 0) RETURNING DepartID"_s).toInt();
        addOperator(u"0001"_s, u"张三"_s, store);
        exec(u"UPDATE DepartPeson SET C_addtel = '13900000001' WHERE C_code = '0001'"_s);
        loginAs(u"0001"_s);
        exec(u"UPDATE sysinfo SET COMname = ' 绿行租车 ', tel = '0571-8888'"_s);
        db::Connection::setFixedClock(QDateTime(QDate(2024, 8, 8), QTime(10, 30)));
    }
    void TearDown() override {
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    qint64 addOrder(const QString& number, const QString& name, const QString& phone) {
        return testsupport::seedScalar(
                   conn(),
                   u"INSERT INTO CarRepInfo (CarCode, FixType, UserName, MobilePhone, CarCPH, DepartID, YewuMan, "
                   "CarDate, CarBeginDate, CarEndDate, SumMoneys) VALUES (?, 0, ?, ?, '浙A10001', ?, '0001', "
                   "'2024-08-01 09:00:00', '2024-08-01 09:00:00', '2024-08-03 09:00:00', 1200.5) RETURNING FixNum"_s,
                   {number, name, phone, store})
            .toLongLong();
    }

    int store = 0;
};

// Every placeholder the kind knows is filled from the row, each occurrence; what the row lacks
// is emptied, and placeholders of other kinds stay as typed.
TEST_F(SmsDbTest, TemplatesAreFilledFromTheRow) {
    QHash<QString, QVariant> row{
        {u"username"_s, u" 李四 "_s},          {u"carcode"_s, u"ZL20240801-0001"_s},
        {u"departid"_s, store},                {u"yewuman"_s, u"0001"_s},
        {u"sumshoukmoney"_s, u"300"_s},        {u"cardate"_s, u"2024-08-01 09:05:00"_s},
        {u"carbegindate"_s, u"2024-08-01 09:00:00"_s}, {u"carenddate"_s, u"2024-08-03 09:00:00"_s},
        {u"notes"_s, QVariant()},              {u"customcode"_s, u"K0001"_s},
        {u"danjifen"_s, u"120.5"_s},           {u"danmoneys"_s, u"88"_s},
        {u"birthdate"_s, u"1990-05-06"_s},     {u"customname"_s, u"王五"_s},
    };
    const auto value = [&](const QString& f) { return row.value(f.toLower()); };
    const auto has = [&](const QString& f) { return row.contains(f.toLower()); };
    struct Case {
        int kind;
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {3, u"&客户名称&您好，&客户名称&！单号&单号&"_s, u"李四您好，李四！单号ZL20240801-0001"_s},
        {3, u"&门店& &业务员名称& &业务员电话&"_s, u"一号店 张三 13900000001"_s},
        {3, u"已收&总已收金额&元 &租赁日期& &租赁期限&"_s,
         u"已收300.00元 2024-08-01 09:05 2024-08-01 09:00 至 2024-08-03 09:00"_s},
        // NULL and a column the row lacks give nothing; 客户编号 is not a rental placeholder.
        {3, u"[&备注&][&车辆颜色&][&客户编号&]"_s, u"[][][&客户编号&]"_s},
        {6, u"&客户编号& &客户名称& &客户生日& &客户积分& &客户余额&"_s, u"K0001 王五 1990-05-06 120.5 88.00"_s},
        {9, u"&公司名称&(&公司电话&) &员工姓名&"_s, u"绿行租车(0571-8888) "_s},
        // A lone "&" stays; an unknown name's closing "&" may open a known one.
        {6, u"A&B &未知&客户编号& &客户名称&"_s, u"A&B &未知K0001 王五"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        customers::SmsTextFiller filler(conn(), c.kind, customers::ReadSmsCompany(conn()));
        EXPECT_EQ(filler.fill(c.text, value, has), c.expected);
    }
    // A value that looks like a placeholder is written as it is.
    row.insert(u"customname"_s, u"&客户编号&"_s);
    customers::SmsTextFiller filler(conn(), 6, {});
    EXPECT_EQ(filler.fill(u"&客户名称&/&客户编号&"_s, value, has), u"&客户编号&/K0001"_s);
}

// A document window passes a one-row list of its order: the row is ticked, the number shown,
// the settlement template filled and queued with the number and the server's time.
TEST_F(SmsDbTest, DocumentWindowQueuesItsOrder) {
    const qint64 order = addOrder(u"ZL20240801-0001"_s, u"李四"_s, u" 13800000000 "_s);
    exec(u"UPDATE SysSetInfo SET ZulinJieSDx = '&客户名称&：单号&单号&已结算，合计&总应收&元。&公司名称&' WHERE Infocode = 1"_s);
    core::ListModel rows;
    rows.setStatement(u"select UserName, MobilePhone, CarCode, msgflag, SumMoneys from CarRepInfo where FixNum = ?"_s,
                      {order});

    ScriptedUi ui;
    ui.expectDialog(u"TFrmPlmsg"_s, [](QDialog& d) {
        auto& f = static_cast<customers::TFrmPlmsg&>(d);
        EXPECT_EQ(f.windowTitle(), u"租赁结算短信"_s);
        EXPECT_EQ(f.lblDanhao->text(), u"单号：ZL20240801-0001"_s);
        EXPECT_FALSE(f.lblDanhao->isHidden());
        EXPECT_EQ(f.DBGrid1->model()->rowCount(), 1);
        EXPECT_EQ(f.DBGrid1->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        EXPECT_EQ(f.DBGrid1->model()->index(0, 1).data().toString(), u"李四"_s);
        EXPECT_EQ(f.memNr->toPlainText(), u"&客户名称&：单号&单号&已结算，合计&总应收&元。&公司名称&"_s);
        f.btnSubmit->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"已提交1条短信到发送队列！"_s);
    customers::ShowPlmsg(rows, customers::SmsRentalSettlement, u"ZL20240801-0001"_s);

    db::Query q(conn(), u"SELECT czy, tjrq, haoma, nr, dxlx, YewuCode, fsrq, FsFlag FROM dx"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), u"0001"_s);
    EXPECT_EQ(q.dateTime(1), QDateTime(QDate(2024, 8, 8), QTime(10, 30)));
    EXPECT_EQ(q.text(2), u"13800000000"_s);
    EXPECT_EQ(q.text(3), u"李四：单号ZL20240801-0001已结算，合计1200.50元。绿行租车"_s);
    EXPECT_EQ(q.integer(4), 5);
    EXPECT_EQ(q.text(5), u"ZL20240801-0001"_s);
    EXPECT_TRUE(q.isNull(6));
    EXPECT_EQ(q.integer(7), 0);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(scalar(u"SELECT msgflag FROM CarRepInfo WHERE FixNum = ?"_s, {order}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ?"_s,
                     {u"提交短信1条 单号：ZL20240801-0001"_s}).toInt(),
              1);
}

// A group message to customers starts with nobody ticked. Ticks made in the dialog are the
// caller's list's own (the caller's current row stays), rows past the fetched page are queued
// too, and recipients without a phone are skipped and counted.
TEST_F(SmsDbTest, GroupMessageQueuesTickedCustomersBeyondThePage) {
    const int customers = core::ListModel::kPageSize * 2 + 10;
    for (int i = 1; i <= customers; ++i)
        exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel, DanJifen) VALUES (?, ?, ?, ?)"_s,
             {u"K%1"_s.arg(i, 4, 10, QLatin1Char('0')), u"客户%1"_s.arg(i),
              i % 100 == 0 ? QVariant() : QVariant(u"1380000%1"_s.arg(i, 4, 10, QLatin1Char('0'))), i});
    exec(u"UPDATE SysSetInfo SET ZulinKehuDx = '&客户名称&积分&客户积分&' WHERE Infocode = 1"_s);

    core::ListModel rows;
    rows.setStatement(u"SELECT CustomID, CustomCode, CustomName, CustomTel, DanJifen, msgflag FROM CustomInfo a"_s, {});
    rows.setKeyField(u"CustomID"_s);
    rows.setCodeField(u"CustomCode"_s);
    rows.setDefaultOrder({{u"CustomCode"_s, true}});
    rows.setColumns({{QString(), u"选择"_s}, {u"CustomCode"_s, u"客户编号"_s}});
    rows.open();
    core::DataGrid caller;
    caller.setListModel(&rows);
    caller.setCurrentCell(5, 1);

    ScriptedUi ui;
    // Submitting with nobody ticked queues nothing.
    ui.expectDialog(u"TFrmPlmsg"_s, [&](QDialog& d) {
        auto& f = static_cast<customers::TFrmPlmsg&>(d);
        EXPECT_EQ(f.windowTitle(), u"客户群发短信"_s);
        EXPECT_TRUE(f.lblDanhao->isHidden());
        EXPECT_FALSE(rows.hasTickedRows());
        f.btnSubmit->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"已提交0条短信到发送队列！"_s);
    // Everybody but the first, ticked in the dialog.
    ui.expectDialog(u"TFrmPlmsg"_s, [&](QDialog& d) {
        auto& f = static_cast<customers::TFrmPlmsg&>(d);
        f.btnSelectAll->click();
        f.DBGrid1CellClick(0, 0);
        f.DBGrid1CellClick(3, 1); // not the tick column
        EXPECT_EQ(f.DBGrid1->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        EXPECT_EQ(f.DBGrid1->model()->index(3, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        f.btnSubmit->click();
        return d.result();
    });
    const int withoutPhone = customers / 100;
    ui.expectBox(u"提示"_s, u"已提交%1条短信到发送队列！\n%2位接收人没有手机号码，未提交。"_s
                               .arg(customers - 1 - withoutPhone)
                               .arg(withoutPhone));
    customers::ShowPlmsg(rows, customers::SmsCustomers, QString());
    customers::ShowPlmsg(rows, customers::SmsCustomers, QString());

    EXPECT_EQ(caller.currentRow(), 5);
    EXPECT_FALSE(rows.isTicked(0));
    EXPECT_TRUE(rows.isTicked(1));
    EXPECT_EQ(countRows(u"dx"_s), customers - 1 - withoutPhone);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM dx WHERE haoma = '13800000001'"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT nr FROM dx WHERE haoma = ?"_s, {u"1380000%1"_s.arg(customers, 4, 10, QLatin1Char('0'))}).toString(),
              u"客户%1积分%1"_s.arg(customers));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM dx WHERE dxlx = 6 AND YewuCode IS NULL"_s).toInt(),
              customers - 1 - withoutPhone);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CustomInfo WHERE msgflag <> 0"_s).toInt(), 0);
}

// The recipients of a group message are the rows the list shows: a customer saved at another
// workstation after the query gets nothing, one corrected meanwhile gets the message at the number
// stored now, one deleted meanwhile is counted as not queued; the count is of the rows shown.
TEST_F(SmsDbTest, GroupMessageGoesToTheRowsShown) {
    for (int i = 1; i <= 3; ++i)
        exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel) VALUES (?, ?, ?)"_s,
             {u"K%1"_s.arg(i), u"客户%1"_s.arg(i), u"1380000000%1"_s.arg(i)});
    core::ListModel rows;
    rows.setStatement(u"SELECT CustomID, CustomCode, CustomName, CustomTel, msgflag FROM CustomInfo a"_s, {});
    rows.setKeyField(u"CustomID"_s);
    rows.setCodeField(u"CustomCode"_s);
    rows.setDefaultOrder({{u"CustomCode"_s, true}});
    rows.setColumns({{QString(), u"选择"_s}, {u"CustomCode"_s, u"客户编号"_s}});
    rows.open();
    rows.waitForTotals();
    testsupport::AtOtherDesk(conn(), [](db::Connection& other) {
        testsupport::seedExec(other, u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel) "
                                     "VALUES ('K4', '客户4', '13800000004')"_s);
        testsupport::seedExec(other, u"UPDATE CustomInfo SET CustomTel = '13900000002' WHERE CustomCode = 'K2'"_s);
        testsupport::seedExec(other, u"DELETE FROM CustomInfo WHERE CustomCode = 'K3'"_s);
    });

    ScriptedUi ui;
    ui.expectDialog(u"TFrmPlmsg"_s, [&](QDialog& d) {
        auto& f = static_cast<customers::TFrmPlmsg&>(d);
        f.btnSelectAll->click();
        EXPECT_EQ(f.lblCount->text(), u"已选择3位接收人"_s);
        f.memNr->setPlainText(u"您好"_s);
        f.btnSubmit->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"已提交2条短信到发送队列！\n1位接收人已被删除或已不符合查询条件，未提交。\nK3：已被删除或已不符合查询条件"_s);
    customers::ShowPlmsg(rows, customers::SmsCustomers, QString());

    QStringList phones;
    db::Query q(conn(), u"SELECT haoma FROM dx ORDER BY haoma"_s);
    q.exec();
    while (q.next())
        phones << q.text(0);
    EXPECT_EQ(phones, (QStringList{u"13800000001"_s, u"13900000002"_s}));
}

// A failing insert queues nothing at all: the rows go in together or not at all.
TEST_F(SmsDbTest, FailedQueueWritesNothing) {
    addOrder(u"ZL1"_s, u"甲"_s, u"13800000001"_s);
    addOrder(u"ZL2"_s, u"乙"_s, u"13800000002"_s);
    core::ListModel rows;
    rows.setStatement(u"SELECT FixNum, UserName, MobilePhone, CarCode, msgflag FROM CarRepInfo"_s, {});
    rows.setKeyField(u"FixNum"_s);
    rows.open();
    rows.setAllTicked(true);
    // The second insert fails.
    conn().execScript(u"CREATE UNIQUE INDEX ux_test_dx_dxlx ON dx (dxlx)"_s);
    EXPECT_ANY_THROW(customers::QueueSmsMessages(conn(), rows, 3, u"x"_s, {}, u"0001"_s));
    EXPECT_EQ(countRows(u"dx"_s), 0);
}
