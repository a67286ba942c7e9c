// The messages to the owner of an affiliated car, as the rental and long-term order windows
// send them after a save and the owner settlement after a payment.

#include "support/AppTest.h"

#include "db/DateTimeText.h"
#include "db/Error.h"
#include "documents/OrderSave.h"
#include "documents/SharedRoutines.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QDateTime kNow(QDate(2026, 12, 1), QTime(9, 45));

class OwnerMessagesDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        addOperator(u"0001"_s, u"张三"_s);
        setSwitch(24, 1);
        loginAs(u"0001"_s);
        db::Connection::setFixedClock(kNow);
        exec(u"UPDATE sysinfo SET COMname = ' 绿行租车 ', tel = '020-88886666'"_s);
        exec(u"UPDATE SysSetInfo SET GuakaoYewuDx = ?, GuakaoJiesuanDx = ? WHERE Infocode = 1"_s,
             {u"&车主姓名&您好，&车牌号&(&车辆名称&)已由&客户姓名&租用，单号&租赁单号&，&租赁日期&开单，"
              "期限&租赁期限&，单价&租赁单价&元，合同&挂靠单号&。&结算日期&。&车主姓名&。&公司名称&&公司电话&"_s,
              u"&车主姓名&您好，合同&挂靠单号&(&车牌号&)于&结算日期&结算&本次结算金额&元，累计&累计结算金额&元。"
              "&租赁单号&。&公司名称&"_s});
        exec(u"INSERT INTO CarRepInfo (FixType, CarCode, UserName, MobilePhone, CarCPH, CarName, SumShoukMoney, "
             "LastShouMoney, JiesuanDate) VALUES (3, 'GK-1', ' 王车主 ', ' 13800000001 ', '粤C11111', '秦EV', 3600, "
             "1200.5, '2026-12-10 16:20:00')"_s);
        contract_ = scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = 'GK-1'"_s).toInt();
        rental_ = addRental(u"ZL-1"_s, u"GK-1"_s);
    }

    int addRental(const QString& number, const QString& contract) {
        exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, UserName, CarDayPrice, CarBeginDate, CarEndDate, "
             "XuzuEndDate, GuakaoFlag, GuakaoCode, CarCPH, CarName) VALUES (0, ?, '2026-12-01 09:30:00', '李四', 150.5, "
             "'2026-12-01 10:00:00', '2026-12-03 10:00:00', '2026-12-05 10:00:00', 1, ?, '粤C11111', '秦EV')"_s,
             {number, contract});
        return scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = ?"_s, {number}).toInt();
    }

    int flags(int fixNum) { return scalar(u"SELECT GuakaoFlag FROM CarRepInfo WHERE FixNum = ?"_s, {fixNum}).toInt(); }

    int contract_ = 0;
    int rental_ = 0;
};

// Saved once, the owner hears of the rental once: filled from the rental and its contract.
TEST_F(OwnerMessagesDbTest, RentalSaveTellsTheOwnerOnce) {
    testsupport::ScriptedUi ui;
    documents::SendGuakaoMsgAfterSave(rental_);
    documents::SendGuakaoMsgAfterSave(rental_);
    ASSERT_EQ(countRows(u"dx"_s), 1);
    EXPECT_EQ(scalar(u"SELECT nr FROM dx"_s).toString(),
              u"王车主您好，粤C11111(秦EV)已由李四租用，单号ZL-1，2026年12月01日开单，"
              "期限2026年12月01日至2026年12月05日，单价150.5元，合同GK-1。&结算日期&。王车主。绿行租车020-88886666"_s);
    EXPECT_EQ(scalar(u"SELECT czy FROM dx"_s).toString(), u"0001"_s);
    EXPECT_EQ(scalar(u"SELECT haoma FROM dx"_s).toString(), u"13800000001"_s);
    EXPECT_EQ(scalar(u"SELECT dxlx FROM dx"_s).toInt(), 11);
    EXPECT_EQ(scalar(u"SELECT YewuCode FROM dx"_s).toString(), u"ZL-1"_s);
    EXPECT_EQ(db::dateTimeFromDb(scalar(u"SELECT tjrq FROM dx"_s)), kNow);
    EXPECT_TRUE(scalar(u"SELECT fsrq FROM dx"_s).isNull());
    EXPECT_EQ(flags(rental_), 129);

    // A rental of a car that is not affiliated is not the owner's business.
    const int own = addRental(u"ZL-2"_s, {});
    exec(u"UPDATE CarRepInfo SET GuakaoFlag = 0 WHERE FixNum = ?"_s, {own});
    documents::SendGuakaoMsgAfterSave(own);
    EXPECT_EQ(countRows(u"dx"_s), 1);
}

