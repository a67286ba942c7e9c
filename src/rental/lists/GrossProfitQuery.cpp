#include "rental/lists/GrossProfitQuery.h"

#include "documents/server/Figures.h"

#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace rental {

using documents::AnalysedDocuments;
using documents::GroupLabel;
using documents::GroupOrder;
using documents::GroupedOrderRows;
using documents::GroupedOrderSums;
using documents::KeptGroupedOrderSums;
using documents::KeptRankingPanel;
using documents::OrderGrouping;
using documents::OrderSum;
using documents::SqlPart;
using documents::StageChain;

namespace {

const QString kProfit = u"(COALESCE(%1SumMoneys, 0) - COALESCE(%1CBSumMoney, 0))"_s;

// The profit of the row named by `prefix` ("a." or "t.").
QString profit(const QString& prefix) {
    return kProfit.arg(prefix);
}

// The names of a person's two slots, joined by one blank; the first slot's name may be missing.
core::ListLookup twoNames(const QString& slot1, const QString& slot2, const QString& field) {
    const QString p1 = field + u"_1"_s;
    const QString p2 = field + u"_2"_s;
    return {u" left join DepartPeson %1 on %1.C_code = b.%2 left join DepartPeson %3 on %3.C_code = b.%4"_s.arg(
                p1, slot1, p2, slot2),
            {{field, u"LTRIM(COALESCE(%1.C_name, '') || ' ' || COALESCE(%2.C_name, ''))"_s.arg(p1, p2)}}};
}

} // namespace

const QStringList& CostItemColumns() {
    static const QStringList columns = {u"CBGukaoMoney"_s,    u"CBDaijiaMoney"_s,  u"CBYewuMoney"_s,
                                        u"CBCheshunMoney"_s,  u"CBWeizhangMoney"_s, u"CBGulufeiMoney"_s,
                                        u"CBYoufeiMoney"_s,   u"CBStopcheMoney"_s,  u"CBOntherMoney"_s};
    return columns;
}

SqlPart GrossProfitDetailStatement(const SqlPart& conditions, const QDateTime& now) {
    QStringList items = {u"a.FixNum"_s,       u"a.CarDate"_s,     u"a.CarCode"_s,      u"a.DepartID"_s,
                         u"a.InputMan"_s,     u"a.UserType"_s,    u"a.CustomCode"_s,   u"a.UserName"_s,
                         u"a.MobilePhone"_s,  u"a.CarCPH"_s,      u"a.CarPmtype"_s,    u"a.CarName"_s,
                         u"a.DaijiaMan"_s,    u"a.DaijiaMan2"_s,  u"a.YewuMan"_s,      u"a.YewuMan2"_s,
                         u"a.QixianType"_s,   u"a.CarBeginDate"_s, u"a.CarEndDate"_s,  u"a.XuzuEndDate"_s,
                         u"a.HuanCarDate"_s,  u"a.UsCarDay"_s,    u"a.UsCarHour"_s,    u"a.UsCarMinute"_s,
                         u"a.UsCarNumber"_s,  u"a.SumMoneys"_s};
    for (const QString& cost : CostItemColumns())
        items << u"a."_s + cost;
    const SqlPart state = documents::statussql::ZulinFlagName(now, u"a"_s, StageChain::UpToSettlement);
    items << u"a.CBSumMoney"_s << profit(u"a."_s) + u" AS MaoliMoney"_s
          << profit(u"a."_s) + u" * 100.0 / NULLIF(a.SumMoneys, 0) AS MaoliLv"_s << state.sql + u" AS ZulinFlagName"_s;
    return {u"SELECT "_s + items.join(u", "_s) + u" FROM CarRepInfo a WHERE a.FixType IN (0, 2)"_s + conditions.sql,
            state.params + conditions.params};
}

QVector<core::ListLookup> GrossProfitDetailLookups() {
    // Staff codes and store ids are unique, so each join meets at most one row.
    return {
        core::StaffNameLookup(u"InputMan"_s, u"InputManName"_s),
        twoNames(u"DaijiaMan"_s, u"DaijiaMan2"_s, u"DaijiaManName"_s),
        twoNames(u"YewuMan"_s, u"YewuMan2"_s, u"YewuManName"_s),
        {u" left join Department dep on dep.DepartID = b.DepartID"_s, {{u"DepartName"_s, u"dep.DepartName"_s}}},
    };
}

QVector<core::SortTerm> GrossProfitDetailOrder() {
    return {{u"CarDate"_s, false}, {u"FixNum"_s, false}};
}

