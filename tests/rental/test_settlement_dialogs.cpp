// The return-and-settlement, deposit refund and cost dialogs as the desk drives them: what they
// book, what they refuse, and that a save never books this time's money twice.

#include "finance/ReceiptTestData.h"
#include "support/AppTest.h"
#include "support/ProcedureCalls.h"
#include "documents/StageTestSupport.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/FormStyle.h"
#include "core/widgets/MoneyEdit.h"
#include "db/Query.h"
#include "documents/UntCarChengben.h"
#include "documents/server/StageCall.h"
#include "documents/server/WriteGate.h"
#include "customers/CustomerLedger.h"
#include "finance/UntFinSyInfo.h"
#include "rental/Features.h"
#include "rental/stages/UntHuanCarJiesuan.h"
#include "rental/stages/UntTuiyajin.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;
using documents::TFrmCarChengben;
using rental::TFrmHuanCarJiesuan;
using rental::TFrmTuiyajin;
using stagetest::choose;
using stagetest::fillReturn;
using testsupport::ScriptedUi;

class SettlementDialogsDbTest : public stagetest::SettlementDbTest {
protected:
    void SetUp() override {
        SettlementDbTest::SetUp();
        order = receipttest::addRental(conn(), u"ZL-0001"_s, QString(), store);
        exec(u"UPDATE CarRepInfo SET CarCPH = '粤A00001', QixianType = '按天短租', CarBeginDate = '2026-11-28 10:00:00', "
             "CarEndDate = '2026-12-01 10:00:00', CarDayPrice = 200, ZujinMoneys = 600, ZujinSJMoneys = 600, "
             "SumMoneys = 600, SumShoukMoney = 100, SumQKMoney = 500, YajinMoneys = 3000, SyYajinMoney = 3000, "
             "DanjuFlags = 8 WHERE FixNum = ?"_s,
             {order});
    }

    // The stage's receipt dialog paid in cash at its fixed amount, after `check`.
    void payInCash(ScriptedUi& ui, const std::function<void(finance::TFrmFinSyInfo&)>& check) {
        stagetest::payStageInCash(ui, cash, check);
    }
    std::optional<Money> amount(const char* column) { return stagetest::storedAmount(conn(), order, column); }

    qint64 order = 0;
};

// The amounts follow the return as it is typed: two of three contract days used lower the rent,
// the total and the amount owed; this time's net is the collection less the refund.
TEST_F(SettlementDialogsDbTest, SettlementAmountsFollowTheReturn) {
    login(false);
    TFrmHuanCarJiesuan d;
    d.open(order, nullptr);
    EXPECT_EQ(d.SumMoneys->text(), u"600.00"_s);
    EXPECT_EQ(d.SumQKMoney->text(), u"500.00"_s);
    EXPECT_EQ(d.SyYajinMoney->text(), u"3000.00"_s);
    d.HuanCarDate->setText(u"2026-11-30 10:00"_s);
    EXPECT_EQ(d.Sumday->text(), u"2"_s);
    for (QLineEdit* count : {d.Sumday, d.sumHour, d.sumMin, d.SumLichen, d.SumYouliang})
        EXPECT_TRUE(count->alignment() & Qt::AlignRight) << count->objectName().toStdString();
    EXPECT_EQ(d.ZujinSJMoneys->text(), u"400.00"_s);
    EXPECT_EQ(d.ChaoqiMoney->text(), u"-200.00"_s);
    EXPECT_EQ(d.SumMoneys->text(), u"400.00"_s);
    EXPECT_EQ(d.SumQKMoney->text(), u"300.00"_s);
    d.QingjieMoney->setText(u"50"_s);
    EXPECT_EQ(d.SumMoneys->text(), u"450.00"_s);
    d.BenciSkMoney->setText(u"300"_s);
    d.BenciTuiyajin->setText(u"500"_s);
    EXPECT_EQ(d.BenciShishou->text(), u"-200.00"_s);
}

