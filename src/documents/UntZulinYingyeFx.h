#pragma once

#include "db/Money.h"
#include "documents/OrderAnalysisForm.h"
#include "documents/RankingQuery.h"

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

namespace db {
class Connection;
}

namespace documents {

// The business analysis' figures: per group, the orders (count tab) and what they were to bring
// in, SumMoneys (amount tab), in total and by the day of the month of CarDate, then the total
// row "合计". Under the salesman and driver groupings an order is shared between the different
// persons named on it (one half each for two); counts then show two decimals.
struct BusinessAnalysisResult {
    // PXID, hj, SumDay, day1 ... day31, and DepartID under the store grouping.
    QStringList fields;
    // Count shares: whole numbers (qint64), or exact halves (double) under the person groupings.
    QVector<QVector<QVariant>> countRows;
    // Amounts as exact decimal text (Money).
    QVector<QVector<QVariant>> amountRows;
    bool fractionalCounts = false;
};

// The one statement both tabs are read from: per group key and day of the month of CarDate,
// twice the count share (w2) and twice the amount share (m2), with the group's label (hj),
// in the order of the count tab (groups of one label by their key).
SqlPart BusinessAnalysisStatement(OrderGrouping grouping, const SqlPart& conditions,
                                  AnalysedDocuments documents = AnalysedDocuments::RentalOrders);

// The groupings the business analysis adds up from the documents' kept day totals
// (documents::totals::createDayTotals): every one, 年月, 门店, 业务员, 代驾员, 租赁用途, 信息来源 and
// 介绍人 by day, 车辆 by month with a column per day (persons, texts and cars of every store
// together: not with a chosen store, nor when the store filter leaves out a document of the
// period).
bool BusinessAnalysisKeepsGrouping(OrderGrouping grouping);

// Whether the login's store filter of a kept panel leaves none of the documents of its period out
// (of its kinds, void or not as it asks), found from the day totals. Throws db::Error.
bool KeptPanelHoldsEveryStore(db::Connection& conn, const KeptRankingPanel& panel,
                              AnalysedDocuments documents = AnalysedDocuments::RentalOrders);

// The business analysis' statement over a kept panel (KeptRankingPanelOf): the period's days added
// up from the kept day totals, with the same rows and figures as BusinessAnalysisStatement over
// the panel's conditions. `everyStore`: the panel holds every store (KeptPanelHoldsEveryStore), so
// the persons', texts' and cars' totals, kept of every store together, answer it. None when the
// grouping is not kept, and by person, text or car without `everyStore` or with a chosen store, by
// car also without a whole month.
std::optional<SqlPart> KeptBusinessAnalysisStatement(OrderGrouping grouping, const KeptRankingPanel& panel,
                                                     AnalysedDocuments documents, bool everyStore);

// How the count rows of the salesman and driver groupings are ordered.
enum class PersonOrder {
    ByName,  // by name, descending, as the other groups by their label
    ByCount, // largest count first (equal counts by name, descending)
};

// Runs the statement and pivots its rows into the two tabs: over `kept` when given and the grouping
// allows (KeptBusinessAnalysisStatement), else over `conditions` (the same panel's). Throws
// db::Error.
BusinessAnalysisResult ReadBusinessAnalysis(db::Connection& conn, OrderGrouping grouping, const SqlPart& conditions,
                                            AnalysedDocuments documents = AnalysedDocuments::RentalOrders,
                                            PersonOrder personOrder = PersonOrder::ByName,
                                            const std::optional<KeptRankingPanel>& kept = std::nullopt);

// The count tab's columns: hj, SumDay (总数量), day1 ... day31 (1日 ... 31日).
QVector<core::ListColumn> BusinessAnalysisColumns();

// Opens `model` with the count rows of `result` (whole counts, or shares with two decimals),
// formatted, on its first row.
void ShowBusinessCounts(core::ListModel* model, core::DataGrid* grid, const BusinessAnalysisResult& result);

// "租赁分析": rental orders per group and per day of the month, counted (数量汇总) and summed
// (金额汇总). Docked; logs under "营业分析".
class TFrmZulinYingyeFx : public OrderAnalysisForm {
    Q_OBJECT
public:
    explicit TFrmZulinYingyeFx(QWidget* parent = nullptr);
    ~TFrmZulinYingyeFx() override;

    static constexpr int CountTab = 0;
    static constexpr int AmountTab = 1;

protected:
    void runQuery() override;
};

} // namespace documents