void SetGrossProfitDetail(core::ListModel& model, const SqlPart& conditions, const QDateTime& now) {
    const SqlPart detail = GrossProfitDetailStatement(conditions, now);
    model.setStatement(detail.sql, detail.params);
    model.setLookups(GrossProfitDetailLookups());
    model.setKeyField(u"FixNum"_s);
    model.setCodeField(u"CarCode"_s);
    model.setDefaultOrder(GrossProfitDetailOrder());
    model.setSumFields({u"SumMoneys"_s, u"CBSumMoney"_s, u"MaoliMoney"_s});
    model.setFieldKind(u"MaoliMoney"_s, core::FieldKind::Money);
    model.setFieldKind(u"MaoliLv"_s, core::FieldKind::Float);
}

QVector<OrderGrouping> GrossProfitGroupings() {
    return {OrderGrouping::YearMonth, OrderGrouping::Store, OrderGrouping::Car};
}

namespace {

// The calendar days of use of the order `a` (reports::figures::UseDays).
QString useDays() {
    return reports::figures::UseDays(u"a"_s);
}

// The groups' figures from their orders.
SqlPart groupsOfOrders(OrderGrouping grouping, const SqlPart& conditions) {
    const SqlPart rows = GroupedOrderRows(
        grouping, {u"a.SumMoneys AS SumMoneys"_s, u"a.CBSumMoney AS CBSumMoney"_s, useDays() + u" AS UseDays"_s},
        conditions);
    return {u"SELECT t.gk AS gk, COUNT(*) AS SumDan, SUM(t.UseDays) AS Sumday, SUM(t.SumMoneys) AS SumMoneys,"
            " SUM(t.CBSumMoney) AS CBSumMoney, SUM(%1) AS MaoliMoney, AVG(t.SumMoneys) AS PJSumMoneys,"
            " AVG(t.CBSumMoney) AS PJCBSumMoney, AVG(%1) AS PJMaoliMoney FROM ("_s.arg(profit(u"t."_s))
                + rows.sql + u") t GROUP BY t.gk"_s,
            rows.params};
}

// The same figures from the orders summed ahead per car along the cars' index (SQLite,
// GroupedOrderSums): an average is the sum of the orders that have the amount over their count,
// as AVG takes it.
SqlPart groupsOfCarsSummedAhead(const SqlPart& conditions) {
    const auto counted = [](const QString& column) {
        return u"CASE WHEN a.%1 IS NOT NULL THEN 1 ELSE 0 END"_s.arg(column);
    };
    const SqlPart sums = GroupedOrderSums(OrderGrouping::Car, {},
                                          {{u"SumMoneys"_s, u"a.SumMoneys"_s},
                                           {u"CBSumMoney"_s, u"a.CBSumMoney"_s},
                                           {u"UseDays"_s, useDays()},
                                           {u"MaoliMoney"_s, profit(u"a."_s)},
                                           {u"WithSumMoneys"_s, counted(u"SumMoneys"_s)},
                                           {u"WithCBSumMoney"_s, counted(u"CBSumMoney"_s)}},
                                          conditions, AnalysedDocuments::RentalOrders, true);
    return {u"SELECT t.gk AS gk, SUM(t.n) AS SumDan, SUM(t.UseDays) AS Sumday, SUM(t.SumMoneys) AS SumMoneys,"
            " SUM(t.CBSumMoney) AS CBSumMoney, SUM(t.MaoliMoney) AS MaoliMoney,"
            " SUM(t.SumMoneys) * 1.0 / SUM(t.WithSumMoneys) AS PJSumMoneys,"
            " SUM(t.CBSumMoney) * 1.0 / SUM(t.WithCBSumMoney) AS PJCBSumMoney,"
            " SUM(t.MaoliMoney) * 1.0 / SUM(t.n) AS PJMaoliMoney FROM ("_s
                + sums.sql + u") t GROUP BY t.gk"_s,
            sums.params};
}

// What the kept summary adds up of each order of the part months: the amounts and days of use,
// none as 0, and whether the order has them. Each is also kept under its name in the documents'
// month totals (documents::totals::DocumentTotalFigures) and the orders' totals per car
// (documents::totals::CarOrderTotalSums).
QVector<OrderSum> summedFigures() {
    const auto counted = [](const QString& condition) { return u"CASE WHEN %1 THEN 1 ELSE 0 END"_s.arg(condition); };
    return {{u"SumMoneys"_s, u"COALESCE(a.SumMoneys, 0)"_s},
            {u"CBSumMoney"_s, u"COALESCE(a.CBSumMoney, 0)"_s},
            {u"UseDays"_s, u"COALESCE(%1, 0)"_s.arg(useDays())},
            {u"UseDayDocs"_s, counted(useDays() + u" IS NOT NULL"_s)},
            {u"ReceivableDocs"_s, counted(u"a.SumMoneys IS NOT NULL"_s)},
            {u"CostDocs"_s, counted(u"a.CBSumMoney IS NOT NULL"_s)}};
}

// The same figures as groupsOfOrders from rows that sum orders ahead (gk, n and summedFigures(),
// as GroupedOrderSums gives them): a sum over orders none of which has the amount is NULL, and an
// average is the sum of the orders that have the amount over their count, as SUM and AVG take
// them; the counts as whole numbers, as COUNT and SUM give them.
SqlPart groupsOfSums(const SqlPart& rows) {
    return {u"SELECT t.gk AS gk, CAST(SUM(t.n) AS BIGINT) AS SumDan,"
            " CASE WHEN SUM(t.UseDayDocs) > 0 THEN CAST(SUM(t.UseDays) AS BIGINT) END AS Sumday,"
            " CASE WHEN SUM(t.ReceivableDocs) > 0 THEN SUM(t.SumMoneys) END AS SumMoneys,"
            " CASE WHEN SUM(t.CostDocs) > 0 THEN SUM(t.CBSumMoney) END AS CBSumMoney,"
            " SUM(t.SumMoneys) - SUM(t.CBSumMoney) AS MaoliMoney,"
            " SUM(t.SumMoneys) * 1.0 / NULLIF(SUM(t.ReceivableDocs), 0) AS PJSumMoneys,"
            " SUM(t.CBSumMoney) * 1.0 / NULLIF(SUM(t.CostDocs), 0) AS PJCBSumMoney,"
            " (SUM(t.SumMoneys) - SUM(t.CBSumMoney)) * 1.0 / SUM(t.n) AS PJMaoliMoney FROM ("_s
                + rows.sql + u") t GROUP BY t.gk"_s,
            rows.params};
}

// The summary's rows from the groups' figures, labelled and in the groups' order.
SqlPart summaryOf(OrderGrouping grouping, const SqlPart& groups) {
    const QString label = GroupLabel(grouping, u"g.gk"_s);
    const QString sql = u"SELECT "_s + label + u" AS hj, g.SumDan, g.Sumday, g.SumMoneys, g.CBSumMoney, g.MaoliMoney,"
                                               " (CASE WHEN COALESCE(g.SumMoneys, 0) <> 0"
                                               " THEN g.MaoliMoney * 100.0 / g.SumMoneys END) AS MaoliLv,"
                                               " g.PJSumMoneys, g.PJCBSumMoney, g.PJMaoliMoney, g.gk FROM ("_s
                      + groups.sql + u") g ORDER BY "_s + GroupOrder(grouping, u"g.gk"_s, label);
    return {sql, groups.params};
}

} // namespace

