// The money dialogs of a reservation (cancellation, deposit refund, deposit transfer) as the desk
// drives them: what they send and book, what they refuse, and that a save never books twice.

#include "finance/ReceiptTestData.h"
#include "support/AppTest.h"
#include "support/ProcedureCalls.h"
#include "documents/StageTestSupport.h"

#include "core/base/Rights.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "finance/UntFinSyInfo.h"
#include "platform/report/ReportPrint.h"
#include "reservations/ReservationStages.h"
#include "reservations/UntDingjinZhuanyi.h"
#include "reservations/UntTuiDingjin.h"
#include "reservations/UntYuyueQuxiao.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

using namespace Qt::StringLiterals;
using reservations::TFrmDingjinZhuanyi;
using reservations::TFrmTuiDingjin;
using reservations::TFrmYuyueQuxiao;
using stagetest::choose;
using stagetest::closeReceipt;
using testsupport::ScriptedUi;

namespace {

const QDateTime kReservationDialogsNow(QDate(2026, 12, 1), QTime(9, 45));
const QString kTitle = u"系统提示"_s;
constexpr int kRightDepositTransfer = 202700;

std::optional<Money> amountOf(const QVariant& v) {
    return Money::fromDb(v);
}

// Records what each call of a procedure receives (positions 1..n), then runs it.
class RecordedProcedure {
public:
    explicit RecordedProcedure(const QString& name) : name_(name) {
        auto& registry = db::ProcRegistry::instance();
        original_ = *registry.find(name);
        registry.add(name, original_.params, [this](db::ProcCall& call) {
            std::vector<QVariant> values(original_.params.size() + 1);
            for (std::size_t i = 1; i < values.size(); ++i)
                values[i] = call.isNull(int(i)) ? QVariant() : call.in(int(i));
            calls.push_back(values);
            original_.body(call);
        });
    }
    ~RecordedProcedure() { db::ProcRegistry::instance().add(name_, original_.params, original_.body); }

    std::vector<std::vector<QVariant>> calls;

private:
    QString name_;
    db::ProcDefinition original_;
};

} // namespace

class ReservationDialogsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kReservationDialogsNow);
        store = receipttest::addStore(conn(), u"一号店"_s);
        otherStore = receipttest::addStore(conn(), u"二号店"_s);
        cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES ('F01', '王会计', ?, 1, 4)"_s,
             {store});
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES ('I01', '李信息', ?, 1, 8)"_s,
             {store});
        reservation = addReservation(u"YY-0001"_s, store, 8);
    }
    void TearDown() override {
        platform::report::setPrintHook({});
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // The operator 0001 of the first store, information and finance staff, with the rights of
    // the three dialogs (and the print, the messages and the transfer unless left out).
    void login(bool receipts, std::vector<int> rights = {}) {
        setSwitch(8, receipts ? 1 : 0);
        if (rights.empty())
            rights = {core::rightFlagId(core::QxYuyueQuxiao), core::rightFlagId(core::QxYuyueTuiDingjin),
                      core::rightFlagId(core::QxYuyuePrint), core::rightFlagId(core::QxYuyueMsg), kRightDepositTransfer};
        addOperator(u"0001"_s, u"张三"_s, store, rights);
        exec(u"UPDATE DepartPeson SET UserClass = 12 WHERE C_code = '0001'"_s);
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0)"_s, {store});
        loginAs(u"0001"_s);
    }
    // A reservation with a deposit of 500 (remaining 500 when taken, bit 8).
    qint64 addReservation(const QString& number, int departId, int flags) {
        return scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, DepartID, CarDate, UserName, MobilePhone, "
                      "CarCPH, CarName, QixianType, CarBeginDate, CarEndDate, CarDayPrice, ZujinMoneys, YajinMoneys, "
                      "SyYajinMoney, TeshuNote) VALUES (1, ?, ?, ?, '2026-11-30 09:00:00', '钱七', '13700000000', "
                      "'粤B54321', '秦EV', '按天短租', '2026-12-05 10:00:00', '2026-12-07 10:00:00', 180, 360, 500, ?, "
                      "'儿童座椅') RETURNING FixNum"_s,
                      {number, flags, departId, (flags & 8) ? QVariant(500) : QVariant()})
            .toLongLong();
    }
    // A rental order that took `reservationNumber` up, owing 1000 of which 200 is collected.
    qint64 addTakingRental(const QString& number, const QString& reservationNumber, int departId) {
        return scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, YdCarCode, DanjuFlags, DepartID, CarDate, SumMoneys, "
                      "SumShoukMoney, SumQKMoney) VALUES (0, ?, ?, 0, ?, '2026-12-01 09:00:00', 1000, 200, 800) "
                      "RETURNING FixNum"_s,
                      {number, reservationNumber, departId})
            .toLongLong();
    }
    std::optional<Money> amount(qint64 id, const char* column) { return stagetest::storedAmount(conn(), id, column); }
    int flags(qint64 id) { return scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt(); }
    // The stage's receipt dialog paid in cash at its fixed amount, after `check`.
    void payInCash(ScriptedUi& ui, const std::function<void(finance::TFrmFinSyInfo&)>& check) {
        stagetest::payStageInCash(ui, cash, check);
    }

    int store = 0, otherStore = 0, cash = 0;
    qint64 reservation = 0;
};

