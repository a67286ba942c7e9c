#include "documents/UntZulinYingyeFx.h"

#include "core/lists/DataGrid.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListModel.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "documents/KeptRankingPanel.h"
#include "documents/server/Figures.h"
#include "documents/totals/DayTotals.h"

#include <QHash>
#include <QStatusBar>
#include <QLabel>
#include <algorithm>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace documents {

namespace {

constexpr int kDays = 31;

// Half of an amount held twice, to the fourth decimal with halves to even.
Money halfOf(Money twice) {
    std::int64_t q = twice.raw() / 2;
    if (twice.raw() % 2 != 0 && q % 2 != 0)
        q += twice.raw() > 0 ? 1 : -1;
    return Money::fromRaw(q);
}

// One group's figures, held twice (2 per whole order) so that shares stay exact.
struct GroupFigures {
    QVariant key;
    QVariant label;
    std::int64_t count2 = 0;
    std::array<std::int64_t, kDays> dayCount2{};
    Money amount2;
    std::array<Money, kDays> dayAmount2{};

    void add(const GroupFigures& other) {
        count2 += other.count2;
        amount2 += other.amount2;
        for (int d = 0; d < kDays; ++d) {
            dayCount2[d] += other.dayCount2[d];
            dayAmount2[d] += other.dayAmount2[d];
        }
    }
};

QVariant countValue(std::int64_t count2, bool fractional) {
    if (fractional)
        return static_cast<double>(count2) / 2.0; // halves are exact
    return static_cast<qint64>(count2 / 2);
}

QVariant amountValue(Money amount2) {
    return halfOf(amount2).toDb();
}

QVector<QVariant> tabRow(const GroupFigures& g, int pxid, bool amounts, bool fractional, bool withStore) {
    QVector<QVariant> row;
    row.reserve(kDays + 4);
    row << pxid << g.label;
    row << (amounts ? amountValue(g.amount2) : countValue(g.count2, fractional));
    for (int d = 0; d < kDays; ++d)
        row << (amounts ? amountValue(g.dayAmount2[d]) : countValue(g.dayCount2[d], fractional));
    if (withStore)
        row << g.key;
    return row;
}

QString dayField(int day) {
    return u"day%1"_s.arg(day);
}

// Formats follow this result's kinds (whole counts lose the two decimals of shares).
void formatAndGoFirst(core::ListModel* model, core::DataGrid* grid) {
    model->clearDisplayFormats();
    core::SetFieldFormats(model, false);
    if (model->rowCount() > 0)
        grid->setCurrentCell(0, 0);
}

} // namespace

QVector<core::ListColumn> BusinessAnalysisColumns() {
    QVector<core::ListColumn> columns = {
        {u"hj"_s, u"年月"_s, 110},
        {u"SumDay"_s, u"总数量"_s, 60, core::FieldKind::Unknown, Qt::AlignRight | Qt::AlignVCenter},
    };
    for (int d = 1; d <= kDays; ++d)
        columns.push_back({dayField(d), u"%1日"_s.arg(d), 40, core::FieldKind::Unknown, Qt::AlignRight | Qt::AlignVCenter});
    return columns;
}

