// A reservation's whole way as the desk drives it, window by window: booked with a deposit,
// taken up by a rental order, part of its deposit moved into the rent, the rental settled and
// the rest of the deposit refunded; the money checked on both documents and in the ledger.

#include "support/AppTest.h"
#include "documents/StageTestSupport.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "finance/UntFinSyInfo.h"
#include "rental/Features.h"
#include "rental/UntFixMain.h"
#include "rental/stages/UntHuanCarJiesuan.h"
#include "reservations/Reservations.h"
#include "reservations/UntDingjinZhuanyi.h"
#include "reservations/UntTuiDingjin.h"
#include "reservations/UntYuyueDan.h"
#include "reservations/UntYuyueQuxiao.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;
using stagetest::choose;
using testsupport::ScriptedUi;

namespace {

const QString kReservationPathTitle = u"系统提示"_s;

} // namespace

class ReservationPathDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(QDateTime(QDate(2026, 12, 1), QTime(9, 45)));
        store = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('一号店', 0) RETURNING DepartID"_s).toInt();
        cash = scalar(u"INSERT INTO CanshuInit (KemuFlag, KemuCode, KemuName) VALUES (2, '1001', '现金') "
                      "RETURNING KemuID"_s)
                   .toInt();
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES ('F01', '王会计', ?, 1, 12)"_s,
             {store});
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, YajinMoneys, DuanzuMoneys) VALUES ('粤A00001', '秦EV', 3000, 200)"_s);
        setSwitch(8, 1); // money passes through the receipt dialog
        loginAs(u"ADMIN"_s);
    }
    void TearDown() override {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<reservations::TFrmYuyueDan*>(w) || qobject_cast<rental::TFrmFixInfo*>(w))
                windows << w;
        qDeleteAll(windows);
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // The receipt dialog paid in cash at its fixed amount, which must be `expected`.
    void payInCash(ScriptedUi& ui, const Money& expected) {
        stagetest::payInCash(ui, cash, [expected](finance::TFrmFinSyInfo& f) { EXPECT_EQ(f.SumMoneys->money(), expected); });
    }
    std::optional<Money> amount(qint64 id, const char* column) { return stagetest::storedAmount(conn(), id, column); }
    std::optional<Money> ledger(int kind) {
        return Money::fromDb(scalar(u"SELECT SUM(SumMoneys) FROM FinSyInfo WHERE SyType = ?"_s, {kind}));
    }

    int store = 0, cash = 0;
};

TEST_F(ReservationPathDbTest, ReservationDepositRentalTransferSettlementRefund) {
    ScriptedUi ui;

    // Booked for two days from the status chart's car, with a deposit of 500 taken at once.
    reservations::TFrmYuyueDan reservationWindow(-1, nullptr, {}, 0, u"粤A00001"_s);
    auto& r = reservationWindow;
    EXPECT_EQ(r.CarDayPrice->text(), u"200.00"_s);
    EXPECT_EQ(r.YjYajinMoneys->text(), u"3000.00"_s);
    choose(r.DepartID, u"一号店"_s);
    r.UserName->setText(u"李四"_s);
    r.MobilePhone->setText(u"13800000001"_s);
    r.CarBeginDate->setText(u"2026-12-02 10:00"_s);
    r.CarEndDate->setText(u"2026-12-04 10:00"_s);
    r.YajinMoneys->setText(u"500"_s);
    ui.expectBox(kReservationPathTitle, u"保存成功！单号为: YY20261201-0001"_s);
    r.btnSave->click();
    const qint64 reservation = r.currentId();
    ASSERT_GT(reservation, 0);
    payInCash(ui, m("500"));
    r.BtnYayin->click();
    EXPECT_EQ(r.LabelFlag->text(), u"定金已收、未租赁"_s);
    EXPECT_EQ(amount(reservation, "SyYajinMoney"), m("500"));

    // The rental order takes it up: customer, car, period, price and the expected deposit.
    rental::TFrmFixInfo order(-1, nullptr, {}, 0, {});
    ASSERT_TRUE(order.ImportReservation(u"YY20261201-0001"_s));
    EXPECT_EQ(order.UserName->text(), u"李四"_s);
    EXPECT_EQ(order.CarCPH->text(), u"粤A00001"_s);
    EXPECT_EQ(order.YajinMoneys->text(), u"3000.00"_s);
    ui.expectBox(kReservationPathTitle, u"保存成功！单号为: ZL20261201-0001"_s);
    order.btnSave->click();
    const qint64 rentalId = order.currentId();
    ASSERT_GT(rentalId, 0);
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {reservation}).toInt() & 64, 64);
    const Money rent = amount(rentalId, "ZujinMoneys").value_or(Money());
    EXPECT_EQ(rent, m("400"));

    // 300 of the deposit becomes rent; no money changes hands.
    ui.expectDialog(u"TFrmDingjinZhuanyi"_s, [](QDialog& d) {
        auto& t = static_cast<reservations::TFrmDingjinZhuanyi&>(d);
        EXPECT_EQ(t.ZulinCode->text(), u"ZL20261201-0001"_s);
        EXPECT_EQ(t.SyYajinMoney->text(), u"500.00"_s);
        choose(t.CBMan, u"王会计"_s);
        t.CBSumMoney->setText(u"300"_s);
        EXPECT_TRUE(t.save());
        t.closeByButton();
        return d.result();
    });
    ui.expectBox(kReservationPathTitle, u"保存成功！"_s);
    r.LoadYuyue(reservation); // the window sees the rental that took it up
    r.BtnZujin->click();
    EXPECT_EQ(amount(reservation, "YTYajinMoney"), m("300"));
    EXPECT_EQ(amount(reservation, "SyYajinMoney"), m("200"));
    EXPECT_EQ(amount(rentalId, "SumShoukMoney"), m("300")) << "counted as collected, as a rent receipt is";
    EXPECT_EQ(r.LabelFlag->text(), u"定金已转租金、已租赁"_s);

    // Returned on time and settled: only the rest of the rent is collected.
    db::Connection::setFixedClock(QDateTime(QDate(2026, 12, 4), QTime(10, 30)));
    {
        rental::TFrmHuanCarJiesuan settle;
        settle.open(rentalId, nullptr);
        choose(settle.HuanCarMan, u"王会计"_s);
        settle.HuanCarDate->setText(u"2026-12-04 10:00"_s);
        choose(settle.JiesuanMan, u"王会计"_s);
        settle.JiesuanDate->setText(u"2026-12-04 10:20"_s);
        EXPECT_EQ(settle.SumQKMoney->text(), u"100.00"_s);
        settle.BenciSkMoney->setText(u"100"_s);
        stagetest::payStageInCash(ui, cash, [](finance::TFrmFinSyInfo& f) { EXPECT_EQ(f.SumMoneys->money(), m("100")); });
        ui.expectBox(kReservationPathTitle, u"保存成功！"_s);
        EXPECT_TRUE(settle.save());
    }
    EXPECT_EQ(amount(rentalId, "SumMoneys"), rent);
    EXPECT_EQ(amount(rentalId, "SumShoukMoney"), rent);
    EXPECT_EQ(amount(rentalId, "SumQKMoney").value_or(Money()), Money());

    // The deposit left on the reservation goes back to the customer.
    {
        reservations::TFrmTuiDingjin refund;
        refund.open(reservation, nullptr);
        EXPECT_EQ(refund.SyYajinMoney->text(), u"200.00"_s);
        choose(refund.TuiyaMan, u"王会计"_s);
        refund.BenciTuiyajin->setText(u"200"_s);
        stagetest::payStageInCash(ui, cash, [](finance::TFrmFinSyInfo& f) { EXPECT_EQ(f.SumMoneys->money(), m("-200")); });
        ui.expectBox(kReservationPathTitle, u"保存成功！"_s);
        EXPECT_TRUE(refund.save());
    }
    EXPECT_EQ(amount(reservation, "YTYajinMoney"), m("500"));
    EXPECT_EQ(amount(reservation, "SyYajinMoney").value_or(Money()), Money());

    // The ledger: the deposit taken and refunded on the reservation, the rent on the rental;
    // the transfer moved money between the documents, not through the till.
    EXPECT_EQ(ledger(-1), m("300"));
    EXPECT_EQ(ledger(0), m("100"));
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 3);
    EXPECT_TRUE(ui.allConsumed());
}

