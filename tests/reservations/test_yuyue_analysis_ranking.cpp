// The reservation ranking: valid and cancelled reservations counted apart, the planned time of
// the valid ones, deposits and other amounts of all, ordered by the chosen measure.

#include "documents/AnalysisTestSupport.h"
#include "support/AppTest.h"
#include "support/ListChecks.h"

#include "core/lists/ListModel.h"
#include "documents/RankingQuery.h"
#include "documents/ReservationConditions.h"
#include "reservations/UntYuyuePaiming.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;
using documents::OrderGrouping;

namespace {

using testsupport::Amount;

class YuyuePaimingDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store_ = testsupport::AddStore(conn(), u"一号店"_s);
        addOperator(u"0001"_s, u"张三"_s, store_, {104020});
        exec(u"INSERT INTO DepartPeson (C_code, C_name) VALUES ('S1', '张三'), ('S2', '李四')"_s);
        loginAs(u"0001"_s);
    }

    // A reservation (FixType 1, store 1, December 2026) with the given columns on top.
    void addReservation(const QVariantMap& fields) {
        testsupport::InsertCarRep(conn(),
                                  {{u"FixType"_s, 1}, {u"CarDate"_s, u"2026-12-10 10:00:00"_s}, {u"DepartID"_s, store_},
                                   {u"DanjuFlags"_s, 0}, {u"CarCode"_s, u"YY-%1"_s.arg(++count_)}},
                                  fields);
    }

    documents::ReservationRanking rank(OrderGrouping grouping, int measure, const documents::SqlPart& conditions = {}) {
        return documents::LoadReservationRanking(conn(), grouping, measure, conditions);
    }

    static QStringList labels(const documents::ReservationRanking& r) {
        QStringList out;
        for (const auto& row : r.rows)
            out << QString::number(row.rank) + u' ' + row.label;
        return out;
    }

    int store_ = 0;
    int count_ = 0;
};

// Valid reservations count in 有效笔数 and their planned time (the days, hours, minutes and uses
// the save stores from the planned period); cancelled ones in 取消笔数 alone, but with their
// deposits and other amounts.
TEST_F(YuyuePaimingDbTest, CancelledCountApartAndTheTimeIsTheValidOnesPlannedTime) {
    // November: cancelled reservations only.
    for (int i = 0; i < 2; ++i)
        addReservation({{u"CarDate"_s, u"2026-11-03 10:00:00"_s}, {u"DanjuFlags"_s, 12}, {u"UsCarDay"_s, 5},
                        {u"YajinMoneys"_s, u"100.50"_s}, {u"YTYajinMoney"_s, 40}, {u"SyYajinMoney"_s, u"60.50"_s}});
    // December: 2 days 3 hours and 1 day 30 minutes planned, one use, and a cancelled one.
    addReservation({{u"UsCarDay"_s, 2}, {u"UsCarHour"_s, 3}, {u"SumMoneys"_s, 30}, {u"SumShoukMoney"_s, 10},
                    {u"SumQKMoney"_s, 20}});
    addReservation({{u"UsCarDay"_s, 1}, {u"UsCarMinute"_s, 30}, {u"UsCarNumber"_s, 1}, {u"YajinMoneys"_s, 200},
                    {u"SyYajinMoney"_s, 200}});
    addReservation({{u"UsCarDay"_s, 9}, {u"DanjuFlags"_s, 4}});

    const auto byValid = rank(OrderGrouping::YearMonth, 0);
    ASSERT_EQ(labels(byValid), (QStringList{u"1 2026年12月"_s, u"2 2026年11月"_s}));
    const auto& december = byValid.rows[0];
    EXPECT_EQ(december.validText, u"2"_s);
    EXPECT_EQ(december.cancelledText, u"1"_s);
    EXPECT_EQ(december.daysText, u"3"_s);
    EXPECT_EQ(december.hoursText, u"3"_s);
    EXPECT_EQ(december.minutesText, u"30"_s);
    EXPECT_EQ(december.usesText, u"1"_s);
    const auto& november = byValid.rows[1];
    EXPECT_EQ(november.validText, QString());
    EXPECT_EQ(november.cancelledText, u"2"_s);
    EXPECT_EQ(november.daysText, QString());
    EXPECT_EQ(november.usesText, QString());
    EXPECT_EQ(november.deposit, Amount("201"));
    EXPECT_EQ(november.depositRemaining, Amount("121"));
    EXPECT_EQ(byValid.totals.depositText(), u"定金/已退/剩余:401.00/80.00/321.00"_s);
    EXPECT_EQ(byValid.totals.otherText(), u"其他应收/已收/欠款：30.00/10.00/20.00"_s);

    // Each measure orders by its own sum.
    struct Case {
        int measure;
        const char16_t* first;
    };
    const Case cases[] = {{1, u"2026年11月"}, {2, u"2026年12月"}, {6, u"2026年11月"}, {7, u"2026年11月"},
                          {9, u"2026年12月"}, {99, u"2026年12月"}};
    for (const Case& c : cases)
        EXPECT_EQ(rank(OrderGrouping::YearMonth, c.measure).rows.first().label, QString::fromUtf16(c.first)) << c.measure;
}

