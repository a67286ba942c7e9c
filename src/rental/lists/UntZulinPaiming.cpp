/*
 * Builds the rental ranking window on the shared ranking frame: the options give its groupings and
 * sixteen columns, and RentalRankingMeasures() gives the measures to rank by. A query loads the
 * whole ranking, rows and totals, in one call to LoadRentalRanking. showRanking turns each row
 * into cells in the order of kZulinPaimingFields, hands them to the frame, and writes the five
 * status panes from the totals.
 */
#include "rental/lists/UntZulinPaiming.h"

#include "core/base/UntDM_data.h"
#include "documents/KeptRankingPanel.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace rental {

using documents::AllGroupings;
using documents::AnalysisOtherFields;
using documents::KeptRankingPanelOf;
using documents::LoadRentalRanking;
using documents::OrderAnalysisOptions;
using documents::RankingForm;
using documents::RankingRow;
using documents::RankingTotals;
using documents::RentalRanking;
using documents::RentalRankingMeasures;

namespace {

const QString kZulinPaimingTitle = u"租赁排行榜"_s;

// The list's fields, in the order of its rows.
const QStringList kZulinPaimingFields{u"mc"_s,          u"hj"_s,           u"NewSumDan"_s,     u"NewSumday"_s,
                          u"NewSumHour"_s,  u"NewSumMin"_s,    u"NewSumrNum"_s,    u"SumMoneys"_s,
                          u"SumShoukMoney"_s, u"SumQKMoney"_s, u"YajinMoneys"_s,   u"YTYajinMoney"_s,
                          u"SyYajinMoney"_s, u"CBSumMoney"_s,  u"MaoliMoney"_s,    u"MaoliLv"_s};

QVector<core::ListColumn> rankingColumns() {
    return {
        RankingForm::rankColumn(),
        RankingForm::labelColumn(),
        RankingForm::countColumn(u"NewSumDan"_s, u"总笔数"_s),
        RankingForm::countColumn(u"NewSumday"_s, u"用车天数"_s),
        RankingForm::countColumn(u"NewSumHour"_s, u"用车小时"_s),
        RankingForm::countColumn(u"NewSumMin"_s, u"用车分钟"_s),
        RankingForm::countColumn(u"NewSumrNum"_s, u"用车次数"_s),
        RankingForm::moneyColumn(u"SumMoneys"_s, u"应收款"_s),
        RankingForm::moneyColumn(u"SumShoukMoney"_s, u"已收应收"_s),
        RankingForm::moneyColumn(u"SumQKMoney"_s, u"欠款"_s),
        RankingForm::moneyColumn(u"YajinMoneys"_s, u"押金"_s),
        RankingForm::moneyColumn(u"YTYajinMoney"_s, u"已退押金"_s),
        RankingForm::moneyColumn(u"SyYajinMoney"_s, u"剩余押金"_s),
        RankingForm::moneyColumn(u"CBSumMoney"_s, u"租赁成本"_s),
        RankingForm::moneyColumn(u"MaoliMoney"_s, u"毛利"_s),
        core::ListColumn(u"MaoliLv"_s, u"毛利率(%)"_s, 70, core::FieldKind::Float, Qt::AlignRight | Qt::AlignVCenter),
    };
}

OrderAnalysisOptions zulinPaimingRankingOptions() {
    OrderAnalysisOptions o;
    o.formName = u"TFrmZulinPaiming"_s;
    o.title = kZulinPaimingTitle;
    o.logMenu = kZulinPaimingTitle;
    o.groupingLabel = u"排名内容→"_s;
    o.groupings = AllGroupings();
    o.reservationFilter = false;
    o.otherFields = AnalysisOtherFields(true);
    o.columns = rankingColumns();
    o.exportTitles = {kZulinPaimingTitle};
    return o;
}

// Money goes into a cell as its database value.
QVariant amount(const Money& m) {
    return m.toDb();
}

} // namespace

TFrmZulinPaiming::TFrmZulinPaiming(QWidget* parent)
    : RankingForm(zulinPaimingRankingOptions(), RentalRankingMeasures(), parent) {
    // The panes are added once, after the base frame has been fully built.
    buildStatusPanes();
}

TFrmZulinPaiming::~TFrmZulinPaiming() = default;

// The panes after the row count, in the order of the status bar.
void TFrmZulinPaiming::buildStatusPanes() {
    StatusPaneMoney = addStatusPane(u"StatusPaneMoney"_s, u"应收金额："_s, 260);
    StatusPaneCost = addStatusPane(u"StatusPaneCost"_s, u"租赁成本："_s, 140);
    StatusPaneMaoli = addStatusPane(u"StatusPaneMaoli"_s, u"毛利："_s, 140);
    StatusPaneMaoliLv = addStatusPane(u"StatusPaneMaoliLv"_s, u"毛利率："_s, 120);
    StatusPaneYajin = addStatusPane(u"StatusPaneYajin"_s, u"押金："_s, 260);
}

void TFrmZulinPaiming::runQuery() {
    // The whole months of a period the kept totals can answer are added up from them.
    showRanking(LoadRentalRanking(core::DM_data->conn(), grouping(), measure(), conditionSuffix(),
                                  KeptRankingPanelOf(definition(), filterValues(), login())));
}

void TFrmZulinPaiming::showRanking(const RentalRanking& ranking) {
    QVector<QVector<QVariant>> rows;
    rows.reserve(ranking.rows.size());
    // Each row gives 16 cells: rank, label, five counts, eight amounts and the margin. An empty
    // r.margin becomes a null QVariant rather than 0.
    for (const RankingRow& r : ranking.rows)
        rows.push_back({r.rank, r.label, countCell(r.ordersText), countCell(r.daysText), countCell(r.hoursText),
                        countCell(r.minutesText), countCell(r.usesText), amount(r.receivable), amount(r.received),
                        amount(r.owed), amount(r.deposit), amount(r.depositRefunded), amount(r.depositRemaining),
                        amount(r.cost), amount(r.grossProfit), r.margin ? QVariant(*r.margin) : QVariant()});
    // The rows are moved into the frame, not copied; each rank comes ready-made from the loaded
    // ranking.
    showRankedRows(kZulinPaimingFields, std::move(rows));
    const RankingTotals& t = ranking.totals;
    // The panes take their text ready-made from the ranking's totals; nothing is summed here.
    StatusPaneMoney->setText(t.receivableText());
    StatusPaneCost->setText(t.costText());
    StatusPaneMaoli->setText(t.grossProfitText());
    StatusPaneMaoliLv->setText(t.marginText());
    StatusPaneYajin->setText(t.depositText());
}

} // namespace rental
