// The stage dialogs of a long-term order (settlement, deposit refund, rescue, cost) as the desk
// drives them: what they show and work out, what they book and refuse, what they print, and the
// look-up among the long-term orders.

#include "documents/StageTestSupport.h"
#include "finance/ReceiptTestData.h"
#include "support/AppTest.h"

#include "app/Registration.h"
#include "core/base/Rights.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "documents/OrderMoney.h"
#include "finance/ReceiptWriter.h"
#include "documents/StageFields.h"
#include "longterm/Features.h"
#include "longterm/LongTerm.h"
#include "longterm/LongTermPrint.h"
#include "longterm/StageKinds.h"
#include "longterm/UntChangzuChengben.h"
#include "longterm/UntChangzuJiesuan.h"
#include "longterm/UntChangzuTuiyajin.h"
#include "longterm/UntCzJiuyuan.h"
#include "platform/report/ReportPrint.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using longterm::TFrmChangzuChengben;
using longterm::TFrmChangzuJiesuan;
using longterm::TFrmChangzuTuiyajin;
using longterm::TFrmCzJiuyuan;
using stagetest::choose;
using stagetest::fillReturn;
using testsupport::ScriptedUi;

namespace {

const QString kTitle = u"系统提示"_s;

} // namespace

class ChangzuStagesDbTest : public stagetest::SettlementDbTest {
protected:
    void SetUp() override {
        SettlementDbTest::SetUp();
        // A long-term order of three months: rent 3000, damage 200 less a discount of 100, 1000
        // collected; a deposit of 5000 taken, 1000 of it refunded.
        order = addOrder(u"CZ-0001"_s,
                         u"ZujinMoneys = 3000, CheshunMoney = 200, ZhekouMoney = 100, SumMoneys = 3100, "
                         "SumShoukMoney = 1000, SumQKMoney = 2100, YajinMoneys = 5000, YTYajinMoney = 1000, "
                         "SyYajinMoney = 4000, DanjuFlags = 8"_s);
    }
    void TearDown() override {
        platform::report::setPrintHook({});
        SettlementDbTest::TearDown();
    }

    // A long-term order of the store on 粤A00001, from 2026-09-01 08:00 for three months, 包月.
    qint64 addOrder(const QString& number, const QString& columns = {}) {
        const qint64 id = receipttest::addRental(conn(), number, QString(), store);
        exec(u"UPDATE CarRepInfo SET FixType = 2, CarCPH = '粤A00001', CarName = '秦EV', QixianType = '包年', "
             "CarBeginDate = '2026-09-01 08:00:00', CarEndDate = '2026-12-01 08:00:00' WHERE FixNum = ?"_s,
             {id});
        if (!columns.isEmpty())
            exec(u"UPDATE CarRepInfo SET "_s + columns + u" WHERE FixNum = ?"_s, {id});
        return id;
    }

    std::optional<Money> amount(const char* column, qint64 id = 0) {
        return stagetest::storedAmount(conn(), id ? id : order, column);
    }
    QVariant column(const QString& name) {
        return scalar(u"SELECT "_s + name + u" FROM CarRepInfo WHERE FixNum = ?"_s, {order});
    }
    QString when(const QString& name) {
        const QDateTime t = db::dateTimeFromDb(column(name));
        return t.isValid() ? t.toString(u"yyyy-MM-dd hh:mm"_s) : QString();
    }
    // Prints are let through; the sheets printed, by their log's menu text.
    QStringList printedSheets() {
        QStringList sheets;
        db::Query q(conn(), u"SELECT c_menu FROM z_sys_log WHERE c_remarks = '打印单号:CZ-0001' ORDER BY 1"_s);
        q.exec();
        while (q.next())
            sheets << q.text(0);
        return sheets;
    }
    void letPrintsThrough() {
        app::registerRental();
        platform::report::setPrintHook([](const platform::report::ReportDocument&, platform::report::PrintMode) {
            return platform::report::PrintOutcome::Printed;
        });
    }