SqlPart GrossProfitSummaryStatement(OrderGrouping grouping, const SqlPart& conditions, bool sqlite) {
    // Person groupings share orders; these three take each order whole, so plain sums and
    // averages are the group's figures.
    Q_ASSERT(GrossProfitGroupings().contains(grouping));
    return summaryOf(grouping, sqlite && grouping == OrderGrouping::Car ? groupsOfCarsSummedAhead(conditions)
                                                                        : groupsOfOrders(grouping, conditions));
}

std::optional<SqlPart> KeptGrossProfitSummaryStatement(OrderGrouping grouping, const KeptRankingPanel& panel,
                                                       bool sqlite) {
    Q_ASSERT(GrossProfitGroupings().contains(grouping));
    const std::optional<SqlPart> rows = KeptGroupedOrderSums(grouping, summedFigures(), panel, sqlite);
    if (!rows)
        return std::nullopt;
    return summaryOf(grouping, groupsOfSums(*rows));
}

SqlPart GrossProfitSummary(OrderGrouping grouping, const SqlPart& conditions,
                           const std::optional<KeptRankingPanel>& kept, bool sqlite) {
    if (kept) {
        if (std::optional<SqlPart> statement = KeptGrossProfitSummaryStatement(grouping, *kept, sqlite))
            return *statement;
    }
    return GrossProfitSummaryStatement(grouping, conditions, sqlite);
}

GrossProfitTotals DetailTotals(const core::ListModel& model) {
    const QVector<Money>& sums = model.sums();
    GrossProfitTotals totals;
    if (sums.size() >= 3) {
        totals.receivable = sums[0];
        totals.cost = sums[1];
        totals.profit = sums[2];
    }
    return totals;
}

QString MarginText(const GrossProfitTotals& totals) {
    QString text = u"毛利率："_s;
    if (totals.receivable.isZero())
        return text;
    return text + percentText(totals.profit, totals.receivable) + u"%"_s;
}

} // namespace rental
