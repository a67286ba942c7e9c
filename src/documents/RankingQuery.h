#pragma once

#include "db/Money.h"
#include "documents/OrderAnalysis.h"
#include "documents/totals/TextTotals.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace db {
class Connection;
}

// The rankings: groups of orders summed and ordered by one chosen measure in one statement; the
// program numbers the groups 1, 2, 3 in the order returned and totals their money columns.
//
// Every sum is a share of the group's rows (see OrderAnalysis.h), so a salesman ranks with the
// same figures the business analysis shows him. The margin is the one figure that is not shared:
// it is taken over the person's orders at their full amounts.
namespace documents {

// One summed column of a ranking: the field it is returned as and its aggregate over the group's
// rows, named t ("SUM(t.w2) / 2.0").
struct RankedSum {
    QString field;
    QString aggregate;
};

// The groups of `rows` (a SELECT with the group key gk and the share w2, as GroupedOrderRows or
// GroupedOrderSums give them), one row each with gk, its label hj and `sums`, ordered by the sum `orderField`,
// largest first, groups whose measure is NULL last (both engines), equal measures in the order
// the analyses show the groups. The label is looked up once per group, after grouping.
SqlPart RankedGroupsStatement(OrderGrouping grouping, const SqlPart& rows, const QVector<RankedSum>& sums,
                              const QString& orderField);

// The measures of the rental ranking in the order of its list: 应收款, 已收款, 欠款, 押金, 已退押金,
// 剩余押金, 笔数, 天数, 小时数, 分钟数, 按次数, 租赁成本, 毛利, 毛利率.
QStringList RentalRankingMeasures();
// The sum a measure (its position in RentalRankingMeasures()) orders by; any other position
// orders by receivable (SumMoneys).
QString RentalRankingOrderField(int measure);

// The rental ranking's statement over the orders that meet `conditions` (the rental condition
// suffix): per group gk, hj, SumDan, Sumday, SumHour, SumMin, SumCarNumber, SumMoneys,
// SumShoukMoney, SumQKMoney, YajinMoneys, YTYajinMoney, SyYajinMoney, CBSumMoney, MaoliMoney
// (shares) and MaoliLv (percent over the full amounts, NULL without receivable). `sqlite` as
// GroupedOrderSums takes it.
SqlPart RentalRankingStatement(OrderGrouping grouping, int measure, const SqlPart& conditions, bool sqlite = false);

// One ranked group.
struct RankingRow {
    int rank = 0;  // mc: 1, 2, 3 ... in the order returned, never shared
    QString label; // hj
    // Shares: whole numbers, or halves under the salesman and driver groupings.
    double orders = 0, days = 0, hours = 0, minutes = 0, uses = 0;
    Money receivable, received, owed, deposit, depositRefunded, depositRemaining, cost, grossProfit;
    std::optional<double> margin; // percent to two decimals (as percentText); none without receivable
    // The shown counts (NewSumDan, NewSumday, NewSumHour, NewSumMin, NewSumrNum).
    QString ordersText, daysText, hoursText, minutesText, usesText;
};

// The money columns summed over the ranked groups.
struct RankingTotals {
    Money receivable, received, owed, deposit, depositRefunded, depositRemaining, cost, grossProfit;