// ---- cancellation --------------------------------------------------------------------------

// Deposit 500, other charges 100, 400 of the deposit refunded now: the dialog sends the amounts
// as it reads them, with switch 8 through a receipt of -400, without it straight; the server
// books the same totals either way and marks the reservation cancelled. Afterwards the dialog
// shows the stored totals with this time's fields empty, and a second save is refused.
class CancellationDbTest : public ReservationDialogsDbTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CancellationDbTest, SendsItsAmountsAndBooksOnce) {
    const bool receipts = GetParam();
    login(receipts);
    RecordedProcedure proc(u"P_RepZulinInfoSave_Quxiao"_s);
    ScriptedUi ui;
    TFrmYuyueQuxiao d;
    d.open(reservation, nullptr);
    EXPECT_FALSE(d.CarCode->isEnabled());
    EXPECT_EQ(d.car.CarCPH->text(), u"粤B54321"_s);
    EXPECT_EQ(d.TeshuNote->text(), u"儿童座椅"_s);
    EXPECT_EQ(d.SyYajinMoney->text(), u"500.00"_s);
    EXPECT_EQ(d.BaotingDate->text(), u"2026-12-01 09:45"_s) << "the server's time when never cancelled";
    EXPECT_EQ(d.BaotingMan->currentText(), u"张三"_s) << "the operator when never cancelled";

    d.OnterMoney->setText(u"100"_s);
    EXPECT_EQ(d.SumMoneys->text(), u"100.00"_s);
    EXPECT_EQ(d.SumQKMoney->text(), u"100.00"_s);
    d.BenciTuiyajin->setText(u"400"_s);
    EXPECT_EQ(d.BenciShishou->text(), u"-400.00"_s);
    if (receipts)
        payInCash(ui, [](finance::TFrmFinSyInfo& f) {
            EXPECT_EQ(f.SumMoneys->money(), m("-400"));
            EXPECT_TRUE(f.SumMoneys->isReadOnly());
        });
    ui.expectBox(kTitle, u"保存成功！"_s);
    ASSERT_TRUE(d.save());

    ASSERT_EQ(proc.calls.size(), 1u);
    const auto& sent = proc.calls[0];
    EXPECT_EQ(amountOf(sent[7]), m("100"));
    EXPECT_TRUE(sent[8].isNull()) << "nothing collected before or now";
    EXPECT_EQ(amountOf(sent[9]), m("100"));
    EXPECT_EQ(amountOf(sent[10]), m("400"));
    EXPECT_EQ(amountOf(sent[11]), m("100"));
    EXPECT_TRUE(sent[12].isNull());
    EXPECT_EQ(amountOf(sent[13]), m("400"));
    EXPECT_TRUE(sent[14].isNull()) << "no planned refund date";
    EXPECT_EQ(sent[4].toString(), u"0001"_s);

    EXPECT_EQ(countRows(u"FinSyInfo"_s), receipts ? 1 : 0);
    if (receipts) {
        // Nothing collected: the row is the deposit paid back.
        EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo"_s).toString(), u"预约退定金"_s);
        EXPECT_EQ(scalar(u"SELECT SyType FROM FinSyInfo"_s).toInt(), -1);
    }
    EXPECT_EQ(flags(reservation), 8 | 4);
    EXPECT_EQ(amount(reservation, "SumMoneys"), m("100"));
    EXPECT_EQ(amount(reservation, "SumQKMoney"), m("100"));
    EXPECT_EQ(amount(reservation, "YTYajinMoney"), m("400"));
    EXPECT_EQ(amount(reservation, "SyYajinMoney"), m("100"));
    EXPECT_EQ(amount(reservation, "BenciTuiyajin"), m("400"));
    EXPECT_TRUE(scalar(u"SELECT YYTuiyajinDate FROM CarRepInfo WHERE FixNum = ?"_s, {reservation}).isNull());

    EXPECT_TRUE(d.BenciTuiyajin->text().isEmpty());
    EXPECT_TRUE(d.BenciShishou->text().isEmpty());
    EXPECT_EQ(d.YTYajinMoney->text(), u"400.00"_s) << "reloaded";
    EXPECT_EQ(d.SyYajinMoney->text(), u"100.00"_s);

    d.BenciSkMoney->setText(u"100"_s);
    ui.expectBox(kTitle, u"预约单已取消，不能重复取消！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(proc.calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Receipts, CancellationDbTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Switch8On") : std::string("Switch8Off");
                         });