// 取消笔数 puts the most cancellations first; equal counts take consecutive ranks in the order
// the analyses show their groups.
TEST_F(YuyuePaimingDbTest, RankedByCancellations) {
    const struct {
        const char* purpose;
        int valid;
        int cancelled;
    } groups[] = {{"A", 3, 1}, {"B", 0, 2}, {"C", 1, 2}, {"D", 5, 0}};
    for (const auto& g : groups) {
        for (int i = 0; i < g.valid; ++i)
            addReservation({{u"Yongtu"_s, QString::fromLatin1(g.purpose)}});
        for (int i = 0; i < g.cancelled; ++i)
            addReservation({{u"Yongtu"_s, QString::fromLatin1(g.purpose)}, {u"DanjuFlags"_s, 4}});
    }
    EXPECT_EQ(labels(rank(OrderGrouping::Purpose, 1)), (QStringList{u"1 C"_s, u"2 B"_s, u"3 A"_s, u"4 D"_s}));
    EXPECT_EQ(labels(rank(OrderGrouping::Purpose, 0)), (QStringList{u"1 D"_s, u"2 A"_s, u"3 C"_s, u"4 B"_s}));
}

// Two salesmen take half of each count and amount, shown with one decimal; cancelled
// reservations are shared in their own count.
TEST_F(YuyuePaimingDbTest, SalesmenTakeHalfShares) {
    addReservation({{u"YewuMan"_s, u"S1"_s}, {u"YewuMan2"_s, u"S2"_s}, {u"UsCarDay"_s, 3}, {u"YajinMoneys"_s, u"100.01"_s}});
    addReservation({{u"YewuMan"_s, u"S2"_s}, {u"UsCarDay"_s, 1}});
    addReservation({{u"YewuMan"_s, u"S1"_s}, {u"YewuMan2"_s, u"S2"_s}, {u"DanjuFlags"_s, 4}, {u"YajinMoneys"_s, 50}});
    addReservation({{u"SumMoneys"_s, 999}}); // nobody named: not ranked

    const auto r = rank(OrderGrouping::Salesman, 0);
    ASSERT_EQ(labels(r), (QStringList{u"1 李四"_s, u"2 张三"_s}));
    EXPECT_EQ(r.rows[0].validText, u"1.5"_s);
    EXPECT_EQ(r.rows[1].validText, u"0.5"_s);
    EXPECT_EQ(r.rows[1].cancelledText, u"0.5"_s);
    EXPECT_EQ(r.rows[0].daysText, u"2.5"_s);
    EXPECT_EQ(r.rows[1].daysText, u"1.5"_s);
    EXPECT_EQ(r.rows[1].deposit, Amount("75.005"));
    EXPECT_EQ(r.totals.depositText(), u"定金/已退/剩余:150.01/0.00/0.00"_s);
}

