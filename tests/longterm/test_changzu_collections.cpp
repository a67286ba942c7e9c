// Money taken on a long-term order from its window: rent with the next agreed collection date,
// the deposit, and a term collected month by month against the ledger.

#include "ChangzuTestSupport.h"

using namespace changzutest;
using longterm::TFrmChangZu;
using testsupport::ScriptedUi;

// A collection replaces the last one (a change row names the previous amount), adds to the
// collected total, and sets the agreed date typed with it or clears it; amounts changed but not
// saved are refused first.
TEST_F(ChangzuWindowDbTest, RentCollectionSetsTheNextDate) {
    ScriptedUi ui;
    auto* w = longterm::OpenChangZu(-1);
    const qint64 id = saveOrder(ui, *w);
    exec(u"UPDATE CarRepInfo SET SumMoneys = 3000, SumShoukMoney = 500, LastShouMoney = 500, "
         "NextSKDate = '2026-12-05 00:00:00' WHERE FixNum = ?"_s,
         {id});
    payInCash(ui, u"1000"_s, u"2027-01-01"_s);
    w->btnShouyin->click();
    EXPECT_EQ(Money::fromDb(column(id, "SumShoukMoney")), m("1500"));
    EXPECT_EQ(Money::fromDb(column(id, "LastShouMoney")), m("1000"));
    EXPECT_EQ(Money::fromDb(column(id, "SumQKMoney")), m("1500"));
    EXPECT_EQ(column(id, "NextSKDate").toDateTime().date(), QDate(2027, 1, 1));
    EXPECT_EQ(scalar(u"SELECT Notes FROM CarRepInfo_Change WHERE FixNum = ?"_s, {id}).toString(), u"上次收款金额：500"_s);
    EXPECT_EQ(scalar(u"SELECT SyType FROM FinSyInfo"_s).toInt(), -2);
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo"_s).toString(), u"长租收款"_s);
    EXPECT_EQ(w->LabelMoneys->text(), u"押金未收、其他应收3000.00元<已收1500.00元、欠款1500.00元>"_s);

    payInCash(ui, u"200"_s);
    w->btnShouyin->click();
    EXPECT_TRUE(column(id, "NextSKDate").isNull()) << "no date typed with this collection";

    w->ZujinMoneys->setText(u"3100"_s);
    ui.expectBox(u"系统提示"_s, u"应收租金金额不符，请重新保存后再收取！"_s);
    w->btnShouyin->click();
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 2);
}

// The deposit is taken once; a zero deposit opens nothing; there is nothing to refund before it
// is taken.
TEST_F(ChangzuWindowDbTest, DepositTakenOnce) {
    ScriptedUi ui;
    auto* w = longterm::OpenChangZu(-1);
    const qint64 id = saveOrder(ui, *w);
    ui.expectBox(u"系统提示"_s, u"未收取押金，不能退押金操作！"_s);
    w->btnTuiyajin->click();

    payInCash(ui, QString());
    w->btnYayin->click();
    EXPECT_EQ(column(id, "DanjuFlags").toInt() & 8, 8);
    EXPECT_TRUE(w->YajinMoneys->isReadOnly());
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo"_s).toString(), u"长租收押金"_s);
    EXPECT_EQ(scalar(u"SELECT SyType FROM FinSyInfo"_s).toInt(), -2);
    EXPECT_TRUE(w->LabelMoneys->text().startsWith(u"押金已收5000.00元"_s)) << w->LabelMoneys->text().toStdString();
    ui.expectBox(u"系统提示"_s, u"已经收取押金，不能重复收取！"_s);
    w->btnYayin->click();

    // An order without a deposit: nothing to take, nothing written.
    ui.expectBox(u"系统提示"_s, u"保存成功！单号为: LZ20261201-0002"_s);
    w->startNew(false);
    fill(*w, u"粤A00002"_s);
    w->CarBeginDate->setText(u"2027-06-01"_s);
    w->CarEndDate->setText(u"2027-06-30"_s);
    w->YajinMoneys->clear();
    ASSERT_TRUE(w->Save());
    w->YajinMoneys->setText(u"0"_s);
    w->btnYayin->click();
    EXPECT_EQ(column(w->currentId(), "DanjuFlags").toInt(), 0);
    EXPECT_EQ(countRows(u"FinSyInfo"_s), 1);
}

// Three months at 3000 collected month by month, each collection agreeing the next date: the
// ledger holds the three receipts and the order's totals follow them.
TEST_F(ChangzuWindowDbTest, ThreeMonthsCollectedMonthByMonth) {
    ScriptedUi ui;
    auto* w = longterm::OpenChangZu(-1);
    const qint64 id = saveOrder(ui, *w);
    ASSERT_EQ(Money::fromDb(column(id, "SumMoneys")), m("9000"));
    const struct {
        const char16_t* next;
        const char* owed;
    } months[] = {{u"2027-01-01", "6000"}, {u"2027-02-01", "3000"}, {nullptr, "0"}};
    int n = 0;
    for (const auto& month : months) {
        ++n;
        payInCash(ui, u"3000"_s, month.next ? QString::fromUtf16(month.next) : QString());
        w->btnShouyin->click();
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE SyType = -2 AND FixNum = ?"_s, {id}).toInt(), n);
        const auto ledger = Money::fromDb(
            scalar(u"SELECT SUM(SumMoneys) FROM FinSyInfo WHERE SyType = -2 AND FixNum = ?"_s, {id}));
        EXPECT_EQ(ledger, Money::fromDb(column(id, "SumShoukMoney")));
        EXPECT_EQ(Money::fromDb(column(id, "SumQKMoney")), m(month.owed));
        EXPECT_EQ(Money::fromDb(column(id, "LastShouMoney")), m("3000"));
        if (month.next)
            EXPECT_EQ(column(id, "NextSKDate").toDateTime().date(), QDate::fromString(QString::fromUtf16(month.next), Qt::ISODate));
        else
            EXPECT_TRUE(column(id, "NextSKDate").isNull());
    }
    EXPECT_EQ(Money::fromDb(column(id, "SumShoukMoney")), m("9000"));
    EXPECT_EQ(countRows(u"CarRepInfo_Change"_s), 2) << "the second and third collection name the one before";
    EXPECT_EQ(w->LabelMoneys->text(), u"押金未收、其他应收9000.00元<已收9000.00元、欠款0.00元>"_s);
}

// 作废 of a long-term order that collected rent pays it back as 长租作废退款 with the void.
TEST_F(ChangzuWindowDbTest, VoidPaysTheCollectedRentBack) {
    ScriptedUi ui;
    auto* w = longterm::OpenChangZu(-1);
    const qint64 id = saveOrder(ui, *w);
    payInCash(ui, u"1000"_s);
    w->btnShouyin->click();
    ui.expectBox(u"系统提示"_s, u"长租单 LZ20261201-0001 已收款1000.00元，作废时退还给客户。确定要作废并退款吗？"_s,
                 QMessageBox::Yes);
    payInCash(ui, QString());
    ui.expectBox(u"系统提示"_s, u"作废成功！"_s);
    w->DocumentActionClick(documents::DocumentAction::Void);
    EXPECT_EQ(column(id, "DanjuFlags").toInt() & 4, 4);
    EXPECT_EQ(Money::fromDb(column(id, "SumShoukMoney")), Money());
    EXPECT_EQ(scalar(u"SELECT ComeNote FROM FinSyInfo WHERE SumMoneys < 0 AND SyType = -2"_s).toString(),
              u"长租作废退款"_s);
    EXPECT_TRUE(ui.allConsumed());
}