// The settlement message takes the contract's own figures; the rental's placeholders stay.
TEST_F(OwnerMessagesDbTest, SettlementMessageJoinsTheSettlementsTransaction) {
    testsupport::ScriptedUi ui;
    {
        db::Transaction settlement(conn());
        documents::SendGuakaoMsg(documents::kOwnerSettlementSms, contract_);
        // The settlement fails after the message: nothing is queued.
    }
    EXPECT_EQ(countRows(u"dx"_s), 0);
    {
        db::Transaction settlement(conn());
        documents::SendGuakaoMsg(documents::kOwnerSettlementSms, contract_);
        settlement.commit();
    }
    ASSERT_EQ(countRows(u"dx"_s), 1);
    EXPECT_EQ(scalar(u"SELECT nr FROM dx"_s).toString(),
              u"王车主您好，合同GK-1(粤C11111)于2026年12月10日结算1200.5元，累计3600元。&租赁单号&。绿行租车"_s);
    EXPECT_EQ(scalar(u"SELECT dxlx FROM dx"_s).toInt(), 12);
    EXPECT_EQ(scalar(u"SELECT YewuCode FROM dx"_s).toString(), u"GK-1"_s);
    EXPECT_EQ(flags(contract_), 0);
}

// No owner's mobile: told once (the contract is marked with bit 128, so the saves of the car's
// other rentals stay silent), nothing queued, the rental not marked. Once the owner has a mobile
// the message goes. Switch 24 off: nothing at all; the windows send only with it at 1.
TEST_F(OwnerMessagesDbTest, NothingIsQueuedWithoutAPhoneOrTheSwitch) {
    exec(u"UPDATE CarRepInfo SET MobilePhone = '  ' WHERE FixNum = ?"_s, {contract_});
    const int second = addRental(u"ZL-2"_s, u"GK-1"_s);
    {
        testsupport::ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"没有电话号码不能发送.."_s);
        documents::SendGuakaoMsgAfterSave(rental_);
        documents::SendGuakaoMsgAfterSave(rental_);
        documents::SendGuakaoMsgAfterSave(second);
    }
    EXPECT_EQ(countRows(u"dx"_s), 0);
    EXPECT_EQ(flags(rental_), 1);
    EXPECT_EQ(flags(second), 1);
    EXPECT_EQ(flags(contract_), 128);

    exec(u"UPDATE CarRepInfo SET MobilePhone = '13800000001' WHERE FixNum = ?"_s, {contract_});
    testsupport::ScriptedUi silent;
    for (int value : {0, 2}) {
        setSwitch(24, value);
        loginAs(u"0001"_s);
        documents::SendGuakaoMsgAfterSave(rental_);
    }
    setSwitch(24, 0);
    loginAs(u"0001"_s);
    documents::SendGuakaoMsg(documents::kOwnerBusinessSms, rental_);
    documents::SendGuakaoMsg(documents::kOwnerSettlementSms, contract_);
    EXPECT_EQ(countRows(u"dx"_s), 0);
    EXPECT_EQ(flags(rental_), 1);

    setSwitch(24, 1);
    loginAs(u"0001"_s);
    documents::SendGuakaoMsgAfterSave(second);
    EXPECT_EQ(countRows(u"dx"_s), 1) << "the owner has a mobile now";
}

// The queued row and the rental's mark are written together: a failure of either leaves
// neither, and reaches the window.
TEST_F(OwnerMessagesDbTest, QueueAndMarkAgree) {
    testsupport::ScriptedUi ui;
    refuseWrites(u"CarRepInfo"_s, u"mark refused"_s);
    EXPECT_THROW(documents::SendGuakaoMsgAfterSave(rental_), db::Error);
    EXPECT_EQ(countRows(u"dx"_s), 0);
}

TEST_F(OwnerMessagesDbTest, AFailedQueueLeavesTheRentalUnmarked) {
    testsupport::ScriptedUi ui;
    refuseWrites(u"dx"_s, u"queue refused"_s);
    EXPECT_THROW(documents::SendGuakaoMsgAfterSave(rental_), db::Error);
    EXPECT_EQ(flags(rental_), 1);
}

// The order save tells the operator that the owner has no mobile once its transaction has
// ended: no box waits while the order's row is locked. The order and the contract's mark stay.
TEST_F(OwnerMessagesDbTest, SaveTellsTheMissingMobileAfterCommitting) {
    exec(u"UPDATE CarRepInfo SET MobilePhone = NULL WHERE FixNum = ?"_s, {contract_});
    std::vector<int> depths;
    ui::setMessageHook([&](const ui::MessageRequest& r) {
        EXPECT_EQ(r.text, u"没有电话号码不能发送.."_s);
        depths.push_back(conn().transactionDepth());
        return QMessageBox::Ok;
    });
    documents::SaveOrderWith(conn(), 0, [&] { return documents::server::SavedDocument{rental_, u"ZL-1"_s}; });
    ui::setMessageHook({});
    EXPECT_EQ(depths, std::vector<int>{0});
    EXPECT_EQ(flags(contract_) & 128, 128);
    EXPECT_EQ(countRows(u"dx"_s), 0);
}

} // namespace