// The form: twelve measures and no rental amount under switch 28 at 0; the ranks, blank zeros
// and panes; the cancelled ones taking part unless another state leaves them out; the export
// title.
TEST_F(YuyuePaimingDbTest, FormShowsRanksPanesAndTheSwitchedRentalAmount) {
    addReservation({{u"Yongtu"_s, u"商务"_s}, {u"YajinMoneys"_s, 300}, {u"SyYajinMoney"_s, 300}});
    addReservation({{u"Yongtu"_s, u"旅游"_s}, {u"DanjuFlags"_s, 12}, {u"YajinMoneys"_s, 100}, {u"YTYajinMoney"_s, 100},
                    {u"ZujinMoneys"_s, 900}});
    {
        reservations::TFrmYuyuePaiming form;
        form.FormShow();
        EXPECT_EQ(form.windowTitle(), u"预约排行榜"_s);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '预约排行榜' AND c_remarks = '进入预约排行榜'"_s).toInt(), 1);
        ASSERT_EQ(form.RzCBPX->count(), 12);
        EXPECT_EQ(form.RzCBPX->currentText(), u"有效笔数"_s);
        EXPECT_EQ(form.OntherList->count(), 18);
        EXPECT_EQ(form.filterControl(u"RanyouType"_s), nullptr);
        EXPECT_EQ(form.CBBoxType->count(), 7);
        bool rentalShown = true;
        for (const auto& c : form.DBGrid1->columns())
            if (c.fieldName == u"ZujinMoneys"_s)
                rentalShown = c.visible;
        EXPECT_FALSE(rentalShown);

        form.CBZhidan->setChecked(false);
        testsupport::ChooseItem(form.CBBoxType, u"租赁用途"_s);
        testsupport::ChooseItem(form.RzCBPX, u"取消笔数"_s);
        form.BtnQuery->click();
        ASSERT_EQ(form.GoodsInfo->rowCount(), 2);
        EXPECT_EQ(form.GoodsInfo->columns()[1].caption, u"租赁用途"_s);
        EXPECT_EQ(form.GoodsInfo->displayText(0, u"mc"_s), u"1"_s);
        EXPECT_EQ(form.GoodsInfo->displayText(0, u"hj"_s), u"旅游"_s);
        EXPECT_EQ(form.GoodsInfo->displayText(0, u"NewSumDan"_s), QString());
        EXPECT_EQ(form.GoodsInfo->displayText(0, u"NewQuxiaoDan"_s), u"1"_s);
        EXPECT_EQ(form.GoodsInfo->displayText(0, u"NewSummxNum"_s), QString());
        EXPECT_EQ(form.GoodsInfo->displayText(1, u"NewSumDan"_s), u"1"_s);
        EXPECT_EQ(form.StatusPaneNum->text(), u"合计: 2"_s);
        EXPECT_EQ(form.StatusPaneYajin->text(), u"定金/已退/剩余:400.00/100.00/300.00"_s);
        EXPECT_EQ(form.StatusPaneOther->text(), u"其他应收/已收/欠款：0.00/0.00/0.00"_s);

        // 已取消 ranks the cancelled ones alone.
        testsupport::ChooseItem(form.COMcheck, u"已取消"_s);
        form.BtnQuery->click();
        ASSERT_EQ(form.GoodsInfo->rowCount(), 1);
        EXPECT_EQ(form.GoodsInfo->displayText(0, u"hj"_s), u"旅游"_s);

        QTemporaryDir dir;
        testsupport::ExportActiveTab(form, u"租赁用途预约排行榜(取消笔数)"_s, dir.filePath(u"排行.xlsx"_s));

        form.BtnClear->click();
        EXPECT_EQ(form.CBBoxType->currentText(), u"年月"_s);
        EXPECT_EQ(form.RzCBPX->currentText(), u"有效笔数"_s);
    }

    // Switch 28 at 1: the rental amount is measure and column.
    setSwitch(28, 1);
    reservations::TFrmYuyuePaiming form;
    form.FormShow();
    ASSERT_EQ(form.RzCBPX->count(), 13);
    testsupport::ChooseItem(form.RzCBPX, u"租赁金额"_s);
    form.CBZhidan->setChecked(false);
    testsupport::ChooseItem(form.CBBoxType, u"租赁用途"_s);
    form.BtnQuery->click();
    EXPECT_EQ(form.GoodsInfo->displayText(0, u"hj"_s), u"旅游"_s);
    EXPECT_EQ(form.GoodsInfo->displayText(0, u"ZujinMoneys"_s), u"900.00"_s);
    for (const auto& c : form.DBGrid1->columns()) {
        if (c.fieldName == u"ZujinMoneys"_s) {
            EXPECT_TRUE(c.visible);
        }
    }
}

} // namespace
