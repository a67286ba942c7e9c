#pragma once

#include "core/lists/ListModel.h"
#include "db/Money.h"
#include "documents/DocumentStatus.h"
#include "documents/OrderAnalysis.h"
#include "documents/RankingQuery.h"

#include <QDateTime>
#include <QString>
#include <QVector>

// The figures of the rental gross profit ("毛利分析"): each order's receivable set against the
// costs recorded on it. Gross profit = COALESCE(SumMoneys, 0) - COALESCE(CBSumMoney, 0); the
// margin in percent is that profit * 100 / SumMoneys, none when SumMoneys is 0 or NULL.
//
// Both lists read the rental and long-term orders (FixType 0 or 2) that meet the analysis'
// conditions (" and ..." over alias a, with their "?" values). See docs/rental.md.
namespace rental {

// The nine cost items of an order, in the order the detail list shows them.
const QStringList& CostItemColumns();

// The detail list, one row per order: the order's columns (FixNum is the key), its cost items,
// UsCarDay ... UsCarNumber, SumMoneys, CBSumMoney, MaoliMoney, MaoliLv and ZulinFlagName (the
// chain of stages up to "→已结算", overdue measured against `now`, the server's time). Without
// ORDER BY; the names come from GrossProfitDetailLookups().
documents::SqlPart GrossProfitDetailStatement(const documents::SqlPart& conditions, const QDateTime& now);
// InputManName, DaijiaManName and YewuManName (the names of both slots joined by one blank,
// leading blank removed) and DepartName, joined onto the detail rows where read.
QVector<core::ListLookup> GrossProfitDetailLookups();
// Newest orders first: CarDate DESC, FixNum DESC.
QVector<core::SortTerm> GrossProfitDetailOrder();
// Sets a list model up for the detail rows (statement, names, key, order and the summed
// receivable, cost and profit); open() reads them.
void SetGrossProfitDetail(core::ListModel& model, const documents::SqlPart& conditions, const QDateTime& now);

// The groupings the summary offers: 年月, 门店, 车辆. Each takes every order whole.
QVector<documents::OrderGrouping> GrossProfitGroupings();
// The summary, one row per group in GroupOrder's order (months newest first), no total row:
// hj, SumDan, Sumday, SumMoneys, CBSumMoney, MaoliMoney, MaoliLv (from the group's sums),
// PJSumMoneys and PJCBSumMoney (averages of the orders that have the amount), PJMaoliMoney.
// Sumday counts calendar days from CarBeginDate to the return, or before the return to the
// extended end (XuzuEndDate) of an extended order, else to CarEndDate; both ends count.
// `sqlite`: by car, the orders are summed ahead per car along the cars' report index
// (GroupedOrderSums); the figures are the same.
documents::SqlPart GrossProfitSummaryStatement(documents::OrderGrouping grouping, const documents::SqlPart& conditions, bool sqlite = false);
// The summary over a panel the kept totals answer (KeptRankingPanelOf): the whole months of its
// period added up from the kept totals (KeptGroupedOrderSums: by 年月 and 门店 the documents' month
// totals, by 车辆 the orders' totals per car), the parts of months at either end from the orders,
// with the rows and figures of GrossProfitSummaryStatement over the panel's conditions. None when
// the period holds no whole month.
std::optional<documents::SqlPart> KeptGrossProfitSummaryStatement(documents::OrderGrouping grouping, const documents::KeptRankingPanel& panel,
                                                       bool sqlite = false);
// The summary as the form runs it: over `kept` when given and the grouping and period allow, else
// GrossProfitSummaryStatement over `conditions` (the same panel's).
documents::SqlPart GrossProfitSummary(documents::OrderGrouping grouping, const documents::SqlPart& conditions,
                           const std::optional<documents::KeptRankingPanel>& kept, bool sqlite = false);

// The totals of the detail rows.
struct GrossProfitTotals {
    Money receivable;
    Money cost;
    Money profit;
};
// From a model set up by SetGrossProfitDetail, once its totals are read.
GrossProfitTotals DetailTotals(const core::ListModel& model);
// "毛利率：" + profit * 100 / receivable as "%0.2f" + "%"; "毛利率：" alone when the receivable
// total is 0.
QString MarginText(const GrossProfitTotals& totals);

} // namespace rental