    // The status bar: "应收款/已收/欠款：1.00/2.00/3.00", "押金/已退/剩余:1.00/2.00/3.00",
    // "租赁成本：1.00", "毛利：1.00", "毛利率：12.50%" ("毛利率：" alone without receivable).
    QString receivableText() const;
    QString depositText() const;
    QString costText() const;
    QString grossProfitText() const;
    QString marginText() const;
};

struct RentalRanking {
    QVector<RankingRow> rows;
    RankingTotals totals;
};

// What the rental ranking's panel asks when it asks nothing the kept totals do not hold
// (KeptRankingPanelOf): a period by the document date, the operator's stores and perhaps one
// store, with or without the long-term orders, the orders that are not void or the void ones.
struct KeptRankingPanel {
    QDate from; // the period by the document date, whole days
    QDate toExclusive;
    // The operator's stores as a condition on DepartID ("DepartID <> 0", "DepartID IN (1,2)"):
    // the login's store filter, store ids only. It leaves out the documents without a store,
    // which the kept totals do not hold.
    QString storeFilter;
    int storeId = -1; // the chosen store; -1: none
    bool withLongTerm = true;
    bool voided = false; // the void orders (已作废) instead of those that are not void
    // The void documents as well as the others (a panel without the fixed "not void" condition:
    // the reservation ranking, which counts the cancelled ones apart).
    bool withVoided = false;
    // The panel's own conditions over a part [from, toExclusive) of the period (whole days), as
    // the statement takes them.
    std::function<SqlPart(const QDate& from, const QDate& toExclusive)> conditionsOver;
};

// The panel's documents among the kept totals' rows `t`: of its kinds (the rental orders, with the
// long-term ones as it asks, or the reservations), void or not as it asks.
QString KeptPanelDocuments(const KeptRankingPanel& panel, AnalysedDocuments documents, const QString& t = QStringLiteral("t"));

// The kind of text the documents' totals per text (CarRepInfoTexts) and their day totals keep a
// grouping's groups under: 租赁用途, 信息来源 and 介绍人; none for the other groupings.
std::optional<documents::totals::TextKind> KeptTextKind(OrderGrouping grouping);

// The groupings whose ranking adds up the whole months of a kept panel's period from the kept
// totals: every one, 年月 and 门店 from the documents' month totals, 车辆 from the orders' totals per
// car, 租赁用途, 信息来源 and 介绍人 from the totals per text, 业务员 and 代驾员 from the persons'.
bool RankingKeepsGrouping(OrderGrouping grouping);

// The orders of a kept panel as GroupedOrderSums gives them (gk, w2, n and each of `sums`), in
// several rows per group: the whole months of its period added up from the kept totals, the
// documents' month totals (年月, 门店), the orders' totals per car (车辆), the totals per text
// (租赁用途, 信息来源, 介绍人) or the persons' (业务员, 代驾员, each person's whole share), each sum
// from the kept column of its name; the parts of months at either end from the documents.
// None when the grouping is not kept or the period holds no whole month.
std::optional<SqlPart> KeptGroupedOrderSums(OrderGrouping grouping, const QVector<OrderSum>& sums,
                                            const KeptRankingPanel& panel, bool sqlite = false);

// The statement of the rental ranking over a kept panel: the whole months of its period added up
// from the kept totals, the parts of months at either end from the documents, with the same rows
// and figures as RentalRankingStatement over the panel's conditions. None when the grouping is
// not kept or the period holds no whole month.
std::optional<SqlPart> KeptRentalRankingStatement(OrderGrouping grouping, int measure, const KeptRankingPanel& panel,
                                                  bool sqlite = false);

// Runs the rental ranking and numbers its groups: over `kept` when given and the grouping and
// period allow (KeptRentalRankingStatement), else the statement over `conditions` (the same
// panel's). Throws db::Error.
RentalRanking LoadRentalRanking(db::Connection& conn, OrderGrouping grouping, int measure, const SqlPart& conditions,
                                const std::optional<KeptRankingPanel>& kept = std::nullopt);

// The measures of the reservation ranking in the order of its list: 有效笔数, 取消笔数, 有效天数,
// 有效小时数, 有效分钟数, 有效按次数, 定金, 已退定金, 剩余定金, 其他应收, 其他已收, 其他欠款, and
// 租赁金额 when `withRentalAmount` (switch 28: reservations carry a rental amount).
QStringList ReservationRankingMeasures(bool withRentalAmount);
// The sum a measure (its position in ReservationRankingMeasures(true)) orders by; any other
// position orders by valid reservations (SumDan).
QString ReservationRankingOrderField(int measure);

// The reservation ranking's statement over the reservations that meet `conditions` (the
// reservation condition suffix; cancelled ones take part): per group gk, hj, SumDan (valid
// reservations), QuxiaoDan (cancelled ones), Sumday, SumHour, SumMin, SumCarNumber (the planned
// time and uses of the valid ones), YajinMoneys, YTYajinMoney, SyYajinMoney, SumMoneys,
// SumShoukMoney, SumQKMoney and ZujinMoneys of all of them, every one a share as in the rental
// ranking. `sqlite` as GroupedOrderSums takes it.
SqlPart ReservationRankingStatement(OrderGrouping grouping, int measure, const SqlPart& conditions,
                                    bool sqlite = false);

// One ranked group of reservations.
struct ReservationRankingRow {
    int rank = 0;  // mc
    QString label; // hj
    double valid = 0, cancelled = 0, days = 0, hours = 0, minutes = 0, uses = 0;
    Money deposit, depositRefunded, depositRemaining, receivable, received, owed, rentalAmount;
    // The shown counts (NewSumDan, NewQuxiaoDan, NewSumday, NewSumHour, NewSumMin, NewSummxNum),
    // empty for 0.
    QString validText, cancelledText, daysText, hoursText, minutesText, usesText;
};

// The money columns of the reservation ranking summed over its groups.
struct ReservationRankingTotals {
    Money deposit, depositRefunded, depositRemaining, receivable, received, owed;

    // "定金/已退/剩余:1.00/2.00/3.00" and "其他应收/已收/欠款：1.00/2.00/3.00".
    QString depositText() const;
    QString otherText() const;
};

struct ReservationRanking {
    QVector<ReservationRankingRow> rows;
    ReservationRankingTotals totals;
};

// The groupings whose reservation ranking adds up the whole months of a kept panel's period from
// the kept totals: every one, as RankingKeepsGrouping's from the same tables (车辆 from the totals
// per car, which keep the reservations too).
bool ReservationRankingKeepsGrouping(OrderGrouping grouping);

// The statement of the reservation ranking over a kept panel: the whole months of its period added
// up from the kept totals, the parts of months at either end from the reservations, with the same
// rows and figures as ReservationRankingStatement over the panel's conditions. None when the
// grouping is not kept or the period holds no whole month.
std::optional<SqlPart> KeptReservationRankingStatement(OrderGrouping grouping, int measure,
                                                       const KeptRankingPanel& panel, bool sqlite = false);

// Runs the reservation ranking and numbers its groups: over `kept` when given and the grouping and
// period allow (KeptReservationRankingStatement), else the statement over `conditions` (the same
// panel's). Throws db::Error.
ReservationRanking LoadReservationRanking(db::Connection& conn, OrderGrouping grouping, int measure,
                                          const SqlPart& conditions,
                                          const std::optional<KeptRankingPanel>& kept = std::nullopt);

// The shown text of a count: under the salesman and driver groupings with one decimal ("0.5",
// "2.0"), otherwise whole; empty for 0 when `blankZero`.
QString RankingCountText(OrderGrouping grouping, double value, bool blankZero);

} // namespace documents