// Switch 8 on: a collection and a refund that cancel out open no receipt, yet both are booked,
// in the totals and as the collection's and the refund's ledger rows; a receipt not saved writes
// nothing and says so.
TEST_F(ReservationDialogsDbTest, CancellationReceiptNetZeroAndCancelled) {
    login(true);
    ScriptedUi ui;
    TFrmYuyueQuxiao d;
    d.open(reservation, nullptr);
    d.OnterMoney->setText(u"200"_s);
    d.BenciSkMoney->setText(u"200"_s);
    d.BenciTuiyajin->setText(u"300"_s);
    closeReceipt(ui);
    ui.expectBox(kTitle, u"收款操作取消, 如需要调整数据请重新保存！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(flags(reservation), 8);
    EXPECT_FALSE(amount(reservation, "YTYajinMoney"));
    EXPECT_EQ(d.BenciTuiyajin->text(), u"300"_s) << "kept for another try";

    d.BenciTuiyajin->setText(u"200"_s);
    ui.expectBox(kTitle, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE ComeNote = '预约取消收款' AND SumMoneys = 200"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE ComeNote = '预约退定金' AND SumMoneys = -200"_s).toInt(), 1);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 2);
    EXPECT_EQ(amount(reservation, "SumShoukMoney"), m("200"));
    EXPECT_EQ(amount(reservation, "SumQKMoney"), m("0"));
    EXPECT_EQ(amount(reservation, "YTYajinMoney"), m("200"));
    EXPECT_EQ(amount(reservation, "SyYajinMoney"), m("300"));
    EXPECT_EQ(flags(reservation) & 4, 4);
}

// The cashier at the desk cancels: the staff on duty are offered whatever their class, the
// operator first, and staff added while the dialog is open are offered at its next reservation.
TEST_F(ReservationDialogsDbTest, CancellationOffersTheStaffOnDuty) {
    login(false);
    exec(u"UPDATE DepartPeson SET UserClass = 4"_s); // nobody is 信息人员
    const qint64 second = addReservation(u"YY-0002"_s, store, 8);
    ScriptedUi ui;
    TFrmYuyueQuxiao d;
    d.open(-1, nullptr);
    d.CarCode->setText(u"YY-0001"_s);
    d.lookUp();
    EXPECT_EQ(d.BaotingMan->currentText(), u"张三"_s);
    EXPECT_GE(d.BaotingMan->findText(u"王会计"_s), 0);
    ui.expectBox(kTitle, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(scalar(u"SELECT BaotingMan FROM CarRepInfo WHERE FixNum = ?"_s, {reservation}).toString(), u"0001"_s);
    EXPECT_EQ(flags(reservation) & 4, 4);

    exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES ('N01', '赵新人', ?, 1, 16)"_s,
         {store});
    d.CarCode->setText(u"YY-0002"_s);
    d.lookUp();
    EXPECT_EQ(d.fixNum(), second);
    d.BaotingMan->setCurrentIndex(d.BaotingMan->findText(u"赵新人"_s));
    ASSERT_GE(d.BaotingMan->currentIndex(), 0);
    ui.expectBox(kTitle, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(scalar(u"SELECT BaotingMan FROM CarRepInfo WHERE FixNum = ?"_s, {second}).toString(), u"N01"_s);
}

// What the cancellation refuses, each time with nothing written.
TEST_F(ReservationDialogsDbTest, CancellationRefusals) {
    login(false);
    struct Case {
        int flags;
        const char16_t* refund;
        bool person, date;
        const char16_t* message;
    } cases[] = {
        {8 | 64, u"", true, true, u"已经租赁不能取消！"},
        {8 | 4, u"", true, true, u"预约单已取消，不能重复取消！"},
        {8, u"", false, true, u"请选择取消人员！"},
        {8, u"", true, false, u"请输入取消日期！"},
        {8, u"500.01", true, true, u"退定金金额不能大于剩余定金！"},
        {0, u"100", true, true, u"未收取定金，不能退定金操作！"},
    };
    for (const Case& c : cases) {
        const QString message = QString::fromUtf16(c.message);
        SCOPED_TRACE(message.toStdString());
        exec(u"UPDATE CarRepInfo SET DanjuFlags = ? WHERE FixNum = ?"_s, {c.flags, reservation});
        ScriptedUi ui;
        TFrmYuyueQuxiao d;
        d.open(reservation, nullptr);
        d.BenciTuiyajin->setText(QString::fromUtf16(c.refund));
        if (!c.person)
            d.BaotingMan->setEditText(QString());
        if (!c.date)
            d.BaotingDate->clear();
        ui.expectBox(kTitle, message);
        EXPECT_FALSE(d.save());
        EXPECT_EQ(flags(reservation), c.flags);
        EXPECT_FALSE(amount(reservation, "YTYajinMoney"));
    }
}

// Opened from the menu: the number is a reservation's of the operator's stores, never a rental
// order's, and a number not found is named; nothing is saved or printed before one is loaded. The cancellation sheet needs the
// print right and a cancellation; the message button opens the sending dialog.
TEST_F(ReservationDialogsDbTest, CancellationLookUpPrintAndMessage) {
    login(false);
    receipttest::addRental(conn(), u"ZL-0001"_s, QString(), store);
    addReservation(u"YY-0002"_s, otherStore, 8);
    core::InstallShippedReports();
    reservations::RegisterReservationStagePrintLayouts();
    QStringList printed;
    platform::report::setPrintHook([&](const platform::report::ReportDocument& doc, platform::report::PrintMode) {
        printed = doc.allTexts();
        return platform::report::PrintOutcome::Printed;
    });

    ScriptedUi ui;
    TFrmYuyueQuxiao d;
    d.open(-1, nullptr);
    ASSERT_TRUE(d.CarCode->isEnabled());
    EXPECT_FALSE(d.BtnMsg->isHidden());
    const auto labels = d.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == u"预约单号 →"_s; }));
    ui.expectBox(kTitle, u"请选择预约单后，才保存！"_s);
    EXPECT_FALSE(d.save());
    ui.expectBox(kTitle, u"未预约取消，不能打印！"_s);
    d.BtnPrint->click();

    for (const char16_t* number : {u"ZL-0001", u"YY-0002", u"YY-9999"}) {
        d.CarCode->setText(QString::fromUtf16(number));
        ui.expectBox(kTitle, u"预约单号“"_s + QString::fromUtf16(number) + u"”不存在！"_s);
        d.BtnCX->click();
        EXPECT_EQ(d.fixNum(), -1) << QString::fromUtf16(number).toStdString();
    }
    ui.expectBox(kTitle, u"请选择预约单后，才保存！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);

    d.CarCode->setText(u"YY-0001"_s);
    d.BtnCX->click();
    ASSERT_EQ(d.fixNum(), reservation);
    EXPECT_EQ(d.car.CarName->text(), u"秦EV"_s);
    ui.expectBox(kTitle, u"未预约取消，不能打印！"_s);
    d.BtnPrint->click();
    EXPECT_TRUE(printed.isEmpty());

    choose(d.BaotingMan, u"李信息"_s);
    d.BaotingNote->setText(u"客户行程取消"_s);
    ui.expectBox(kTitle, u"保存成功！"_s);
    ASSERT_TRUE(d.save());
    EXPECT_EQ(scalar(u"SELECT BaotingMan FROM CarRepInfo WHERE FixNum = ?"_s, {reservation}).toString(), u"I01"_s);
    d.BtnPrint->click();
    for (const QString& text : {u"预约取消单"_s, u"单号：YY-0001"_s, u"李信息"_s, u"客户行程取消"_s, u"500.00"_s})
        EXPECT_TRUE(printed.contains(text)) << text.toStdString();

    ui.expectDialog(u"TFrmPlmsg"_s, [](QDialog&) { return int(QDialog::Rejected); });
    d.BtnMsg->click();
}