namespace {

OrderAnalysisOptions businessOptions() {
    OrderAnalysisOptions o;
    o.formName = u"TFrmZulinYingyeFx"_s;
    o.title = u"租赁分析"_s;
    o.logMenu = u"营业分析"_s;
    o.groupingLabel = u"统计方式→"_s;
    o.groupings = AllGroupings();
    o.reservationFilter = true;
    o.otherFields = AnalysisOtherFields();
    o.tabs = {u"数量汇总"_s, u"金额汇总"_s};
    o.columns = BusinessAnalysisColumns();
    o.exportTitles = {u"营业信息表(数量)"_s, u"营业信息表(金额)"_s};
    o.statusNote = u"说明：数量是交易笔数 金额是每笔总应收金额"_s;
    return o;
}

// The rows `grouped` (gk, dd, w2, m2: one per group and day) with their group's label, looked up
// once per group and day, after grouping, in the order of the count tab.
SqlPart labelledDays(OrderGrouping grouping, const SqlPart& grouped) {
    const QString sql = u"SELECT h.gk, h.dd, h.w2, h.m2, h.hj FROM (SELECT g.gk AS gk, g.dd AS dd, g.w2 AS w2, g.m2 AS m2, "_s
                      + GroupLabel(grouping, u"g.gk"_s) + u" AS hj FROM ("_s + grouped.sql + u") g) h ORDER BY "_s
                      + GroupOrder(grouping, u"h.gk"_s, u"h.hj"_s) + u", h.gk, h.dd"_s;
    return {sql, grouped.params};
}

namespace f = reports::figures;

// The day totals' kind of key of a grouping kept of every store together: the persons' and the
// texts'. None for the groupings kept per store (month, store) and the cars (kept by month).
std::optional<totals::DayTotalKey> everyStoreKey(OrderGrouping grouping) {
    switch (grouping) {
    case OrderGrouping::Salesman:
        return totals::DayPersonKey(totals::VisitSalesman);
    case OrderGrouping::Driver:
        return totals::DayPersonKey(totals::VisitDriver);
    default:
        break;
    }
    if (const std::optional<totals::TextKind> text = KeptTextKind(grouping))
        return totals::DayTextKey(*text);
    return std::nullopt;
}

// The group key of a kept grouping over the day totals' rows `u`: the month, the store, the person
// or the text.
QString keptGroupKey(OrderGrouping grouping) {
    switch (grouping) {
    case OrderGrouping::YearMonth:
        return u"u.CarDay / 100"_s;
    case OrderGrouping::Store:
        return u"u.DepartID"_s;
    default:
        return u"u.GroupKey"_s;
    }
}

// The kept rows (alias `t`) of one kind of key, of the panel's kinds of document, void or not as it
// asks, of its days; not the rows whose documents have all moved away, which would show groups
// without orders.
SqlPart keptDays(const QString& t, totals::DayTotalKey kind, const KeptRankingPanel& panel, AnalysedDocuments documents) {
    return {u"%1.KeyKind = ? AND %1.CarDay >= ? AND %1.CarDay < ? AND %1.Shares <> 0 AND "_s.arg(t)
                + KeptPanelDocuments(panel, documents, t),
            {static_cast<int>(kind), totals::CarDayOf(panel.from), totals::CarDayOf(panel.toExclusive)}};
}

// Whether the store filter leaves any of the period's documents out (of the panel's kinds, void or
// not as it asks): "EXISTS (...)" over their day totals, whose store is each document's.
SqlPart storeLeavesOut(const KeptRankingPanel& panel, AnalysedDocuments documents) {
    const SqlPart days = keptDays(u"x"_s, totals::DayDocuments, panel, documents);
    return {u"EXISTS (SELECT 1 FROM CarRepInfoDays x WHERE "_s + days.sql + u" AND (CASE WHEN "_s + panel.storeFilter
                + u" THEN 0 ELSE 1 END) = 1)"_s,
            days.params};
}

// The kept rows a kept grouping adds up, as t.GroupKey, t.CarDay, t.DepartID, t.Shares, t.SumMoneys:
// the documents' of the operator's stores and the chosen one (the login's store filter names the
// column alone; the totals are the select's one table), or the persons' or texts' of every store
// together.
SqlPart keptRows(OrderGrouping grouping, const KeptRankingPanel& panel, AnalysedDocuments documents) {
    const QString select = u"SELECT t.GroupKey AS GroupKey, t.CarDay AS CarDay, t.DepartID AS DepartID, "
                           "t.Shares AS Shares, t.SumMoneys AS SumMoneys FROM CarRepInfoDays t WHERE "_s;
    const QString stores = u" AND ("_s + panel.storeFilter + u")"_s;
    if (const std::optional<totals::DayTotalKey> key = everyStoreKey(grouping)) {
        const SqlPart rows = keptDays(u"t"_s, *key, panel, documents);
        return {select + rows.sql, rows.params};
    }
    SqlPart perStore = keptDays(u"t"_s, totals::DayDocuments, panel, documents);
    perStore.sql = select + perStore.sql + stores;
    if (panel.storeId >= 0) {
        perStore.sql += u" AND t.DepartID = ?"_s;
        perStore.params << panel.storeId;
    }
    return perStore;
}

// The orders of `conditions` by car and day of the month, as gk, dd, w2, m2.
SqlPart documentCarDays(const SqlPart& conditions, AnalysedDocuments documents) {
    const SqlPart rows = GroupedOrderRows(OrderGrouping::Car, {u"DayOfMonth(a.CarDate) AS dd"_s, u"a.SumMoneys AS SumMoneys"_s},
                                          conditions, documents);
    return {u"SELECT r.gk AS gk, r.dd AS dd, r.w2 AS w2, COALESCE(r.SumMoneys, 0) * r.w2 AS m2 FROM ("_s + rows.sql
                + u") r"_s,
            rows.params};
}

// The car grouping's rows (gk, dd, w2, m2) when the store filter leaves none of the period's
// documents out, in parts: the whole months of the period from the cars' month totals of every
// store together, their day columns turned into rows, then the part months at either end from the
// documents. None without a whole month or with a chosen store.
std::optional<std::vector<SqlPart>> keptCarDays(const KeptRankingPanel& panel, AnalysedDocuments documents) {
    const f::WholeMonths whole = f::WholeMonthsOf(panel.from, panel.toExclusive);
    if (!whole.any() || panel.storeId >= 0 || !panel.conditionsOver)
        return std::nullopt;
    QString sums;
    QString days;
    QString docsOfDay;
    QString sumOfDay;
    for (int day = 1; day <= totals::kCarMonthDays; ++day) {
        sums += u", SUM(t.%1) AS %1, SUM(t.%2) AS %2"_s.arg(totals::CarMonthDocsColumn(day), totals::CarMonthSumColumn(day));
        days += (day == 1 ? u"SELECT 1 AS n"_s : u" UNION ALL SELECT %1"_s.arg(day));
        docsOfDay += u" WHEN %1 THEN c.%2"_s.arg(day).arg(totals::CarMonthDocsColumn(day));
        sumOfDay += u" WHEN %1 THEN c.%2"_s.arg(day).arg(totals::CarMonthSumColumn(day));
    }
    const QString wholeMonths = u"SELECT k.gk AS gk, k.dd AS dd, k.w2 AS w2, k.m2 AS m2 FROM (SELECT NULLIF(c.Car, '') AS gk, "
                      "d.n AS dd, 2 * (CASE d.n%1 END) AS w2, 2 * (CASE d.n%2 END) AS m2 FROM (SELECT t.Car AS Car%3 "
                      "FROM CarRepInfoCarDays t WHERE t.CarMonth >= ? AND t.CarMonth < ? AND %4 "
                      "GROUP BY t.Car) c CROSS JOIN (%5) d) k WHERE k.w2 <> 0"_s.arg(
                          docsOfDay, sumOfDay, sums, KeptPanelDocuments(panel, documents), days);
    std::vector<SqlPart> parts{{wholeMonths, {f::YearMonthOf(whole.from), f::YearMonthOf(whole.toExclusive)}}};
    for (const auto& [begin, end] : whole.rest)
        parts.push_back(documentCarDays(panel.conditionsOver(begin, end), documents));
    return parts;
}

} // namespace

