// The ranking windows on the report frame: the panel's defaults, the typed call with the day after
// the period, the rows numbered in the order returned (kept when a title re-sorts them), the
// status totals, and the menu features.

#include "RankingCompany.h"
#include "support/AppTest.h"

#include "core/lists/ListModel.h"
#include "core/shell/FeatureRegistry.h"
#include "reports/Features.h"
#include "reports/UntDepartIDSum.h"
#include "reports/UntYewuyuanSum.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

class RankingFormDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        AddRankingCompany(conn());
        addOperator(u"0001"_s, u"操作员"_s, 1);
        loginAs(u"0001"_s);
    }
};

TEST_F(RankingFormDbTest, SalesmenAreRankedNumberedAndTotalled) {
    reports::TFrmYewuyuanSum form;
    form.FormShow();
    EXPECT_EQ(form.windowTitle(), u"业绩统计"_s);
    ASSERT_EQ(form.CBPX->count(), 25);
    EXPECT_EQ(form.CBPX->currentText(), u"应收款"_s);
    EXPECT_EQ(form.CBDate->count(), 12);
    form.DTPBegin->setDate(QDate(2026, 11, 1));
    form.DTPEnd->setDate(QDate(2026, 11, 30));
    form.BtnQuery->click();

    ASSERT_EQ(form.GoodsInfo->rowCount(), 2);
    EXPECT_EQ(form.GoodsInfo->displayText(0, u"YewuManName"_s), u"李四"_s);
    EXPECT_EQ(form.GoodsInfo->displayText(0, u"mc"_s), u"1"_s);
    EXPECT_EQ(form.GoodsInfo->displayText(1, u"mc"_s), u"2"_s);
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计: 2"_s);
    EXPECT_EQ(form.PaneReceivable->text(), u"应收款/已收/欠款：1300.01/680.00/620.01"_s);
    EXPECT_EQ(form.PaneDeposit->text(), u"押金/已退/剩余:500.00/500.00/0.00"_s);
    EXPECT_EQ(form.PaneCost->text(), u"租赁成本：180.00"_s);
    EXPECT_EQ(form.PaneMargin->text(), u"毛利：1120.01"_s);
    EXPECT_EQ(form.PaneMarginRate->text(), u"毛利率：86.15%"_s);
    EXPECT_EQ(form.PaneExpenses->text(), u"上期/申请/报销/余额:500.00/100.00/300.00/300.00"_s);

    // A title click re-sorts the rows; each keeps its rank.
    form.GoodsInfo->sortByField(u"YewuManName"_s, true);
    EXPECT_EQ(form.GoodsInfo->displayText(0, u"YewuManName"_s), u"张三"_s);
    EXPECT_EQ(form.GoodsInfo->displayText(0, u"mc"_s), u"2"_s);

    // Nothing in the period: no rows, zero totals, the margin rate without a figure.
    form.DTPBegin->setDate(QDate(2025, 1, 1));
    form.DTPEnd->setDate(QDate(2025, 1, 31));
    form.BtnQuery->click();
    EXPECT_EQ(form.GoodsInfo->rowCount(), 0);
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计: 0"_s);
    EXPECT_EQ(form.PaneReceivable->text(), u"应收款/已收/欠款：0.00/0.00/0.00"_s);
    EXPECT_EQ(form.PaneMarginRate->text(), u"毛利率："_s);
}

// A query that fails leaves no earlier result under the new conditions.
TEST_F(RankingFormDbTest, FailedQueryClearsTheEarlierResult) {
    reports::TFrmYewuyuanSum form;
    form.FormShow();
    form.DTPBegin->setDate(QDate(2026, 11, 1));
    form.DTPEnd->setDate(QDate(2026, 11, 30));
    form.BtnQuery->click();
    ASSERT_EQ(form.GoodsInfo->rowCount(), 2);

    runFailingDocumentQuery([&] { form.BtnQuery->click(); });
    EXPECT_FALSE(form.GoodsInfo->isOpen());
    EXPECT_TRUE(form.table().rows.isEmpty());
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计："_s);
    EXPECT_TRUE(form.PaneReceivable->text().isEmpty());
    EXPECT_TRUE(form.PaneMarginRate->text().isEmpty());
}

TEST_F(RankingFormDbTest, StoresRankByReceivableUntilAnotherMeasureIsChosen) {
    reports::TFrmDepartIDSum form;
    form.FormShow();
    EXPECT_EQ(form.CBPX->count(), 37);
    EXPECT_EQ(form.CBPX->currentText(), u"应收款"_s);
    // The last day of the month: the call runs to the first of the next.
    form.DTPBegin->setDate(QDate(2026, 11, 30));
    form.DTPEnd->setDate(QDate(2026, 11, 30));
    form.BtnQuery->click();
    ASSERT_EQ(form.GoodsInfo->rowCount(), 1);
    EXPECT_EQ(form.GoodsInfo->displayText(0, u"SumMoneys"_s), u"200.00"_s);
    EXPECT_EQ(form.dayAfterPeriod(), QDate(2026, 12, 1));
    EXPECT_EQ(form.storeId(), -1);

    form.DTPBegin->setDate(QDate(2026, 11, 1));
    form.CBPX->setCurrentIndex(0);
    form.BtnQuery->click();
    ASSERT_EQ(form.GoodsInfo->rowCount(), 2);
    EXPECT_EQ(form.GoodsInfo->displayText(0, u"DepartName"_s), u"东店"_s);
    EXPECT_EQ(form.PaneReservations->text(), u"定金/已退/剩余/预约欠款:400.00/100.00/300.00/0.00"_s);
    EXPECT_EQ(form.PaneCash->text(), u"收款:120.00 付款:30.00"_s);
}

TEST(RankingFeatures, EveryRankingOpensFromTheMenu) {
    reports::registerFeatures();
    for (const char* key : {"TFrmDepartIDSum", "TFrmCustomSum", "TFrmYewuyuanSum", "TFrmJiashiyuanSum", "TFrmJieshaoSum"})
        EXPECT_TRUE(core::FeatureRegistry::instance().has(QString::fromLatin1(key))) << key;
}

} // namespace