// Without the print right the sheet is refused whatever the reservation's state.
TEST_F(ReservationDialogsDbTest, SheetsNeedThePrintRight) {
    login(false, {core::rightFlagId(core::QxYuyueQuxiao), core::rightFlagId(core::QxYuyueTuiDingjin)});
    exec(u"UPDATE CarRepInfo SET BaotingDate = '2026-12-01 09:00:00', TuiyaDate = '2026-12-01 09:00:00' "
         "WHERE FixNum = ?"_s,
         {reservation});
    ScriptedUi ui;
    TFrmYuyueQuxiao cancel;
    cancel.open(reservation, nullptr);
    EXPECT_TRUE(cancel.BtnMsg->isHidden()) << "without the message right";
    ui.expectBox(kTitle, u"你没有权限操作此功能！"_s);
    cancel.BtnPrint->click();
    TFrmTuiDingjin refund;
    refund.open(reservation, nullptr);
    ui.expectBox(kTitle, u"你没有权限操作此功能！"_s);
    refund.BtnPrint->click();
}

// ---- deposit refund ------------------------------------------------------------------------

// 300 of a deposit of 500: a receipt of -300 and the refund written together; the server's totals
// 300 refunded, 200 remaining; the dialog shows them with the refund emptied. More than what
// remains, nothing, a negative amount and a deposit never taken are refused with nothing written;
// a receipt not saved says so.
TEST_F(ReservationDialogsDbTest, DepositRefundBooksOnceAndRefuses) {
    login(true);
    RecordedProcedure proc(u"P_RepZulinInfoSave_TuiDingJin"_s);
    ScriptedUi ui;
    TFrmTuiDingjin d;
    d.open(reservation, nullptr);
    EXPECT_EQ(d.SyYajinMoney->text(), u"500.00"_s);
    EXPECT_EQ(d.TuiyaDate->text(), u"2026-12-01"_s);
    EXPECT_FALSE(d.BaotingDate->hasValue()) << "never cancelled";
    ui.expectBox(kTitle, u"未收退定金，不能打印！"_s);
    d.BtnPrint->click();

    choose(d.TuiyaMan, u"王会计"_s);
    d.BenciTuiyajin->setText(u"300"_s);
    closeReceipt(ui);
    ui.expectBox(kTitle, u"退定金取消, 如需要调整数据请重新保存！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_FALSE(amount(reservation, "YTYajinMoney"));

    payInCash(ui, [](finance::TFrmFinSyInfo& f) { EXPECT_EQ(f.SumMoneys->money(), m("-300")); });
    ui.expectBox(kTitle, u"保存成功！"_s);
    ASSERT_TRUE(d.save());
    ASSERT_EQ(proc.calls.size(), 1u);
    EXPECT_EQ(amountOf(proc.calls[0][6]), m("300"));
    EXPECT_EQ(amountOf(proc.calls[0][10]), m("200"));
    EXPECT_EQ(proc.calls[0][11].toString(), u"300"_s) << "the refund as typed";
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo"_s).toString(), u"预约退定金"_s);
    EXPECT_EQ(amountOf(scalar(u"SELECT SumMoneys FROM FinSyInfo"_s)), m("-300"));
    EXPECT_EQ(amount(reservation, "YTYajinMoney"), m("300"));
    EXPECT_EQ(amount(reservation, "SyYajinMoney"), m("200"));
    EXPECT_EQ(scalar(u"SELECT TuiyaMan FROM CarRepInfo WHERE FixNum = ?"_s, {reservation}).toString(), u"F01"_s);
    EXPECT_TRUE(d.BenciTuiyajin->text().isEmpty());
    EXPECT_EQ(d.SyYajinMoney->text(), u"200.00"_s) << "reloaded";
    ui.expectBox(kTitle, u"请输入本次退定金！"_s);
    EXPECT_FALSE(d.save()) << "nothing to book twice";

    struct Case {
        const char16_t* refund;
        const char16_t* message;
    } cases[] = {
        {u"200.01", u"退定金金额不能大于剩余定金！"},
        {u"0", u"退定金金额必须大于零！"},
        {u"-50", u"退定金金额必须大于零！"},
    };
    for (const Case& c : cases) {
        d.BenciTuiyajin->setText(QString::fromUtf16(c.refund));
        ui.expectBox(kTitle, QString::fromUtf16(c.message));
        EXPECT_FALSE(d.save()) << QString::fromUtf16(c.message).toStdString();
    }
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);
    EXPECT_EQ(amount(reservation, "YTYajinMoney"), m("300"));

    const qint64 untaken = addReservation(u"YY-0003"_s, store, 0);
    TFrmTuiDingjin other;
    other.open(untaken, nullptr);
    other.BenciTuiyajin->setText(u"100"_s);
    ui.expectBox(kTitle, u"未收取定金，不能退定金操作！"_s);
    EXPECT_FALSE(other.save());
}