SqlPart BusinessAnalysisStatement(OrderGrouping grouping, const SqlPart& conditions, AnalysedDocuments documents) {
    const SqlPart rows = GroupedOrderRows(grouping, {u"DayOfMonth(a.CarDate) AS dd"_s, u"a.SumMoneys AS SumMoneys"_s},
                                          conditions, documents);
    // Grouped by day first under the store grouping: SQLite would otherwise read the store index
    // in its order, with every row's visit, rather than the covering index of the period.
    const QString groupBy = grouping == OrderGrouping::Store ? u"t.dd, t.gk"_s : u"t.gk, t.dd"_s;
    return labelledDays(grouping, {u"SELECT t.gk AS gk, t.dd AS dd, SUM(t.w2) AS w2, "
                                   "SUM(COALESCE(t.SumMoneys, 0) * t.w2) AS m2 FROM ("_s
                                       + rows.sql + u") t GROUP BY "_s + groupBy,
                                   rows.params});
}

bool BusinessAnalysisKeepsGrouping(OrderGrouping grouping) {
    return AllGroupings().contains(grouping);
}

bool KeptPanelHoldsEveryStore(db::Connection& conn, const KeptRankingPanel& panel, AnalysedDocuments documents) {
    if (panel.storeFilter.isEmpty())
        return false;
    const SqlPart left = storeLeavesOut(panel, documents);
    return conn.scalar(u"SELECT CASE WHEN "_s + left.sql + u" THEN 1 ELSE 0 END"_s, left.params).toInt() == 0;
}

