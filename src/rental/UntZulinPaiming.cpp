/*
 * Builds the rental ranking form on the same OrderAnalysisForm pattern as the reservation ranking,
 * without a switch-dependent column. It adds cost, gross profit and margin columns and five total
 * panes. The constructor first adds the 排序方式 combo, then the panes, then rewires the clear button.
 * runQuery() passes the grouping, the combo index and the condition suffix to LoadRentalRanking.
 * showRanking() writes one grid row per result row in kFields order, then copies the five totals
 * texts into their panes.
 */
#include "rental/UntZulinPaiming.h"

#include "core/base/UntDM_data.h"
#include "core/lists/GridRoutines.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace rental {

namespace {

const QString kTitle = u"租赁排行榜"_s;

// The list's fields, in the order of its rows.
const QStringList kFields{u"mc"_s,          u"hj"_s,           u"NewSumDan"_s,     u"NewSumday"_s,
                          u"NewSumHour"_s,  u"NewSumMin"_s,    u"NewSumrNum"_s,    u"SumMoneys"_s,
                          u"SumShoukMoney"_s, u"SumQKMoney"_s, u"YajinMoneys"_s,   u"YTYajinMoney"_s,
                          u"SyYajinMoney"_s, u"CBSumMoney"_s,  u"MaoliMoney"_s,    u"MaoliLv"_s};

// Every column is visible. Their order must match kFields and the value order in showRanking.
QVector<core::ListColumn> rankingColumns() {
    using core::FieldKind;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    auto money = [&](const QString& field, const QString& caption) {
        return core::ListColumn(field, caption, 80, FieldKind::Money, right);
    };
    auto count = [&](const QString& field, const QString& caption) {
        // Counts are Text kind because they receive the ranking's preformatted texts, or NULL when
        // empty.
        return core::ListColumn(field, caption, 60, FieldKind::Text, right);
    };
    return {
        core::ListColumn(u"mc"_s, u"排名"_s, 40, FieldKind::Integer, right),
        core::ListColumn(u"hj"_s, u"年月"_s, 120, FieldKind::Text),
        count(u"NewSumDan"_s, u"总笔数"_s),
        count(u"NewSumday"_s, u"用车天数"_s),
        count(u"NewSumHour"_s, u"用车小时"_s),
        count(u"NewSumMin"_s, u"用车分钟"_s),
        count(u"NewSumrNum"_s, u"用车次数"_s),
        money(u"SumMoneys"_s, u"应收款"_s),
        money(u"SumShoukMoney"_s, u"已收应收"_s),
        money(u"SumQKMoney"_s, u"欠款"_s),
        money(u"YajinMoneys"_s, u"押金"_s),
        money(u"YTYajinMoney"_s, u"已退押金"_s),
        money(u"SyYajinMoney"_s, u"剩余押金"_s),
        money(u"CBSumMoney"_s, u"租赁成本"_s),
        money(u"MaoliMoney"_s, u"毛利"_s),
        core::ListColumn(u"MaoliLv"_s, u"毛利率(%)"_s, 70, FieldKind::Float, right),
    };
}

OrderAnalysisOptions rankingOptions() {
    OrderAnalysisOptions o;
    o.formName = u"TFrmZulinPaiming"_s;
    o.title = kTitle;
    o.logMenu = kTitle;
    o.groupingLabel = u"排名内容→"_s;
    o.groupings = AllGroupings();
    // The reservation filter is turned off, as this form reads rental orders, not reservations.
    o.reservationFilter = false;
    o.otherFields = AnalysisOtherFields(true);
    o.columns = rankingColumns();
    o.exportTitles = {kTitle};
    return o;
}

QVariant textOrNull(const QString& text) {
    // An empty text is stored as NULL instead of an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Money goes into the grid in its database form via toDb.
QVariant amount(const Money& m) {
    return m.toDb();
}

} // namespace

// rankingOptions() runs before the base constructor, so the base builds the panel and grid from
// these columns.
TFrmZulinPaiming::TFrmZulinPaiming(QWidget* parent) : OrderAnalysisForm(rankingOptions(), parent) {
    buildMeasureCombo();
    buildStatusPanes();
    // This drops every BtnClear connection to this form, including the base handler, before
    // connecting this non-virtual override. One click therefore clears once, then resets the
    // measure.
    disconnect(BtnClear, nullptr, this, nullptr);
    connect(BtnClear, &QPushButton::clicked, this, &TFrmZulinPaiming::BtnClearClick);
}

TFrmZulinPaiming::~TFrmZulinPaiming() = default;

// 排序方式 in the panel's slot after the grouping; the label column keeps the grouping's caption
// whichever combo changes.
void TFrmZulinPaiming::buildMeasureCombo() {
    // Unlike the reservation form, the measure list takes no switch argument.
    RzCBPX = addComboAfterGrouping(u"RzCBPX"_s, u"排序方式→"_s, RentalRankingMeasures());
}

// The panes after the row count, in the order of the status bar.
void TFrmZulinPaiming::buildStatusPanes() {
    // The panes are appended in call order after the row count. The widths are 260 for the two
    // wide texts and 140 or 120 for single figures.
    StatusPaneNum->setText(u"合计："_s);
    StatusPaneMoney = addStatusPane(u"StatusPaneMoney"_s, u"应收金额："_s, 260);
    StatusPaneCost = addStatusPane(u"StatusPaneCost"_s, u"租赁成本："_s, 140);
    StatusPaneMaoli = addStatusPane(u"StatusPaneMaoli"_s, u"毛利："_s, 140);
    StatusPaneMaoliLv = addStatusPane(u"StatusPaneMaoliLv"_s, u"毛利率："_s, 120);
    StatusPaneYajin = addStatusPane(u"StatusPaneYajin"_s, u"押金："_s, 260);
}

int TFrmZulinPaiming::measure() const {
    // currentIndex() is -1 when nothing is selected, and that is clamped to 0, the first measure.
    return std::max(0, RzCBPX->currentIndex());
}

void TFrmZulinPaiming::BtnClearClick() {
    OrderAnalysisForm::BtnClearClick();
    RzCBPX->setCurrentIndex(0);
}

QString TFrmZulinPaiming::exportTitle(int) const {
    // The tab number is ignored. For example, a trimmed CBBoxType text "车辆" with the measure "毛利"
    // gives "车辆租赁排行榜(毛利)".
    return CBBoxType->currentText().trimmed() + kTitle + u'(' + RzCBPX->currentText() + u')';
}

void TFrmZulinPaiming::runQuery() {
    showRanking(LoadRentalRanking(core::DM_data->conn(), grouping(), measure(), conditionSuffix()));
}

void TFrmZulinPaiming::showRanking(const RentalRanking& ranking) {
    QVector<QVector<QVariant>> rows;
    rows.reserve(ranking.rows.size());
    // The margin is optional. When the ranking gives none, the MaoliLv cell is NULL rather than 0.
    for (const RankingRow& r : ranking.rows)
        rows.push_back({r.rank, r.label, textOrNull(r.ordersText), textOrNull(r.daysText), textOrNull(r.hoursText),
                        textOrNull(r.minutesText), textOrNull(r.usesText), amount(r.receivable), amount(r.received),
                        amount(r.owed), amount(r.deposit), amount(r.depositRefunded), amount(r.depositRemaining),
                        amount(r.cost), amount(r.grossProfit), r.margin ? QVariant(*r.margin) : QVariant()});
    // Values are matched to kFields by position, so a reordered field here misplaces every later
    // column.
    GoodsInfo->openRows(kFields, std::move(rows));
    core::SetFieldFormats(GoodsInfo, false);
    StatusPaneNum->setText(u"合计: %1"_s.arg(ranking.rows.size()));
    // All five pane texts come ready-made from the totals, so formatting is decided by
    // RankingTotals.
    const RankingTotals& t = ranking.totals;
    StatusPaneMoney->setText(t.receivableText());
    StatusPaneCost->setText(t.costText());
    StatusPaneMaoli->setText(t.grossProfitText());
    StatusPaneMaoliLv->setText(t.marginText());
    StatusPaneYajin->setText(t.depositText());
    // The first cell is selected only if at least one row arrived.
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, 0);
}

} // namespace rental