// Switch 8 on: a collection and a refund that cancel out open no receipt, yet both are booked,
// into the totals and into the ledger (the rent taken and the deposit paid back, settled against
// each other); after the save the this-time fields are empty, so saving again books nothing more.
TEST_F(SettlementDialogsDbTest, SettlementNetZeroBooksWithoutReceiptAndOnlyOnce) {
    login(true);
    ScriptedUi ui;
    TFrmHuanCarJiesuan d;
    d.open(order, nullptr);
    fillReturn(d);
    d.BenciSkMoney->setText(u"500"_s);
    d.BenciTuiyajin->setText(u"500"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    db::Query q(conn(), u"SELECT ComeNote, SumMoneys, OnthName, OnthMoney, DepartID, SyMan, CashMoney "
                        "FROM FinSyInfo ORDER BY SyRecnum"_s);
    q.exec();
    for (const auto& [summary, booked] : {std::pair{u"租赁结算收款"_s, m("500")}, std::pair{u"租赁退押金"_s, m("-500")}}) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(0), summary);
        EXPECT_EQ(q.money(1), booked);
        EXPECT_EQ(q.text(2), u"押金抵扣"_s);
        EXPECT_EQ(q.money(3), booked);
        EXPECT_EQ(q.integer(4), store);
        EXPECT_EQ(q.text(5), u"ADMIN"_s);
        EXPECT_FALSE(q.money(6)) << "no money passed the drawer";
    }
    EXPECT_FALSE(q.next());
    EXPECT_EQ(amount("SumShoukMoney"), m("600"));
    EXPECT_EQ(amount("YTYajinMoney"), m("500"));
    EXPECT_EQ(amount("SyYajinMoney"), m("2500"));
    EXPECT_FALSE(scalar(u"SELECT JiesuanDate FROM CarRepInfo WHERE FixNum = ?"_s, {order}).isNull());
    EXPECT_TRUE(d.BenciSkMoney->text().isEmpty());
    EXPECT_TRUE(d.BenciTuiyajin->text().isEmpty());
    EXPECT_TRUE(d.BenciShishou->text().isEmpty());
    EXPECT_EQ(d.YTYajinMoney->text(), u"500.00"_s) << "reloaded";
    EXPECT_EQ(d.SyYajinMoney->text(), u"2500.00"_s);

    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(amount("SumShoukMoney"), m("600"));
    EXPECT_EQ(amount("YTYajinMoney"), m("500"));
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 2);
}