    qint64 order = 0;
};

// The totals follow every charge, the driver fee too; this time's net is the collection less the
// refund; the deposit remaining and the days used are worked out on loading.
TEST_F(ChangzuStagesDbTest, SettlementAmountsFollowEveryCharge) {
    login(false);
    TFrmChangzuJiesuan d;
    d.open(order, nullptr);
    EXPECT_EQ(d.windowTitle(), u"长租结算"_s);
    EXPECT_EQ(d.QixianType->currentText(), u"包年"_s);
    EXPECT_EQ(d.SumMoneys->text(), u"3100.00"_s);
    EXPECT_EQ(d.SumQKMoney->text(), u"2100.00"_s);
    EXPECT_EQ(d.SyYajinMoney->text(), u"4000.00"_s);
    EXPECT_TRUE(d.Sumday->text().isEmpty());
    EXPECT_FALSE(d.CarCode->isEnabled()) << "opened on an order";

    d.DaijiaMoney->setText(u"150"_s);
    EXPECT_EQ(d.SumMoneys->text(), u"3250.00"_s) << "the driver fee changes the total at once";
    EXPECT_EQ(d.SumQKMoney->text(), u"2250.00"_s);
    d.ZhekouMoney->setText(u"3350"_s);
    EXPECT_TRUE(d.SumMoneys->text().isEmpty()) << "zero shows empty";
    EXPECT_EQ(d.SumQKMoney->text(), u"-1000.00"_s);

    d.HuanCarDate->setText(u"2026-12-01 10:00"_s);
    EXPECT_EQ(d.Sumday->text(), u"92"_s);
    d.BenciSkMoney->setText(u"500"_s);
    d.BenciTuiyajin->setText(u"2000"_s);
    EXPECT_EQ(d.BenciShishou->text(), u"-1500.00"_s);
}