// Cancelling from the window: the dialog settles the cancellation; once the reservation is
// cancelled the window turns to a new one, and it cannot be cancelled a second time.
TEST_F(ReservationPathDbTest, CancellationFromTheWindowTurnsToANewReservation) {
    setSwitch(8, 0);
    loginAs(u"ADMIN"_s);
    ScriptedUi ui;
    const qint64 id = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, DepartID, UserName, MobilePhone, CarCPH, "
                             "CarBeginDate, CarEndDate, YajinMoneys, SyYajinMoney, DanjuFlags) VALUES (1, 'YY-1', ?, "
                             "'钱七', '13700000000', '粤A00001', '2026-12-05 10:00:00', '2026-12-07 10:00:00', 500, 500, 8) "
                             "RETURNING FixNum"_s,
                             {store})
                          .toLongLong();
    reservations::TFrmYuyueDan w(id, nullptr, {}, 0, {});
    ui.expectDialog(u"TFrmYuyueQuxiao"_s, [](QDialog& d) {
        auto& c = static_cast<reservations::TFrmYuyueQuxiao&>(d);
        choose(c.BaotingMan, u"王会计"_s);
        c.OnterMoney->setText(u"100"_s);
        c.BenciTuiyajin->setText(u"400"_s);
        EXPECT_TRUE(c.save());
        c.closeByButton();
        return d.result();
    });
    ui.expectBox(kReservationPathTitle, u"保存成功！"_s);
    w.BtnQuxiao->click();
    EXPECT_EQ(w.currentId(), -1) << "a new reservation";
    EXPECT_EQ(scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt() & 4, 4);
    EXPECT_EQ(amount(id, "YTYajinMoney"), m("400"));
    EXPECT_EQ(amount(id, "SyYajinMoney"), m("100"));

    // Again, from the menu's dialog looking the number up: refused.
    reservations::TFrmYuyueQuxiao again;
    again.open(-1, nullptr);
    again.CarCode->setText(u"YY-1"_s);
    again.lookUp();
    ASSERT_EQ(again.fixNum(), id);
    ui.expectBox(kReservationPathTitle, u"预约单已取消，不能重复取消！"_s);
    EXPECT_FALSE(again.save());
    EXPECT_TRUE(ui.allConsumed());
}

// The menu entries, desktop buttons, reminder links and chart entries of the reservations find
// their windows in the feature registry.
TEST(ReservationFeatures, EveryEntryIsRegistered) {
    rental::registerFeatures();
    const auto& registry = core::FeatureRegistry::instance();
    for (const char* key : {"ShowYuyueDan", "ShowYuyueQuxiao", "ShowTuiDingjin", "ShowDingjinZhuanyi", "TFrmYuyueChaXun",
                            "TFrmDingjinChaXun", "TFrmYuyueChaoqi", "TFrmYuyueFx", "TFrmYuyuePaiming"})
        EXPECT_TRUE(registry.has(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(registry.hasDocument(u"ShowYuyueDan"_s));
    EXPECT_TRUE(registry.hasCarAction(u"ShowYuyueDan"_s));
}
