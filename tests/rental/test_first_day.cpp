// A store's first day on a new database: the settlement's money reaches the cash ledger without
// any switch being set, and a refusal whose list is empty says where its entries are made.

#include "StageTestSupport.h"

#include "rental/UntHuanCarJiesuan.h"

using namespace Qt::StringLiterals;
using namespace stagetest;
using testsupport::ScriptedUi;

namespace {

class FirstDayDbTest : public SettlementDbTest {
protected:
    void SetUp() override {
        SettlementDbTest::SetUp();
        order = receipttest::addRental(conn(), u"ZL-0001"_s, QString(), store);
        exec(u"UPDATE CarRepInfo SET CarCPH = '粤A00001', QixianType = '按天短租', CarBeginDate = '2026-11-28 10:00:00', "
             "CarEndDate = '2026-12-01 10:00:00', CarDayPrice = 200, ZujinMoneys = 600, ZujinSJMoneys = 600, "
             "SumMoneys = 600, SumShoukMoney = 100, SumQKMoney = 500, YajinMoneys = 3000, SyYajinMoney = 3000, "
             "DanjuFlags = 8 WHERE FixNum = ?"_s,
             {order});
        loginAs(u"ADMIN"_s); // the switches as a new database has them
    }

    qint64 order = 0;
};

TEST_F(FirstDayDbTest, SettlementMoneyGoesThroughTheReceiptIntoTheLedger) {
    ScriptedUi ui;
    rental::TFrmHuanCarJiesuan d;
    d.open(order, nullptr);
    fillReturn(d);
    d.BenciSkMoney->setText(u"100"_s);
    payInCash(ui, cash);
    ui.expectBox(u"系统提示"_s, u"保存成功！"_s);
    EXPECT_TRUE(d.save());
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo WHERE FixNum = ?"_s, {order}).toString(), u"租赁结算收款"_s);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT CashMoney FROM FinSyInfo WHERE FixNum = ?"_s, {order})), m("100"));
}

TEST_F(FirstDayDbTest, AnEmptyStaffListSaysWhereItsPeopleAreAdded) {
    // Nobody is marked as finance staff: the settlement's list is empty.
    exec(u"UPDATE DepartPeson SET UserClass = 2"_s);
    ScriptedUi ui;
    rental::TFrmHuanCarJiesuan d;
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

TEST_F(FirstDayDbTest, AReceiptWithoutAnyCashAccountSaysWhereAccountsAreMade) {
    exec(u"DELETE FROM CanshuInit"_s);
    ScriptedUi ui;
    rental::TFrmHuanCarJiesuan d;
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
    ui.expectBox(u"系统提示"_s, u"收款取消，如需要操作请重新保存！"_s);
    EXPECT_FALSE(d.save());
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 0);
}

} // namespace