// Switch 8 on: 500 collected and 2000 refunded open the receipt with -1500 fixed; cancelled, it
// writes nothing and the amounts stay; saved, the receipt (long-term ledger) and the settlement
// are written together, the totals are the stored ones plus this time, and the dialog shows
// them with this time emptied.
TEST_F(ChangzuStagesDbTest, SettlementReceiptUnderSwitch8) {
    login(true);
    ScriptedUi ui;
    TFrmChangzuJiesuan d;
    d.open(order, nullptr);
    fillReturn(d);
    d.BenciSkMoney->setText(u"500"_s);
    d.BenciTuiyajin->setText(u"2000"_s);

    stagetest::closeReceipt(ui);
    ui.expectBox(kTitle, u"收款取消，如需要操作请重新保存！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    EXPECT_TRUE(column(u"HuanCarDate"_s).isNull());
    EXPECT_EQ(amount("YTYajinMoney"), m("1000"));
    EXPECT_EQ(d.BenciTuiyajin->text(), u"2000"_s);

    stagetest::payStageInCash(ui, cash, [](finance::TFrmFinSyInfo& f) {
        EXPECT_EQ(f.SumMoneys->money(), m("-1500"));
        EXPECT_TRUE(f.SumMoneys->isReadOnly());
    });
    ui.expectBox(kTitle, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    // The collection and the refund, each as what it is, adding up to the net.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE SyType = -2"_s).toInt(), 2);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SumMoneys FROM FinSyInfo WHERE ComeNote = '长租结算收款'"_s)), m("500"));
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SumMoneys FROM FinSyInfo WHERE ComeNote = '长租退押金'"_s)), m("-2000"));
    EXPECT_EQ(amount("SumShoukMoney"), m("1500"));
    EXPECT_EQ(amount("SumQKMoney"), m("1600"));
    EXPECT_EQ(amount("YTYajinMoney"), m("3000"));
    EXPECT_EQ(amount("SyYajinMoney"), m("2000"));
    EXPECT_EQ(when(u"JiesuanDate"_s), u"2026-12-01 09:40"_s);
    EXPECT_TRUE(d.BenciSkMoney->text().isEmpty());
    EXPECT_TRUE(d.BenciTuiyajin->text().isEmpty());
    EXPECT_EQ(d.SumShoukMoney->text(), u"1500.00"_s) << "reloaded";
    EXPECT_EQ(d.SyYajinMoney->text(), u"2000.00"_s);

    // Saved again with nothing this time: no receipt, nothing booked twice.
    ui.expectBox(kTitle, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 2);
    EXPECT_EQ(amount("SumShoukMoney"), m("1500"));
}

// Rent collected at another workstation while the settlement is open: the amount owed it shows
// is stale, so the save is refused and the operator's input stays for him to reopen.
TEST_F(ChangzuStagesDbTest, SettlementAfterCollectionElsewhereIsRefused) {
    login(false);
    ScriptedUi ui;
    TFrmChangzuJiesuan d;
    d.open(order, nullptr);
    fillReturn(d);
    d.BenciSkMoney->setText(u"2100"_s);
    finance::WriteReceipt(otherWorkstation(),
                          receipttest::documentReceipt(finance::SyKindLongTerm, order, m("500"), u"长租收款"_s),
                          documents::RentCollection({order, *documents::LoadOwedFigures(otherWorkstation(), order),
                                                  u"ADMIN"_s, u"PC2"_s}));

    ui.expectBox(kTitle, u"单据已被其他用户修改，请重新打开"_s);
    EXPECT_FALSE(d.save());
    EXPECT_TRUE(column(u"HuanCarDate"_s).isNull());
    EXPECT_EQ(amount("SumShoukMoney"), m("1500"));
    EXPECT_EQ(d.BenciSkMoney->text(), u"2100"_s);
}

// Switch 8 off: no receipt dialog whatever the amounts. A return alone (nothing collected, no
// deposit refunded before) saves without settlement data and cannot be printed; after a refund
// the settlement data is required; 2100 collected settles the amount owed.
TEST_F(ChangzuStagesDbTest, SettlementReturnOnlyChecksAndPrint) {
    exec(u"UPDATE CarRepInfo SET YTYajinMoney = NULL, SyYajinMoney = 5000 WHERE FixNum = ?"_s, {order});
    login(false);
    letPrintsThrough();
    ScriptedUi ui;
    TFrmChangzuJiesuan d;
    d.open(order, nullptr);
    d.HuanCarMan->setCurrentIndex(-1);
    d.HuanCarMan->setEditText(QString());
    ui.expectBox(kTitle, u"请选择还车办理人！"_s);
    EXPECT_FALSE(d.save());
    choose(d.HuanCarMan, u"王会计"_s);
    ui.expectBox(kTitle, u"请输入还车日期！"_s);
    EXPECT_FALSE(d.save());

    d.HuanCarDate->setText(u"2026-12-01 09:30"_s);
    d.JiesuanMan->setCurrentIndex(-1);
    d.JiesuanMan->setEditText(QString());
    ui.expectBox(kTitle, u"还车信息已保存，尚未结算！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(when(u"HuanCarDate"_s), u"2026-12-01 09:30"_s);
    EXPECT_TRUE(column(u"JiesuanDate"_s).isNull());
    ui.expectBox(kTitle, u"未结算，不能打印！"_s);
    d.BtnPrint->click();
    EXPECT_TRUE(printedSheets().isEmpty());

    // The same return on an order that had a deposit refund asks who settled it.
    exec(u"UPDATE CarRepInfo SET YTYajinMoney = 1000, SyYajinMoney = 4000 WHERE FixNum = ?"_s, {order});
    d.reload();
    EXPECT_EQ(d.JiesuanDate->text(), u"2026-12-01 09:45"_s) << "a settlement is dated by the server";
    d.JiesuanMan->setCurrentIndex(-1);
    d.JiesuanMan->setEditText(QString());
    ui.expectBox(kTitle, u"请选择结算人员！"_s);
    EXPECT_FALSE(d.save());
    choose(d.JiesuanMan, u"王会计"_s);
    d.JiesuanDate->clearValue();
    ui.expectBox(kTitle, u"请输入结算日期！"_s);
    EXPECT_FALSE(d.save());

    d.JiesuanDate->setText(u"2026-12-01 09:40"_s);
    d.BenciSkMoney->setText(u"2100"_s);
    ui.expectBox(kTitle, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
    EXPECT_EQ(amount("SumShoukMoney"), m("3100"));
    EXPECT_EQ(amount("SumQKMoney"), m("0"));
    EXPECT_TRUE(d.SumQKMoney->text().isEmpty());
    d.BtnPrint->click();
    EXPECT_EQ(printedSheets(), QStringList{u"长租结算单"_s});
}

// A settlement window left open after its save settled the order: the charges and the discount
// no longer take typing, and a 过路费 slipped in anyway leaves the receivable as settled.
TEST_F(ChangzuStagesDbTest, SettledOrderKeepsItsChargesInAnOpenWindow) {
    login(false);
    ScriptedUi ui;
    TFrmChangzuJiesuan d;
    d.open(order, nullptr);
    EXPECT_FALSE(d.GoLuMoney->isReadOnly()) << "not settled yet";
    choose(d.HuanCarMan, u"王会计"_s);
    d.HuanCarDate->setText(u"2026-12-01 09:30"_s);
    choose(d.JiesuanMan, u"王会计"_s);
    d.BenciSkMoney->setText(u"2100"_s);
    ui.expectBox(kTitle, u"保存成功！"_s);
    ASSERT_TRUE(d.save());
    ASSERT_EQ(amount("SumMoneys"), m("3100"));

    for (core::TMoneyEdit* edit : {d.DaijiaMoney, d.CheshunMoney, d.GoLuMoney, d.OnterMoney, d.ZhekouMoney})
        EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
    QTest::keyClicks(d.GoLuMoney, u"500"_s);
    EXPECT_TRUE(d.GoLuMoney->text().isEmpty());
    d.GoLuMoney->setText(u"500"_s); // as a window that did not lock would send it
    ui.expectBox(kTitle, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(amount("SumMoneys"), m("3100"));
    EXPECT_EQ(amount("GoLuMoney").value_or(Money()), Money());
    EXPECT_EQ(d.SumMoneys->text(), u"3100.00"_s);
}

// 结算日期 is the form's last row: a return alone leaves it empty; once money is collected the
// save settles and it shows the server's time, and a time the operator typed stays.
TEST_F(ChangzuStagesDbTest, SettlementDateShowsOnceTheSaveSettles) {
    exec(u"UPDATE CarRepInfo SET YTYajinMoney = NULL, SyYajinMoney = 5000 WHERE FixNum = ?"_s, {order});
    login(false);
    TFrmChangzuJiesuan d;
    d.open(order, nullptr);
    EXPECT_FALSE(d.JiesuanDate->hasValue());
    d.BenciTuiyajin->setText(u"100"_s);
    EXPECT_FALSE(d.JiesuanDate->hasValue()) << "a refund alone does not settle a long-term order";
    d.BenciSkMoney->setText(u"500"_s);
    EXPECT_EQ(d.JiesuanDate->text(), u"2026-12-01 09:45"_s);
    d.JiesuanDate->setText(u"2026-12-01 09:40"_s);
    d.BenciSkMoney->setText(u"600"_s);
    EXPECT_EQ(d.JiesuanDate->text(), u"2026-12-01 09:40"_s);
}

// The refund: a deposit never taken is refused before any receipt; 4000 of 5000 less 1000
// refunded opens the receipt with -4000 fixed and leaves nothing remaining; the dialog shows
// the stored totals again; printing waits for a refund.
TEST_F(ChangzuStagesDbTest, DepositRefund) {
    login(true);
    letPrintsThrough();
    ScriptedUi ui;
    TFrmChangzuTuiyajin d;
    d.open(order, nullptr);
    EXPECT_EQ(d.windowTitle(), u"退还押金"_s);
    EXPECT_EQ(d.SyYajinMoney->text(), u"4000.00"_s);
    EXPECT_EQ(d.TuiyaMan->currentText(), QString()) << "ADMIN is no staff member";
    ui.expectBox(kTitle, u"未退押金，不能打印！"_s);
    d.BtnPrint->click();

    exec(u"UPDATE CarRepInfo SET DanjuFlags = 0 WHERE FixNum = ?"_s, {order});
    choose(d.TuiyaMan, u"王会计"_s);
    d.TuiyaDate->setText(u"2026-12-01"_s);
    d.BenciTuiyajin->setText(u"4000"_s);
    ui.expectBox(kTitle, u"未收取押金，不能退押金操作！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);

    exec(u"UPDATE CarRepInfo SET DanjuFlags = 8 WHERE FixNum = ?"_s, {order});
    stagetest::payStageInCash(ui, cash, [](finance::TFrmFinSyInfo& f) { EXPECT_EQ(f.SumMoneys->money(), m("-4000")); });
    ui.expectBox(kTitle, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo"_s).toString(), u"长租退押金"_s);
    EXPECT_EQ(scalar(u"SELECT SyType FROM FinSyInfo"_s).toInt(), -2);
    EXPECT_EQ(amount("YTYajinMoney"), m("5000"));
    EXPECT_EQ(amount("SyYajinMoney"), m("0"));
    EXPECT_EQ(column(u"TuiyaMan"_s).toString(), u"F01"_s);
    EXPECT_EQ(d.YTYajinMoney->text(), u"5000.00"_s) << "reloaded";
    EXPECT_TRUE(d.SyYajinMoney->text().isEmpty());
    EXPECT_TRUE(d.BenciTuiyajin->text().isEmpty());
    EXPECT_FALSE(d.YajinInfo->text().isEmpty()) << "the refund is in the long-term ledger's deposit summary";

    d.BtnPrint->click();
    EXPECT_EQ(printedSheets(), QStringList{u"长租退押金单"_s});
}

// The rescue of an order without one shows the server's time and the operator; its checks speak
// of the long-term dialog's words; saved, it prints its sheet.
TEST_F(ChangzuStagesDbTest, RescueDefaultsChecksAndPrint) {
    addOperator(u"0001"_s, u"张三"_s, store, {core::rightFlagId(core::QxChangzuJiuyuan)});
    loginAs(u"0001"_s);
    letPrintsThrough();
    ScriptedUi ui;
    TFrmCzJiuyuan d;
    d.open(order, nullptr);
    EXPECT_EQ(d.windowTitle(), u"长租救援"_s);
    EXPECT_EQ(d.JiuyuanDate->text(), u"2026-12-01 09:45"_s);
    EXPECT_EQ(d.JiuyuanMan->currentText(), u"张三"_s);
    EXPECT_EQ(d.QixianType->currentText(), u"包年"_s);
    d.JiuyuanBeginDate->setText(u"2026-11-20 08:00"_s);
    d.JiuyuanEndDate->setText(u"2026-11-20 11:00"_s);
    ui.expectBox(kTitle, u"请输入救援救援原因！"_s);
    EXPECT_FALSE(d.save());
    d.JiuyuanYuanyin->setText(u"爆胎"_s);
    d.JiuyuanMoneys->setText(u"80"_s);
    ui.expectBox(kTitle, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(when(u"JiuyuanDate"_s), u"2026-12-01 09:45"_s);
    EXPECT_EQ(column(u"JiuyuanMan"_s).toString(), u"0001"_s);
    EXPECT_EQ(amount("JiuyuanMoneys"), m("80"));
    EXPECT_EQ(amount("SumMoneys"), m("3180")) << "the receivable counts the rescue at once";
    EXPECT_EQ(amount("SumQKMoney"), m("2180"));
    d.BtnPrint->click();
    EXPECT_EQ(printedSheets(), QStringList{u"长租救援单"_s});

    // The rescue fee is a charge of the settlement.
    TFrmChangzuJiesuan settlement;
    settlement.open(order, nullptr);
    EXPECT_EQ(settlement.SumMoneys->text(), u"3180.00"_s);
}

// The cost: items of 300 and 200 make 500.00; the date is the operator's to enter; saved and
// printed.
TEST_F(ChangzuStagesDbTest, CostTotal) {
    login(false);
    letPrintsThrough();
    ScriptedUi ui;
    TFrmChangzuChengben d;
    d.open(order, nullptr);
    EXPECT_EQ(d.windowTitle(), u"长租成本"_s);
    d.CBGukaoMoney->setText(u"300"_s);
    d.CBYewuMoney->setText(u"200"_s);
    EXPECT_EQ(d.CBSumMoney->text(), u"500.00"_s);
    choose(d.CBMan, u"王会计"_s);
    EXPECT_TRUE(d.CBDate->text().isEmpty()) << "no cost date stored, none proposed";
    ui.expectBox(kTitle, u"请输入核算日期！"_s);
    EXPECT_FALSE(d.save());
    d.CBDate->setText(u"2026-12-01 09:00"_s);
    ui.expectBox(kTitle, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(amount("CBSumMoney"), m("500"));
    d.BtnPrint->click();
    EXPECT_EQ(printedSheets(), QStringList{u"长租成本单"_s});
}

// Every dialog refuses a void or sealed order and an operator without its right, whichever way
// it was opened; nothing is written.
TEST_F(ChangzuStagesDbTest, SavesPassTheStateGate) {
    addOperator(u"0001"_s, u"张三"_s, store,
                {core::rightFlagId(core::QxChangzuJiesuan), core::rightFlagId(core::QxChangzuTuiyajin),
                 core::rightFlagId(core::QxChangzuJiuyuan)});
    addOperator(u"0002"_s, u"李四"_s, store);
    setSwitch(8, 0);
    ScriptedUi ui;
    const auto attempt = [&](const QString& expected) {
        TFrmChangzuJiesuan settlement;
        settlement.open(order, nullptr);
        fillReturn(settlement);
        ui.expectBox(kTitle, expected);
        EXPECT_FALSE(settlement.save()) << expected.toStdString();
        TFrmChangzuTuiyajin refund;
        refund.open(order, nullptr);
        choose(refund.TuiyaMan, u"王会计"_s);
        refund.TuiyaDate->setText(u"2026-12-01"_s);
        refund.BenciTuiyajin->setText(u"100"_s);
        ui.expectBox(kTitle, expected);
        EXPECT_FALSE(refund.save()) << expected.toStdString();
        TFrmCzJiuyuan rescue;
        rescue.open(order, nullptr);
        rescue.JiuyuanBeginDate->setText(u"2026-11-20 08:00"_s);
        rescue.JiuyuanEndDate->setText(u"2026-11-20 11:00"_s);
        rescue.JiuyuanYuanyin->setText(u"爆胎"_s);
        ui.expectBox(kTitle, expected);
        EXPECT_FALSE(rescue.save()) << expected.toStdString();
    };
    loginAs(u"0001"_s);
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 8 | 4 WHERE FixNum = ?"_s, {order});
    attempt(u"单据已作废，不能操作！"_s);
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 8 | 64 WHERE FixNum = ?"_s, {order});
    attempt(u"已经封单不能在修改！"_s);
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 8 WHERE FixNum = ?"_s, {order});
    loginAs(u"0002"_s);
    attempt(u"你没有权限操作此功能！"_s);

    TFrmChangzuChengben cost;
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 8 | 64 WHERE FixNum = ?"_s, {order});
    cost.open(order, nullptr);
    choose(cost.CBMan, u"王会计"_s);
    cost.CBDate->setText(u"2026-12-01 09:00"_s);
    ui.expectBox(kTitle, u"已经封单不能在修改！"_s);
    EXPECT_FALSE(cost.save());

    EXPECT_TRUE(column(u"HuanCarDate"_s).isNull());
    EXPECT_TRUE(column(u"JiuyuanDate"_s).isNull());
    EXPECT_TRUE(column(u"CBDate"_s).isNull());
    EXPECT_EQ(amount("YTYajinMoney"), m("1000"));
}

// Opened from the menu, a dialog looks numbers up with its kind's finder and picker (the long-term
// ones, here stood in for) and loads only what the finder accepts.
TEST_F(ChangzuStagesDbTest, MenuLookUpUsesTheKindsFinderAndPicker) {
    login(false);
    longterm::registerStageFeatures();
    auto& registry = core::FeatureRegistry::instance();
    for (const char16_t* key : {u"ShowChangzuJiesuan", u"ShowChangzuTuiyajin", u"ShowChangzuChengben"})
        EXPECT_TRUE(registry.has(QString::fromUtf16(key)));

    const qint64 other = addOrder(u"CZ-0002"_s);
    QStringList asked;
    QList<int> modes;
    documents::StageKind kind = longterm::LongTermStageKind(u"长租救援"_s, u"进入救援 单号："_s, u"退出救援单号："_s,
                                                         longterm::kPrintRescue, std::nullopt, longterm::ChangZuPickAny);
    kind.finder = [&](const QString& number) {
        asked << number;
        return number == u"CZ-0002"_s ? other : qint64(-1);
    };
    kind.picker = [&](int mode) {
        modes << mode;
        return u"CZ-0002"_s;
    };
    documents::TFrmJiuyuan d({kind, documents::TermBillingModes(), u"请输入救援救援原因！"_s});
    d.open(-1, nullptr);
    ASSERT_TRUE(d.CarCode->isEnabled());
    d.CarCode->setText(u"CZ-0001"_s);
    ScriptedUi ui;
    ui.expectBox(kTitle, u"租赁单号“CZ-0001”不存在！"_s);
    d.BtnCX->click();
    EXPECT_EQ(d.fixNum(), -1) << "the finder refused it";
    d.BtnPick->click();
    EXPECT_EQ(modes, QList<int>{longterm::ChangZuPickAny});
    EXPECT_EQ(asked, (QStringList{u"CZ-0001"_s, u"CZ-0002"_s}));
    EXPECT_EQ(d.fixNum(), other);
    EXPECT_EQ(d.CarCPH->text(), u"粤A00001"_s);

    // A number typed over the order shown and not looked up: the rescue is saved on neither.
    d.CarCode->setText(u"CZ-0001"_s);
    d.JiuyuanBeginDate->setText(u"2026-11-20 08:00"_s);
    d.JiuyuanEndDate->setText(u"2026-11-20 11:00"_s);
    d.JiuyuanYuanyin->setText(u"爆胎"_s);
    ui.expectBox(kTitle, u"租赁单号“CZ-0001”不是当前显示的租赁单，请查询后再保存！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE JiuyuanYuanyin IS NOT NULL"_s).toInt(), 0);

    // The long-term dialogs come with the long-term finder (a stub until the query list exists).
    TFrmChangzuJiesuan settlement;
    settlement.open(-1, nullptr);
    settlement.CarCode->setText(u"CZ-0001"_s);
    settlement.BtnCX->click();
    EXPECT_EQ(settlement.fixNum(), longterm::FindChangZuByCode(u"CZ-0001"_s) > 0 ? order : -1);
}