// A refund typed with three decimals is shown in the receipt, booked in the ledger and added to
// the reservation as the same amount.
TEST_F(ReservationDialogsDbTest, DepositRefundBooksTheAmountTyped) {
    login(true);
    ScriptedUi ui;
    TFrmTuiDingjin d;
    d.open(reservation, nullptr);
    choose(d.TuiyaMan, u"王会计"_s);
    d.BenciTuiyajin->setText(u"100.125"_s);
    payInCash(ui, [](finance::TFrmFinSyInfo& f) { EXPECT_EQ(f.SumMoneys->text(), u"-100.125"_s); });
    ui.expectBox(kTitle, u"保存成功！"_s);
    ASSERT_TRUE(d.save());
    EXPECT_EQ(amountOf(scalar(u"SELECT SumMoneys FROM FinSyInfo"_s)), m("-100.125"));
    EXPECT_EQ(amountOf(scalar(u"SELECT CashMoney FROM FinSyInfo"_s)), m("-100.125"));
    EXPECT_EQ(amount(reservation, "YTYajinMoney"), m("100.125"));
    EXPECT_EQ(d.YTYajinMoney->text(), u"100.125"_s) << "reloaded as stored";
}

// With switch 28 the booking is entered as a rental amount: the price field shows it.
TEST_F(ReservationDialogsDbTest, RentalAmountInsteadOfPrice) {
    for (const int byAmount : {0, 1}) {
        setSwitch(28, byAmount);
        loginAs(u"ADMIN"_s);
        TFrmTuiDingjin d;
        d.open(reservation, nullptr);
        EXPECT_EQ(d.car.CarDayPrice->text(), byAmount ? u"360.00"_s : u"180.00"_s);
        const auto labels = d.findChildren<QLabel*>();
        const QString label = byAmount ? u"租赁金额"_s : u"租赁单价"_s;
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel* l) { return l->text() == label; }));
    }
}

// ---- deposit transfer ----------------------------------------------------------------------