std::optional<SqlPart> KeptBusinessAnalysisStatement(OrderGrouping grouping, const KeptRankingPanel& panel,
                                                     AnalysedDocuments documents, bool everyStore) {
    if (!BusinessAnalysisKeepsGrouping(grouping) || panel.storeFilter.isEmpty())
        return std::nullopt;
    if (grouping == OrderGrouping::Car) {
        const std::optional<std::vector<SqlPart>> parts = everyStore ? keptCarDays(panel, documents) : std::nullopt;
        if (!parts)
            return std::nullopt;
        // The whole months give each car and day once; with part months the days are added up.
        if (parts->size() == 1)
            return labelledDays(grouping, parts->front());
        QStringList selects;
        QVariantList params;
        for (const SqlPart& part : *parts) {
            selects << part.sql;
            params += part.params;
        }
        return labelledDays(grouping, {u"SELECT u.gk AS gk, u.dd AS dd, SUM(u.w2) AS w2, SUM(u.m2) AS m2 FROM ("_s
                                           + selects.join(u" UNION ALL "_s) + u") u GROUP BY u.gk, u.dd"_s,
                                       params});
    }
    // The persons and texts are kept of every store together.
    if (everyStoreKey(grouping) && (!everyStore || panel.storeId >= 0))
        return std::nullopt;
    const SqlPart rows = keptRows(grouping, panel, documents);
    const QString key = keptGroupKey(grouping);
    return labelledDays(grouping, {u"SELECT %1 AS gk, u.CarDay % 100 AS dd, SUM(u.Shares) AS w2, SUM(u.SumMoneys) AS m2 "
                                   "FROM (%2) u GROUP BY %1, u.CarDay % 100"_s.arg(key, rows.sql),
                                   rows.params});
}