// Switch 8 on: a refund alone opens the receipt with minus the refund fixed; receipt and
// settlement are written together. A cancelled receipt writes neither, and the amounts typed
// stay for another try.
TEST_F(SettlementDialogsDbTest, SettlementRefundGoesThroughReceiptOrNothing) {
    login(true);
    ScriptedUi ui;
    TFrmHuanCarJiesuan d;
    d.open(order, nullptr);
    fillReturn(d);
    d.BenciTuiyajin->setText(u"800"_s);

    stagetest::closeReceipt(ui);
    ui.expectBox(u"系统提示"_s, u"收款取消，如需要操作请重新保存！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    EXPECT_FALSE(amount("YTYajinMoney"));
    EXPECT_TRUE(scalar(u"SELECT HuanCarDate FROM CarRepInfo WHERE FixNum = ?"_s, {order}).isNull());
    EXPECT_EQ(d.BenciTuiyajin->text(), u"800"_s);

    payInCash(ui, [](finance::TFrmFinSyInfo& f) {
        EXPECT_EQ(f.SumMoneys->money(), m("-800"));
        EXPECT_TRUE(f.SumMoneys->isReadOnly());
    });
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo"_s).toString(), u"租赁退押金"_s) << "a refund, not a collection";
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SumMoneys FROM FinSyInfo"_s)), m("-800"));
    EXPECT_EQ(amount("YTYajinMoney"), m("800"));
    EXPECT_EQ(amount("SyYajinMoney"), m("2200"));
}

// A receipt refused inside the settlement's transaction (the customer's balance spent at another
// desk while the receipt was open) saves nothing; corrected in the same receipt dialog, it books
// the settlement on the figures the settlement dialog loaded, not as changed elsewhere.
TEST_F(SettlementDialogsDbTest, SettlementSavesWhenItsRefusedReceiptIsCorrected) {
    login(true);
    const qint64 customer = receipttest::addCustomer(conn(), u"C001"_s, u"13800000001"_s, u"500"_s);
    exec(u"UPDATE CarRepInfo SET CustomCode = 'C001' WHERE FixNum = ?"_s, {order});
    ScriptedUi ui;
    TFrmHuanCarJiesuan d;
    d.open(order, nullptr);
    fillReturn(d);
    d.BenciSkMoney->setText(u"500"_s);
    ui.expectDialog(u"TFrmFinSyInfo"_s, [&](QDialog& dialog) {
        auto& f = static_cast<finance::TFrmFinSyInfo&>(dialog);
        f.HYMoney->setText(u"500"_s);
        customers::CustomerMovement spent;
        spent.customId = customer;
        spent.money = -m("400");
        spent.operatorId = u"ADMIN"_s;
        customers::PostCustomerMovement(conn(), spent);
        f.btnSave->click();
        EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
        EXPECT_TRUE(scalar(u"SELECT HuanCarDate FROM CarRepInfo WHERE FixNum = ?"_s, {order}).isNull());

        f.HYMoney->clear();
        f.CashID->setText(u"1001-现金"_s);
        core::setTag(f.CashID, cash);
        f.CashMoney->setText(u"500"_s);
        f.btnSave->click();
        return dialog.result();
    });
    ui.expectBox(u"系统提示"_s, u"客户余额不足！"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s); // once, for the receipt and the settlement
    EXPECT_TRUE(d.save());
    EXPECT_TRUE(ui.allConsumed());
    EXPECT_EQ(amount("SumShoukMoney"), m("600"));
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT CashMoney FROM FinSyInfo WHERE ComeNote = '租赁结算收款'"_s)), m("500"));
    EXPECT_FALSE(scalar(u"SELECT JiesuanDate FROM CarRepInfo WHERE FixNum = ?"_s, {order}).isNull());
}

// What the settlement refuses: a refund beyond the deposit remaining, a settlement without its
// person; a return saved without a settlement date cannot be printed.
TEST_F(SettlementDialogsDbTest, SettlementChecksAndUnsettledPrint) {
    login(false);
    ScriptedUi ui;
    TFrmHuanCarJiesuan d;
    d.open(order, nullptr);
    choose(d.HuanCarMan, u"王会计"_s);
    d.HuanCarDate->setText(u"2026-12-01 09:30"_s);
    d.JiesuanMan->setCurrentIndex(-1);
    d.JiesuanMan->setEditText(QString());
    d.BenciSkMoney->setText(u"100"_s);
    ui.expectBox(u"系统提示"_s, u"请选择结算人员！"_s);
    EXPECT_FALSE(d.save());

    fillReturn(d);
    d.BenciSkMoney->clear();
    d.BenciTuiyajin->setText(u"3000.01"_s);
    ui.expectBox(u"系统提示"_s, u"退押金金额不能大于剩余押金！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_TRUE(scalar(u"SELECT HuanCarDate FROM CarRepInfo WHERE FixNum = ?"_s, {order}).isNull());

    // The return alone: no money, no settlement data.
    d.BenciTuiyajin->clear();
    d.JiesuanDate->clear();
    ui.expectBox(u"系统提示"_s, u"还车信息已保存，尚未结算！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_TRUE(scalar(u"SELECT JiesuanDate FROM CarRepInfo WHERE FixNum = ?"_s, {order}).isNull());
    EXPECT_FALSE(scalar(u"SELECT HuanCarDate FROM CarRepInfo WHERE FixNum = ?"_s, {order}).isNull());
    ui.expectBox(u"系统提示"_s, u"未结算，不能打印！"_s);
    d.BtnPrint->click();
}

// The refund: its checks in order, each with nothing written; with switch 8 a receipt of minus
// the refund; afterwards the totals are shown again and the refund field is empty.
TEST_F(SettlementDialogsDbTest, DepositRefundChecksAndBooksOnce) {
    login(true);
    ScriptedUi ui;
    TFrmTuiyajin d;
    d.open(order, nullptr);
    EXPECT_EQ(d.SyYajinMoney->text(), u"3000.00"_s);
    ui.expectBox(u"系统提示"_s, u"未退押金，不能打印！"_s);
    d.BtnPrint->click();

    struct Case {
        const char16_t* refund;
        bool person, date;
        const char16_t* message;
    } cases[] = {
        {u"100", false, true, u"请选择退押人员！"},
        {u"100", true, false, u"请输入退押日期！"},
        {u"", true, true, u"请输入本次退押金！"},
        {u"0", true, true, u"退押金金额必须大于零！"},
        {u"-100", true, true, u"退押金金额必须大于零！"},
        {u"3000.01", true, true, u"退押金金额不能大于剩余押金！"},
    };
    for (const Case& c : cases) {
        d.BenciTuiyajin->setText(QString::fromUtf16(c.refund));
        if (c.person)
            choose(d.TuiyaMan, u"王会计"_s);
        else
            d.TuiyaMan->setEditText(QString());
        d.TuiyaDate->setText(c.date ? u"2026-12-01"_s : QString());
        ui.expectBox(u"系统提示"_s, QString::fromUtf16(c.message));
        EXPECT_FALSE(d.save()) << QString::fromUtf16(c.message).toStdString();
    }
    EXPECT_FALSE(amount("YTYajinMoney"));

    d.BenciTuiyajin->setText(u"800"_s);
    payInCash(ui, [](finance::TFrmFinSyInfo& f) {
        EXPECT_EQ(f.SumMoneys->money(), m("-800"));
        EXPECT_TRUE(f.SumMoneys->isReadOnly());
    });
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo"_s).toString(), u"租赁退押金"_s);
    EXPECT_EQ(amount("YTYajinMoney"), m("800"));
    EXPECT_EQ(amount("SyYajinMoney"), m("2200"));
    EXPECT_TRUE(d.BenciTuiyajin->text().isEmpty());
    EXPECT_EQ(d.SyYajinMoney->text(), u"2200.00"_s) << "reloaded";
    ui.expectBox(u"系统提示"_s, u"请输入本次退押金！"_s);
    EXPECT_FALSE(d.save()) << "nothing to book twice";
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);

    exec(u"UPDATE CarRepInfo SET DanjuFlags = 0 WHERE FixNum = ?"_s, {order});
    d.BenciTuiyajin->setText(u"100"_s);
    ui.expectBox(u"系统提示"_s, u"未收取押金，不能退押金操作！"_s);
    EXPECT_FALSE(d.save());
}

// A refund typed on one order never stays for the next: looking another order up (after 是 to
// the question) empties 退押金额, so saving refunds nothing on the order now shown.
TEST_F(SettlementDialogsDbTest, DepositRefundIsEmptiedWhenAnotherOrderIsLoaded) {
    login(false);
    const qint64 other = receipttest::addRental(conn(), u"ZL-0002"_s, QString(), store);
    exec(u"UPDATE CarRepInfo SET YajinMoneys = 1000, SyYajinMoney = 1000, DanjuFlags = 8 WHERE FixNum = ?"_s,
         {other});
    ScriptedUi ui;
    TFrmTuiyajin d;
    d.open(-1, nullptr);
    d.CarCode->setText(u"ZL-0001"_s);
    d.BtnCX->click();
    ASSERT_EQ(d.fixNum(), order);
    d.BenciTuiyajin->setText(u"800"_s);

    d.CarCode->setText(u"ZL-0002"_s);
    ui.expectBox(u"询问"_s, u"是否放弃未保存的修改？"_s, QMessageBox::Yes);
    d.BtnCX->click();
    ASSERT_EQ(d.fixNum(), other);
    EXPECT_TRUE(d.BenciTuiyajin->text().isEmpty());
    choose(d.TuiyaMan, u"王会计"_s);
    d.TuiyaDate->setText(u"2026-12-01"_s);
    ui.expectBox(u"系统提示"_s, u"请输入本次退押金！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_FALSE(stagetest::storedAmount(conn(), other, "YTYajinMoney"));
}

// The refund's and the settlement's own dates start at the server's time on an order that has
// none, so the operator is not refused for a date he was never shown.
TEST_F(SettlementDialogsDbTest, StageDatesStartAtTheServerTime) {
    login(false);
    ScriptedUi ui;
    TFrmTuiyajin refund;
    refund.open(order, nullptr);
    EXPECT_EQ(refund.TuiyaDate->date(), QDate(2026, 12, 1));
    TFrmHuanCarJiesuan settlement;
    settlement.open(order, nullptr);
    EXPECT_EQ(settlement.JiesuanDate->text(), u"2026-12-01 09:45"_s);
    TFrmTuiyajin none;
    none.open(-1, nullptr);
    EXPECT_FALSE(none.TuiyaDate->hasValue()) << "no order, no date";
}

// The costs: nine items of 100.00 make 900.00; emptied, the total is empty and NULLs are stored.
TEST_F(SettlementDialogsDbTest, CostItemsTotalAndEmptyStoresNulls) {
    login(false);
    ScriptedUi ui;
    TFrmCarChengben d;
    d.open(order, nullptr);
    EXPECT_EQ(d.CBDate->text(), u"2026-12-01 09:45"_s) << "the server's time when none is stored";
    const QList<core::TMoneyEdit*> items{d.CBGukaoMoney,   d.CBDaijiaMoney, d.CBYewuMoney,
                                         d.CBCheshunMoney, d.CBWeizhangMoney, d.CBGulufeiMoney,
                                         d.CBYoufeiMoney,  d.CBStopcheMoney, d.CBOntherMoney};
    for (core::TMoneyEdit* item : items)
        item->setText(u"100.00"_s);
    EXPECT_EQ(d.CBSumMoney->text(), u"900.00"_s);
    choose(d.CBMan, u"王会计"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(amount("CBSumMoney"), m("900"));
    EXPECT_EQ(amount("CBStopcheMoney"), m("100"));
    EXPECT_EQ(scalar(u"SELECT CBMan FROM CarRepInfo WHERE FixNum = ?"_s, {order}).toString(), u"F01"_s);

    for (core::TMoneyEdit* item : items)
        item->clear();
    EXPECT_TRUE(d.CBSumMoney->text().isEmpty());
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixNum = ? AND CBGukaoMoney IS NULL AND "
                     "CBOntherMoney IS NULL AND CBSumMoney IS NULL"_s,
                     {order})
                  .toInt(),
              1);
}

// Another workstation saved the costs (车损成本 200) while this cost dialog was open: the dialog's
// save is refused and the first costs stay; loaded again, it shows them and saves.
TEST_F(SettlementDialogsDbTest, CostFromAStaleDialogIsRefused) {
    login(false);
    const QString costs = u"P_RepZulinInfoSave_Chengben"_s;
    ScriptedUi ui;
    TFrmCarChengben d;
    d.open(order, nullptr);
    QVariantList elsewhere(18);
    elsewhere[0] = order;
    elsewhere[2] = u"2026-12-01 09:00"_s;
    elsewhere[3] = u"F01"_s;
    elsewhere[8] = u"200"_s;
    elsewhere[14] = u"200"_s;
    elsewhere[17] = documents::server::ColumnsFingerprint(otherWorkstation(), order, documents::server::StageKeptColumns(costs));
    testsupport::callByPosition(otherWorkstation(), costs, elsewhere);

    d.CBYoufeiMoney->setText(u"50"_s);
    choose(d.CBMan, u"王会计"_s);
    ui.expectBox(u"系统提示"_s, u"单据已被其他用户修改，请重新打开"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(amount("CBCheshunMoney"), m("200"));
    EXPECT_FALSE(amount("CBYoufeiMoney"));

    d.reload();
    EXPECT_EQ(d.CBCheshunMoney->text(), u"200.00"_s);
    d.CBYoufeiMoney->setText(u"50"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(amount("CBSumMoney"), m("250"));
    EXPECT_TRUE(ui.allConsumed());
}

// Opened from the menu, a void order found by its number is refused at the save, as from its
// window; with nothing loaded the cost print is refused.
TEST_F(SettlementDialogsDbTest, MenuDialogsRefuseVoidOrderFoundByNumber) {
    login(false);
    rental::registerStageFeatures();
    auto& registry = core::FeatureRegistry::instance();
    for (const char16_t* key : {u"ShowHuanCarJiesuan", u"ShowTuiyajin", u"ShowCarChengben"})
        EXPECT_TRUE(registry.has(QString::fromUtf16(key)));
    EXPECT_TRUE(registry.hasDocument(u"ShowHuanCarJiesuan"_s));
    EXPECT_TRUE(registry.hasDocument(u"ShowTuiyajin"_s));

    exec(u"UPDATE CarRepInfo SET DanjuFlags = 12 WHERE FixNum = ?"_s, {order});
    ScriptedUi ui;
    TFrmCarChengben d;
    d.open(-1, nullptr);
    EXPECT_TRUE(d.CarCode->isEnabled());
    ui.expectBox(u"系统提示"_s, u"请选择租赁单后，才打印！"_s);
    d.BtnPrint->click();
    ui.expectBox(u"系统提示"_s, u"请选择租赁单后，才保存！"_s);
    EXPECT_FALSE(d.save());

    d.CarCode->setText(u"ZL-9999"_s);
    ui.expectBox(u"系统提示"_s, u"租赁单号“ZL-9999”不存在！"_s);
    d.BtnCX->click();
    ui.expectBox(u"系统提示"_s, u"请选择租赁单后，才保存！"_s);
    EXPECT_FALSE(d.save()) << "a number that matches nothing loads nothing";

    d.CarCode->setText(u"ZL-0001"_s);
    d.BtnCX->click();
    EXPECT_EQ(d.fixNum(), order);
    EXPECT_EQ(d.CarCPH->text(), u"粤A00001"_s);
    choose(d.CBMan, u"王会计"_s);
    d.CBGukaoMoney->setText(u"50"_s);
    ui.expectBox(u"系统提示"_s, u"单据已作废，不能操作！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_FALSE(amount("CBGukaoMoney"));
}

// Opened from the menu with order A looked up, a number typed over it names another order - not
// looked up, matching nothing, or of another kind: the save books nothing onto A (no receipt
// opens) and says why; looking the typed number up loads that order.
TEST_F(SettlementDialogsDbTest, MenuDialogsSaveOnlyTheOrderShown) {
    login(true);
    const qint64 other = receipttest::addRental(conn(), u"ZL-0002"_s, QString(), store);
    exec(u"UPDATE CarRepInfo SET FixType = 1 WHERE FixNum = ?"_s, {receipttest::addRental(conn(), u"YY-0001"_s, QString(), store)});
    ScriptedUi ui;
    TFrmHuanCarJiesuan d;
    d.open(-1, nullptr);
    d.CarCode->setText(u"ZL-0001"_s);
    d.BtnCX->click();
    ASSERT_EQ(d.fixNum(), order);
    fillReturn(d);
    d.BenciSkMoney->setText(u"500"_s);

    struct Case {
        const char16_t* number;
        bool lookUp;
    } cases[] = {{u"ZL-0002", false}, {u"ZL-9999", true}, {u"YY-0001", true}, {u"", false}};
    for (const Case& c : cases) {
        const QString number = QString::fromUtf16(c.number);
        d.CarCode->setText(number);
        if (c.lookUp) {
            ui.expectBox(u"系统提示"_s, u"租赁单号“%1”不存在！"_s.arg(number));
            d.BtnCX->click();
        }
        ui.expectBox(u"系统提示"_s, u"租赁单号“%1”不是当前显示的租赁单，请查询后再保存！"_s.arg(number));
        EXPECT_FALSE(d.save()) << number.toStdString();
    }
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    EXPECT_TRUE(scalar(u"SELECT HuanCarDate FROM CarRepInfo WHERE FixNum = ?"_s, {order}).isNull());
    EXPECT_EQ(amount("SumShoukMoney"), m("100"));

    d.CarCode->setText(u"ZL-0002"_s);
    ui.expectBox(u"询问"_s, u"是否放弃未保存的修改？"_s, QMessageBox::Yes); // the return typed on ZL-0001
    d.BtnCX->click();
    EXPECT_EQ(d.fixNum(), other);
}

// A store's first day on a new database: the settlement's money reaches the cash ledger without
// any switch being set, and a refusal whose list is empty says where its entries are made.
TEST_F(SettlementDialogsDbTest, SettlementMoneyGoesThroughTheReceiptIntoTheLedger) {
    loginAs(u"ADMIN"_s); // the switches as a new database has them
    ScriptedUi ui;
    TFrmHuanCarJiesuan d;
    d.open(order, nullptr);
    fillReturn(d);
    d.BenciSkMoney->setText(u"100"_s);
    payInCash(ui, {});
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo WHERE FixNum = ?"_s, {order}).toString(), u"租赁结算收款"_s);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT CashMoney FROM FinSyInfo WHERE FixNum = ?"_s, {order})), m("100"));
}

TEST_F(SettlementDialogsDbTest, AnEmptyStaffListSaysWhereItsPeopleAreAdded) {
    // Nobody is marked as finance staff: the settlement's list is empty.
    exec(u"UPDATE DepartPeson SET UserClass = 2"_s);
    loginAs(u"ADMIN"_s);
    ScriptedUi ui;
    TFrmHuanCarJiesuan d;
    d.open(order, nullptr);
    ASSERT_EQ(d.JiesuanMan->count(), 0);
    choose(d.HuanCarMan, u"王会计"_s);
    d.HuanCarDate->setText(u"2026-12-01 09:30"_s);
    d.BenciSkMoney->setText(u"100"_s);
    ui.expectBox(u"系统提示"_s,
                 u"请在 企业管理-人员信息 中添加结算人员（此处只列出人员类别为“财务人员”的在职人员）"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
}

TEST_F(SettlementDialogsDbTest, AReceiptWithoutAnyCashAccountSaysWhereAccountsAreMade) {
    exec(u"DELETE FROM CanshuInit"_s);
    loginAs(u"ADMIN"_s);
    ScriptedUi ui;
    TFrmHuanCarJiesuan d;
    d.open(order, nullptr);
    fillReturn(d);
    d.BenciSkMoney->setText(u"100"_s);
    ui.expectDialog(u"TFrmFinSyInfo"_s, [](QDialog& dialog) {
        auto& f = static_cast<finance::TFrmFinSyInfo&>(dialog);
        f.CashMoney->setText(f.SumMoneys->text());
        f.btnSave->click();
        f.btnClose->click();
        return dialog.result();
    });
    ui.expectBox(u"系统提示"_s, u"请在 基础设置-现金银行 中添加现金账户"_s);
    ui.expectBox(u"询问"_s, u"是否放弃未保存的修改？"_s, QMessageBox::Yes); // the cash amount typed
    ui.expectBox(u"系统提示"_s, u"收款取消，如需要操作请重新保存！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
}

// The dialog names what its figures rest on: an extension saved elsewhere while it was open
// refuses the save, and once loaded again it saves. A payback with nothing overpaid is refused
// before.
TEST_F(SettlementDialogsDbTest, SettlementFromAStaleWindowIsRefused) {
    login(false);
    ScriptedUi ui;
    TFrmHuanCarJiesuan d;
    d.open(order, nullptr);
    fillReturn(d);
    d.BenciSkMoney->setText(u"-100"_s);
    ui.expectBox(u"系统提示"_s, u"没有多收款，不能退多收款！"_s);
    EXPECT_FALSE(d.save());

    d.BenciSkMoney->setText(u"100"_s);
    exec(u"UPDATE CarRepInfo SET XuzuEndDate = '2026-12-03 10:00:00', ZujinXZMoneys = 400 WHERE FixNum = ?"_s, {order});
    ui.expectBox(u"系统提示"_s, u"单据已被其他用户修改，请重新打开"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(amount("SumShoukMoney"), m("100"));
    EXPECT_TRUE(scalar(u"SELECT HuanCarDate FROM CarRepInfo WHERE FixNum = ?"_s, {order}).isNull());

    d.reload();
    fillReturn(d);
    d.BenciSkMoney->setText(u"100"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(amount("SumShoukMoney"), m("200"));
}

// The return and the money typed in the settlement are not thrown away without a question.
TEST_F(SettlementDialogsDbTest, SettlementAsksBeforeDiscardingInput) {
    login(false);
    ScriptedUi ui;
    TFrmHuanCarJiesuan d;
    d.open(order, nullptr);
    stagetest::expectStageAsksBeforeDiscarding(
        ui, d,
        [&] {
            fillReturn(d);
            d.HuanCarLichen->setText(u"12000"_s);
        },
        [&] {
            ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
            EXPECT_TRUE(d.save());
        });
}

// Before the return is recorded there is no settlement total yet: the amount owed is the rent due
// so far less what was collected, not minus the collection. The return then sets the total.
TEST_F(SettlementDialogsDbTest, SettlementOpensOwingTheRentDueSoFar) {
    exec(u"UPDATE CarRepInfo SET ZujinSJMoneys = NULL, SumMoneys = NULL, SumQKMoney = -100 WHERE FixNum = ?"_s, {order});
    login(false);
    TFrmHuanCarJiesuan d;
    d.open(order, nullptr);
    EXPECT_TRUE(d.SumMoneys->text().isEmpty());
    EXPECT_EQ(d.SumQKMoney->text(), u"500.00"_s);
    d.HuanCarDate->setText(u"2026-11-30 10:00"_s);
    EXPECT_EQ(d.SumMoneys->text(), u"400.00"_s);
    EXPECT_EQ(d.SumQKMoney->text(), u"300.00"_s);
}

// A deposit collected on the reservation the order took up and not yet moved into the rent is
// named before the settlement is saved; No saves nothing, Yes goes on. Once moved, no question.
TEST_F(SettlementDialogsDbTest, SettlementWarnsOfAnUnmovedReservationDeposit) {
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, DepartID, DanjuFlags, YajinMoneys, SyYajinMoney) "
         "VALUES (1, 'YY-1', ?, 8 | 64, 500, 500)"_s,
         {store});
    exec(u"UPDATE CarRepInfo SET YdCarCode = 'YY-1' WHERE FixNum = ?"_s, {order});
    login(false);
    ScriptedUi ui;
    TFrmHuanCarJiesuan d;
    d.open(order, nullptr);
    fillReturn(d);
    const QString question = u"预约单YY-1的定金500.00元尚未转为租金，是否继续结算？"_s;
    ui.expectBox(u"询问"_s, question, QMessageBox::No);
    EXPECT_FALSE(d.save());
    EXPECT_TRUE(scalar(u"SELECT HuanCarDate FROM CarRepInfo WHERE FixNum = ?"_s, {order}).isNull());
    ui.expectBox(u"询问"_s, question, QMessageBox::Yes);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_FALSE(scalar(u"SELECT HuanCarDate FROM CarRepInfo WHERE FixNum = ?"_s, {order}).isNull());

    exec(u"UPDATE CarRepInfo SET CBDate = '2026-12-01 09:00:00' WHERE CarCode = 'YY-1'"_s);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
}