class DepositTransferDbTest : public ReservationDialogsDbTest {
protected:
    void SetUp() override {
        ReservationDialogsDbTest::SetUp();
        rental = takeUp(reservation, u"ZL-0001"_s, u"YY-0001"_s);
    }
    // Deposit 500 taken, 100 refunded, taken up by the rental order `rentalNumber`.
    qint64 takeUp(qint64 id, const QString& rentalNumber, const QString& number) {
        exec(u"UPDATE CarRepInfo SET DanjuFlags = 72, YTYajinMoney = 100, SyYajinMoney = 400 WHERE FixNum = ?"_s, {id});
        return addTakingRental(rentalNumber, number, store);
    }
    void fill(TFrmDingjinZhuanyi& d, const QString& amountText) {
        choose(d.CBMan, u"王会计"_s);
        d.CBSumMoney->setText(amountText);
    }
    QStringList changeNotes(qint64 id) {
        db::Query q(conn(), u"SELECT Notes FROM CarRepInfo_Change WHERE FixNum = ? AND SFlag = 0"_s);
        q.bind(id).exec();
        QStringList notes;
        while (q.next())
            notes << q.text(0);
        return notes;
    }

    qint64 rental = 0;
};

// 450 of the 400 remaining is refused; 400 moves in one go: the reservation counts it as gone
// (refunded and transferred 500, nothing remaining, the transfer recorded), the rental order as
// collected (its amount owed follows), and each change log names the other. A second transfer
// is refused.
TEST_F(DepositTransferDbTest, TransferMovesTheDepositOnce) {
    login(false);
    ScriptedUi ui;
    TFrmDingjinZhuanyi d;
    d.open(reservation, nullptr);
    EXPECT_EQ(d.ZulinCode->text(), u"ZL-0001"_s);
    EXPECT_EQ(d.YTYajinMoney->text(), u"100.00"_s);
    EXPECT_EQ(d.SyYajinMoney->text(), u"400.00"_s);
    EXPECT_EQ(d.CBDate->text(), u"2026-12-01"_s);
    ui.expectBox(kTitle, u"定金未转移租金，不能打印！"_s);
    d.BtnPrint->click();

    fill(d, u"450"_s);
    ui.expectBox(kTitle, u"转移金额不能大于剩余定金！"_s);
    EXPECT_FALSE(d.save());
    fill(d, u"400"_s);
    ui.expectBox(kTitle, u"保存成功！"_s);
    ASSERT_TRUE(d.save());

    EXPECT_EQ(amount(reservation, "YTYajinMoney"), m("500"));
    EXPECT_EQ(amount(reservation, "SyYajinMoney"), m("0"));
    EXPECT_EQ(amount(reservation, "CBSumMoney"), m("400"));
    EXPECT_EQ(scalar(u"SELECT CBMan FROM CarRepInfo WHERE FixNum = ?"_s, {reservation}).toString(), u"F01"_s);
    EXPECT_FALSE(scalar(u"SELECT CBDate FROM CarRepInfo WHERE FixNum = ?"_s, {reservation}).isNull());
    EXPECT_EQ(amount(rental, "SumShoukMoney"), m("600"));
    EXPECT_EQ(amount(rental, "SumQKMoney"), m("400"));
    EXPECT_EQ(changeNotes(reservation), QStringList{u"定金转租金400.00元，转入租赁单：ZL-0001"_s});
    EXPECT_EQ(changeNotes(rental), QStringList{u"预约单YY-0001定金转入租金400.00元"_s});
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0) << "no money changes hands";

    ui.expectBox(kTitle, u"已经转移过了，不能重复转移！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(amount(rental, "SumShoukMoney"), m("600"));
}