BusinessAnalysisResult ReadBusinessAnalysis(db::Connection& conn, OrderGrouping grouping, const SqlPart& conditions,
                                            AnalysedDocuments documents, PersonOrder personOrder,
                                            const std::optional<KeptRankingPanel>& kept) {
    std::optional<SqlPart> keptStatement;
    if (kept && BusinessAnalysisKeepsGrouping(grouping)) {
        // The persons, texts and cars of every store together answer a panel whose store filter
        // leaves none of its documents out.
        const bool everyStore = (everyStoreKey(grouping) || grouping == OrderGrouping::Car) && kept->storeId < 0
                             && KeptPanelHoldsEveryStore(conn, *kept, documents);
        keptStatement = KeptBusinessAnalysisStatement(grouping, *kept, documents, everyStore);
    }
    const SqlPart statement = keptStatement ? *keptStatement : BusinessAnalysisStatement(grouping, conditions, documents);
    db::Query q(conn, statement.sql);
    q.bindAll(statement.params).exec();

    // Groups in the order the statement returns them.
    QVector<GroupFigures> groups;
    QHash<QString, int> indexOf;
    while (q.next()) {
        const QVariant key = q.value(0);
        const QString keyText = key.isNull() ? u"\x01"_s : key.toString();
        auto it = indexOf.constFind(keyText);
        if (it == indexOf.constEnd()) {
            it = indexOf.insert(keyText, static_cast<int>(groups.size()));
            GroupFigures g;
            g.key = key;
            g.label = q.value(4);
            groups.push_back(g);
        }
        GroupFigures& g = groups[*it];
        const std::int64_t count2 = q.value(2).toLongLong();
        const Money amount2 = Money::fromDb(q.value(3)).value_or(Money());
        g.count2 += count2;
        g.amount2 += amount2;
        bool dayOk = false;
        const int day = q.value(1).toInt(&dayOk);
        if (dayOk && day >= 1 && day <= kDays) {
            g.dayCount2[day - 1] += count2;
            g.dayAmount2[day - 1] += amount2;
        }
    }

    // Every order's shares add up to one, so the total is the sum of the groups.
    GroupFigures total;
    total.label = u"合计"_s;
    for (const GroupFigures& g : groups)
        total.add(g);

    BusinessAnalysisResult result;
    const bool withStore = grouping == OrderGrouping::Store;
    const bool fractional = IsPersonGrouping(grouping);
    result.fractionalCounts = fractional;
    result.fields << u"PXID"_s << u"hj"_s << u"SumDay"_s;
    for (int d = 1; d <= kDays; ++d)
        result.fields << dayField(d);
    if (withStore)
        result.fields << u"DepartID"_s;

    QVector<const GroupFigures*> countOrder;
    for (const GroupFigures& g : groups)
        countOrder << &g;
    if (fractional && personOrder == PersonOrder::ByCount)
        std::stable_sort(countOrder.begin(), countOrder.end(),
                         [](const GroupFigures* a, const GroupFigures* b) { return a->count2 > b->count2; });
    for (const GroupFigures* g : countOrder)
        result.countRows << tabRow(*g, 0, false, fractional, withStore);
    // The persons' amounts come largest first; other groups as on the count tab.
    QVector<const GroupFigures*> amountOrder;
    for (const GroupFigures& g : groups)
        amountOrder << &g;
    if (fractional)
        std::stable_sort(amountOrder.begin(), amountOrder.end(),
                         [](const GroupFigures* a, const GroupFigures* b) { return a->amount2 > b->amount2; });
    for (const GroupFigures* g : amountOrder)
        result.amountRows << tabRow(*g, 0, true, fractional, withStore);

    QVector<QVariant> countTotal = tabRow(total, 1, false, fractional, withStore);
    QVector<QVariant> amountTotal = tabRow(total, 1, true, fractional, withStore);
    if (withStore) {
        countTotal.back() = QVariant();
        amountTotal.back() = QVariant();
    }
    result.countRows << countTotal;
    result.amountRows << amountTotal;
    return result;
}

TFrmZulinYingyeFx::TFrmZulinYingyeFx(QWidget* parent) : OrderAnalysisForm(businessOptions(), parent) {
    // The amount tab's total column and its day columns hold amounts.
    core::ListModel* amounts = tabModel(AmountTab);
    amounts->columns()[1].caption = u"总金额"_s;
    tabGrid(AmountTab)->columnsChanged();
    amounts->setFieldKind(u"SumDay"_s, core::FieldKind::Money);
    for (int d = 1; d <= kDays; ++d)
        amounts->setFieldKind(dayField(d), core::FieldKind::Money);
    setCurrentTab(CountTab);
}

TFrmZulinYingyeFx::~TFrmZulinYingyeFx() = default;

void ShowBusinessCounts(core::ListModel* model, core::DataGrid* grid, const BusinessAnalysisResult& result) {
    // Shares of persons show two decimals; whole counts show as they are.
    const core::FieldKind countKind = result.fractionalCounts ? core::FieldKind::Float : core::FieldKind::Integer;
    model->setFieldKind(u"SumDay"_s, countKind);
    for (int d = 1; d <= kDays; ++d)
        model->setFieldKind(dayField(d), countKind);
    model->openRows(result.fields, result.countRows);
    formatAndGoFirst(model, grid);
}

void TFrmZulinYingyeFx::runQuery() {
    core::ListModel* counts = tabModel(CountTab);
    core::ListModel* amounts = tabModel(AmountTab);
    counts->close();
    amounts->close();
    const BusinessAnalysisResult result =
        ReadBusinessAnalysis(counts->connection(), grouping(), conditionSuffix(), AnalysedDocuments::RentalOrders,
                             PersonOrder::ByName, KeptRankingPanelOf(definition(), filterValues(), login()));
    ShowBusinessCounts(counts, tabGrid(CountTab), result);
    amounts->openRows(result.fields, result.amountRows);
    formatAndGoFirst(amounts, tabGrid(AmountTab));
    StatusPaneNum->setText(u"合计:"_s + QString::number(counts->totalRows()));
}

} // namespace documents