// What the transfer refuses, each with nothing moved.
TEST_F(DepositTransferDbTest, TransferRefusals) {
    login(false);
    struct Case {
        const char* name;
        const char16_t* setup; // an UPDATE of the reservation (?) or the rental order (?)
        bool onRental;
        const char16_t* amount;
        const char16_t* message;
    } cases[] = {
        {"deposit not taken", u"UPDATE CarRepInfo SET DanjuFlags = 64 WHERE FixNum = ?", false, u"100",
         u"未收取定金，不能定金转移租金操作！"},
        {"transferred", u"UPDATE CarRepInfo SET CBDate = '2026-11-30 00:00:00' WHERE FixNum = ?", false, u"100",
         u"已经转移过了，不能重复转移！"},
        {"no rental", u"UPDATE CarRepInfo SET YdCarCode = NULL WHERE FixNum = ?", true, u"100", u"未租赁不能转移！"},
        {"rental of another store", u"UPDATE CarRepInfo SET DepartID = DepartID + 1000 WHERE FixNum = ?", true, u"100",
         u"未租赁不能转移！"},
        {"fully refunded", u"UPDATE CarRepInfo SET YTYajinMoney = 500, SyYajinMoney = 0 WHERE FixNum = ?", false,
         u"100", u"无剩余定金可转移！"},
        {"no amount", u"", false, u"", u"请输入本次转移金额！"},
        {"negative", u"", false, u"-100", u"转移金额必须大于零！"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const QString number = u"YY-1%1"_s.arg(n);
        const qint64 id = addReservation(number, store, 8);
        const qint64 taking = takeUp(id, u"ZL-1%1"_s.arg(n), number);
        if (!QString::fromUtf16(c.setup).isEmpty())
            exec(QString::fromUtf16(c.setup), {c.onRental ? taking : id});
        ScriptedUi ui;
        TFrmDingjinZhuanyi d;
        d.open(id, nullptr);
        fill(d, QString::fromUtf16(c.amount));
        ui.expectBox(kTitle, QString::fromUtf16(c.message));
        EXPECT_FALSE(d.save());
        EXPECT_EQ(amount(taking, "SumShoukMoney"), m("200"));
        EXPECT_TRUE(scalar(u"SELECT CBSumMoney FROM CarRepInfo WHERE FixNum = ?"_s, {id}).isNull());
    }
}

// The deposit goes only where the order's gate lets it: a sealed rental order takes it only from
// an operator holding the sealed-edit right.
TEST_F(DepositTransferDbTest, SealedRentalTakesTheDepositOnlyWithTheRight) {
    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 64 WHERE FixNum = ?"_s, {rental});
    login(false);
    {
        ScriptedUi ui;
        TFrmDingjinZhuanyi d;
        d.open(reservation, nullptr);
        fill(d, u"100"_s);
        ui.expectBox(kTitle, u"已经封单不能在修改！"_s);
        EXPECT_FALSE(d.save());
        EXPECT_EQ(amount(rental, "SumShoukMoney"), m("200"));
        EXPECT_EQ(amount(reservation, "YTYajinMoney"), m("100"));
    }
    exec(u"INSERT INTO Z_sys_user (C_userid, C_username) VALUES ('0001', '0001') ON CONFLICT (C_userid) DO NOTHING"_s);
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0001', 200106)"_s);
    ScriptedUi ui;
    TFrmDingjinZhuanyi d;
    d.open(reservation, nullptr);
    fill(d, u"100"_s);
    ui.expectBox(kTitle, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(amount(rental, "SumShoukMoney"), m("300"));
}

// A void rental order still carries the number of the reservation it once took up; the live order
// that took it up since receives the deposit, also when the call names the void one, and the
// dialog names the live one.
TEST_F(DepositTransferDbTest, TheLiveOrderThatTookTheReservationUpReceivesTheDeposit) {
    login(false);
    const qint64 id = addReservation(u"YY-0009"_s, store, 8);
    const qint64 voided = takeUp(id, u"ZL-0008"_s, u"YY-0009"_s);
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 4 WHERE FixNum = ?"_s, {voided});
    const qint64 live = addTakingRental(u"ZL-0009"_s, u"YY-0009"_s, store);
    {
        TFrmDingjinZhuanyi d;
        d.open(id, nullptr);
        EXPECT_EQ(d.ZulinCode->text(), u"ZL-0009"_s);
    }
    QVariantList call(9);
    call[0] = id;
    call[2] = u"2026-12-01"_s;
    call[5] = u"150"_s;
    call[6] = u"0001"_s;
    call[8] = u"ZL-0008"_s;
    EXPECT_EQ(testsupport::refusalOf(conn(), u"P_RepZulinInfoSave_DingjinZy"_s, call), QString());
    EXPECT_EQ(amount(live, "SumShoukMoney"), m("350"));
    EXPECT_EQ(amount(voided, "SumShoukMoney"), m("200"));
    EXPECT_EQ(changeNotes(id), QStringList{u"定金转租金150.00元，转入租赁单：ZL-0009"_s});
    EXPECT_EQ(changeNotes(live), QStringList{u"预约单YY-0009定金转入租金150.00元"_s});
    EXPECT_TRUE(changeNotes(voided).isEmpty());
}

// The transfer needs its own right, also when opened from the reservation window.
TEST_F(DepositTransferDbTest, TransferNeedsItsRight) {
    login(false, {core::rightFlagId(core::QxYuyueTuiDingjin)});
    ScriptedUi ui;
    TFrmDingjinZhuanyi d;
    d.open(reservation, nullptr);
    fill(d, u"100"_s);
    ui.expectBox(kTitle, u"你没有权限操作此功能！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(amount(rental, "SumShoukMoney"), m("200"));
}

// ---- the server's procedures ---------------------------------------------------------------

// The procedures refuse on their own what the dialogs check, and keep their own totals: a call
// that sends stale totals still books this time's amounts onto the stored ones.
TEST_F(DepositTransferDbTest, ProceduresRefuseAndKeepTheirOwnTotals) {
    login(false);
    const qint64 order = rental;
    const qint64 open = addReservation(u"YY-0004"_s, store, 8);
    const qint64 untaken = addReservation(u"YY-0005"_s, store, 0);
    const qint64 cancelled = addReservation(u"YY-0006"_s, store, 8 | 4);
    const qint64 other = addTakingRental(u"ZL-0002"_s, u"YY-0004"_s, store); // takes up another reservation
    Q_UNUSED(other);

    const auto quxiao = [this](qint64 id, const QVariant& collection, const QVariant& refund) {
        db::StoredProc p(conn(), u"P_RepZulinInfoSave_Quxiao"_s);
        p.refreshParameters();
        p.setValue(1, id);
        p.setValue(3, u"2026-12-01 09:00"_s);
        p.setValue(7, u"50"_s);
        p.setValue(8, u"9999"_s); // stale totals the server does not use
        p.setValue(10, u"9999"_s);
        p.setValue(11, u"9999"_s);
        p.setValue(12, collection);
        p.setValue(13, refund);
        p.exec();
    };
    const auto tuiDingJin = [this](qint64 id, const QVariant& refund) {
        db::StoredProc p(conn(), u"P_RepZulinInfoSave_TuiDingJin"_s);
        p.refreshParameters();
        p.setValue(1, id);
        p.setValue(3, u"2026-12-01"_s);
        p.setValue(6, u"9999"_s);
        p.setValue(8, u"ADMIN"_s); // may act on a taken-up reservation
        p.setValue(10, u"9999"_s);
        p.setValue(11, refund);
        p.exec();
    };
    const auto dingjinZy = [this](qint64 id, const QVariant& amountSent, const QString& rentalNumber) {
        db::StoredProc p(conn(), u"P_RepZulinInfoSave_DingjinZy"_s);
        p.refreshParameters();
        p.setValue(1, id);
        p.setValue(3, u"2026-12-01"_s);
        p.setValue(6, amountSent);
        p.setValue(9, rentalNumber);
        p.exec();
    };

    struct Case {
        const char* name;
        std::function<void()> call;
        const char16_t* refusal;
    } cases[] = {
        {"cancel a rental order", [&] { quxiao(order, {}, {}); }, u"单据类型不符！"},
        {"cancel a taken-up reservation", [&] { quxiao(reservation, {}, {}); }, u"已经租赁不能取消！"},
        {"cancel twice", [&] { quxiao(cancelled, {}, {}); }, u"预约单已取消，不能重复取消！"},
        {"cancel refunding more than remains", [&] { quxiao(open, {}, u"500.01"_s); }, u"退定金金额不能大于剩余定金！"},
        {"cancel refunding a deposit not taken", [&] { quxiao(untaken, {}, u"1"_s); }, u"未收取定金，不能退定金操作！"},
        {"cancel with a negative collection", [&] { quxiao(open, u"-1"_s, {}); }, u"收款金额不能为负数！"},
        {"refund a rental order", [&] { tuiDingJin(order, u"1"_s); }, u"单据类型不符！"},
        {"refund a deposit not taken", [&] { tuiDingJin(untaken, u"1"_s); }, u"未收取定金，不能退定金操作！"},
        {"refund nothing", [&] { tuiDingJin(open, {}); }, u"退定金金额必须大于零！"},
        {"refund a negative amount", [&] { tuiDingJin(open, u"-1"_s); }, u"退定金金额必须大于零！"},
        {"refund more than remains", [&] { tuiDingJin(reservation, u"400.01"_s); }, u"退定金金额不能大于剩余定金！"},
        {"transfer from a reservation not taken up", [&] { dingjinZy(open, u"1"_s, u"ZL-0002"_s); }, u"未租赁不能转移！"},
        {"transfer into a rental that took up another", [&] { dingjinZy(reservation, u"1"_s, u"ZL-0002"_s); },
         u"未租赁不能转移！"},
        {"transfer without a rental number", [&] { dingjinZy(reservation, u"1"_s, QString()); }, u"未租赁不能转移！"},
        {"transfer nothing", [&] { dingjinZy(reservation, {}, u"ZL-0001"_s); }, u"转移金额必须大于零！"},
        {"transfer more than remains", [&] { dingjinZy(reservation, u"400.01"_s, u"ZL-0001"_s); },
         u"转移金额不能大于剩余定金！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "not refused";
        } catch (const db::Refused& refused) {
            EXPECT_EQ(refused.message(), QString::fromUtf16(c.refusal));
        }
    }
    EXPECT_EQ(amount(reservation, "YTYajinMoney"), m("100"));
    EXPECT_EQ(amount(order, "SumShoukMoney"), m("200"));
    EXPECT_EQ(flags(open), 8);

    quxiao(open, u"30"_s, u"120"_s);
    EXPECT_EQ(amount(open, "SumShoukMoney"), m("30"));
    EXPECT_EQ(amount(open, "SumQKMoney"), m("20"));
    EXPECT_EQ(amount(open, "YTYajinMoney"), m("120"));
    EXPECT_EQ(amount(open, "SyYajinMoney"), m("380"));
    EXPECT_EQ(flags(open), 8 | 4);
    tuiDingJin(open, u"80"_s); // a cancelled reservation's deposit may still be refunded
    EXPECT_EQ(amount(open, "YTYajinMoney"), m("200"));
    EXPECT_EQ(amount(open, "SyYajinMoney"), m("300"));
    EXPECT_EQ(amount(open, "BenciTuiyajin"), m("80"));
}
