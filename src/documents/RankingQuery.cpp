#include "documents/RankingQuery.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "documents/server/Figures.h"
#include "documents/totals/CarOrderTotals.h"
#include "documents/totals/TextTotals.h"
#include "documents/totals/VisitTotals.h"

#include <array>
#include <span>

using namespace Qt::StringLiterals;

namespace documents {

namespace {

// The measures of the rental ranking with the sum each orders by, in the list's order.
struct Measure {
    const char16_t* caption;
    const char16_t* field;
};
constexpr std::array<Measure, 14> kMeasures{{
    {u"应收款", u"SumMoneys"},
    {u"已收款", u"SumShoukMoney"},
    {u"欠款", u"SumQKMoney"},
    {u"押金", u"YajinMoneys"},
    {u"已退押金", u"YTYajinMoney"},
    {u"剩余押金", u"SyYajinMoney"},
    {u"笔数", u"SumDan"},
    {u"天数", u"Sumday"},
    {u"小时数", u"SumHour"},
    {u"分钟数", u"SumMin"},
    {u"按次数", u"SumCarNumber"},
    {u"租赁成本", u"CBSumMoney"},
    {u"毛利", u"MaoliMoney"},
    {u"毛利率", u"MaoliLv"},
}};

QStringList captionsOf(std::span<const Measure> measures) {
    QStringList captions;
    for (const Measure& m : measures)
        captions << QString::fromUtf16(m.caption);
    return captions;
}

// The sum a measure orders by; a position out of range orders by the first measure's.
QString orderFieldOf(std::span<const Measure> measures, int measure) {
    if (measure < 0 || measure >= static_cast<int>(measures.size()))
        measure = 0;
    return QString::fromUtf16(measures[static_cast<size_t>(measure)].field);
}

// The order columns the rental ranking sums, summed ahead per group (per pair of persons under
// the person groupings) by GroupedOrderSums.
const QStringList kSummedColumns{
    u"UsCarDay"_s,   u"UsCarHour"_s,     u"UsCarMinute"_s, u"UsCarNumber"_s, u"SumMoneys"_s,  u"SumShoukMoney"_s,
    u"SumQKMoney"_s, u"YajinMoneys"_s,   u"YTYajinMoney"_s, u"SyYajinMoney"_s, u"CBSumMoney"_s,
};

// The order columns summed as they are, an empty one as 0.
void appendColumnSums(QVector<OrderSum>& sums, const QStringList& columns) {
    for (const QString& column : columns)
        sums.push_back({column, u"COALESCE(a.%1, 0)"_s.arg(column)});
}

QVector<OrderSum> rankingRowSums() {
    QVector<OrderSum> sums;
    appendColumnSums(sums, kSummedColumns);
    return sums;
}

// A group's share of a column: exact halves, never truncated.
QString shareOf(const QString& column) {
    return u"SUM(t.%1 * t.w2) / 2.0"_s.arg(column);
}

// The shares of summed columns that keep their names.
void appendShares(QVector<RankedSum>& sums, const QStringList& columns) {
    for (const QString& column : columns)
        sums.push_back({column, shareOf(column)});
}

// Sumday, SumHour, SumMin and SumCarNumber: the shares of the time and uses.
void appendTimeShares(QVector<RankedSum>& sums) {
    sums.push_back({u"Sumday"_s, shareOf(u"UsCarDay"_s)});
    sums.push_back({u"SumHour"_s, shareOf(u"UsCarHour"_s)});
    sums.push_back({u"SumMin"_s, shareOf(u"UsCarMinute"_s)});
    sums.push_back({u"SumCarNumber"_s, shareOf(u"UsCarNumber"_s)});
}

const QString kGrossProfit = u"(t.SumMoneys - t.CBSumMoney)"_s;

QVector<RankedSum> rentalSums() {
    QVector<RankedSum> sums{{u"SumDan"_s, u"SUM(t.n * t.w2) / 2.0"_s}};
    appendTimeShares(sums);
    appendShares(sums, {u"SumMoneys"_s, u"SumShoukMoney"_s, u"SumQKMoney"_s, u"YajinMoneys"_s, u"YTYajinMoney"_s,
                        u"SyYajinMoney"_s, u"CBSumMoney"_s});
    sums.push_back({u"MaoliMoney"_s, u"SUM(%1 * t.w2) / 2.0"_s.arg(kGrossProfit)});
    // Not shared: the margin of the group's orders at their full amounts.
    sums.push_back({u"MaoliLv"_s, u"CASE WHEN SUM(t.SumMoneys) <> 0 THEN SUM(%1) * 100.0 / SUM(t.SumMoneys) END"_s.arg(
                                      kGrossProfit)});
    // Its parts, from which the shown rate is worked out exactly (the rate above orders the rows).
    sums.push_back({u"MaoliFull"_s, u"SUM(%1)"_s.arg(kGrossProfit)});
    sums.push_back({u"SumMoneysFull"_s, u"SUM(t.SumMoneys)"_s});
    return sums;
}

Money moneyOf(const db::Query& q, const QString& field) {
    return q.money(field).value_or(Money());
}

// The reservation ranking's measures; the twelfth (租赁金额) is offered under switch 28 only.
constexpr std::array<Measure, 13> kReservationMeasures{{
    {u"有效笔数", u"SumDan"},
    {u"取消笔数", u"QuxiaoDan"},
    {u"有效天数", u"Sumday"},
    {u"有效小时数", u"SumHour"},
    {u"有效分钟数", u"SumMin"},
    {u"有效按次数", u"SumCarNumber"},
    {u"定金", u"YajinMoneys"},
    {u"已退定金", u"YTYajinMoney"},
    {u"剩余定金", u"SyYajinMoney"},
    {u"其他应收", u"SumMoneys"},
    {u"其他已收", u"SumShoukMoney"},
    {u"其他欠款", u"SumQKMoney"},
    {u"租赁金额", u"ZujinMoneys"},
}};

// The reservations' amounts, summed for all of them.
const QStringList kReservationAmounts{u"YajinMoneys"_s, u"YTYajinMoney"_s, u"SyYajinMoney"_s, u"SumMoneys"_s,
                                      u"SumShoukMoney"_s, u"SumQKMoney"_s, u"ZujinMoneys"_s};

// The reservations' sums ahead per group: valid and cancelled ones counted apart, the planned
// time and uses of the valid ones, the amounts of all.
QVector<OrderSum> reservationRowSums() {
    const QString cancelled = reports::figures::ReservationCancelled(u"a"_s);
    auto ofValid = [&](const QString& column) {
        return u"CASE WHEN %1 THEN 0 ELSE COALESCE(a.%2, 0) END"_s.arg(cancelled, column);
    };
    QVector<OrderSum> sums = {
        {u"Valid"_s, u"CASE WHEN %1 THEN 0 ELSE 1 END"_s.arg(cancelled)},
        {u"Cancelled"_s, u"CASE WHEN %1 THEN 1 ELSE 0 END"_s.arg(cancelled)},
        {u"UsCarDay"_s, ofValid(u"UsCarDay"_s)},
        {u"UsCarHour"_s, ofValid(u"UsCarHour"_s)},
        {u"UsCarMinute"_s, ofValid(u"UsCarMinute"_s)},
        {u"UsCarNumber"_s, ofValid(u"UsCarNumber"_s)},
    };
    appendColumnSums(sums, kReservationAmounts);
    return sums;
}

QVector<RankedSum> reservationSums() {
    QVector<RankedSum> sums{{u"SumDan"_s, shareOf(u"Valid"_s)}, {u"QuxiaoDan"_s, shareOf(u"Cancelled"_s)}};
    appendTimeShares(sums);
    appendShares(sums, kReservationAmounts);
    return sums;
}

namespace f = reports::figures;

} // namespace

QString KeptPanelDocuments(const KeptRankingPanel& panel, AnalysedDocuments documents, const QString& t) {
    const QString kinds = documents == AnalysedDocuments::Reservations ? f::Reservations(t)
                                                                       : f::RentalOrders(t, panel.withLongTerm);
    if (panel.voided)
        return kinds + u" AND %1.Voided = 1"_s.arg(t);
    return panel.withVoided ? kinds : kinds + u" AND "_s + f::KeptNotVoid(t);
}

namespace {

// The kept rows of the panel's orders in the whole months `whole` (alias t): of the panel's kinds,
// void or not as it asks, of the operator's stores and the chosen one.
SqlPart keptOrders(const KeptRankingPanel& panel, const f::WholeMonths& whole, AnalysedDocuments documents) {
    reports::Sql kept{KeptPanelDocuments(panel, documents), {}};
    kept += f::KeptMonths(whole.from, whole.toExclusive);
    // The login's store filter names the column alone; the totals are the statement's one table.
    kept.sql += u" AND ("_s + panel.storeFilter + u")"_s;
    if (panel.storeId >= 0)
        kept += reports::Sql{u" AND t.DepartID = ?"_s, {panel.storeId}};
    return {kept.sql, kept.params};
}

documents::totals::VisitRole keptRole(OrderGrouping grouping) {
    return grouping == OrderGrouping::Driver ? documents::totals::VisitDriver : documents::totals::VisitSalesman;
}

// The table of a kept grouping's totals (alias t), its key there, what the rows are grouped by and
// which of the table's rows it reads ("t.Role = ? AND ", with its value; empty: every row).
struct KeptGroups {
    QString table;
    QString key;
    QString groupBy;
    SqlPart rowsOf = {};
};

KeptGroups keptGroupsOf(OrderGrouping grouping) {
    switch (grouping) {
    case OrderGrouping::YearMonth:
        return {u"CarRepInfoMonth"_s, u"t.CarMonth"_s, u"t.CarMonth"_s};
    case OrderGrouping::Store:
        return {u"CarRepInfoMonth"_s, u"t.DepartID"_s, u"t.DepartID"_s};
    case OrderGrouping::Car:
        return {u"CarRepInfoCarOrders"_s, documents::totals::CarOrderGroupKey(u"t"_s), u"t.Car"_s};
    case OrderGrouping::Purpose:
    case OrderGrouping::InfoSource:
    case OrderGrouping::Introducer:
        return {u"CarRepInfoTexts"_s, u"t.Text"_s, u"t.Text"_s,
                {u"t.KeyKind = ? AND "_s, {static_cast<int>(*KeptTextKind(grouping))}}};
    case OrderGrouping::Salesman:
    case OrderGrouping::Driver:
        break;
    }
    return {u"CarRepInfoPersons"_s, u"t.Person"_s, u"t.Person"_s,
            {u"t.Role = ? AND "_s, {static_cast<int>(keptRole(grouping))}}};
}

// The cars' kept rows on SQLite: the cars one after another along the totals' key, which they
// lead (Keys, one step each), each car's range of the months summed as it comes; a subquery with
// its own WITH, as a member of the statement's compound.
SqlPart carsAlongTheirKey(const QString& select, const SqlPart& kept) {
    return {u"SELECT * FROM (WITH RECURSIVE "_s + f::KeysOnIndex(u"CarRepInfoCarOrders"_s, u"Car"_s) + u' ' + select
                + u" FROM CarRepInfoCarOrders t WHERE t.Car IN (SELECT v FROM Keys WHERE v IS NOT NULL) AND "_s
                + kept.sql + u" GROUP BY t.Car) k"_s,
            kept.params};
}

// The kept columns of sums of the same names.
QVector<OrderSum> keptColumnsNamed(const QStringList& columns) {
    QVector<OrderSum> kept;
    for (const QString& column : columns)
        kept.push_back({column, u"t."_s + column});
    return kept;
}

// The groups' kept rows, as GroupedOrderSums gives the documents' (gk, w2, n and each of `kept`, its
// expression over the kept row t summed): the months' totals by month or store, the cars' by car,
// the texts' by purpose, information source or introducer; the persons' by person, which hold twice
// each share and are halved here, so that their share reads as a whole row's.
SqlPart keptGroupRows(OrderGrouping grouping, const KeptRankingPanel& panel, const f::WholeMonths& whole,
                      const QVector<OrderSum>& kept, AnalysedDocuments documents, bool sqlite) {
    const bool person = IsPersonGrouping(grouping);
    const KeptGroups groups = keptGroupsOf(grouping);
    const QString halved = person ? u" / 2.0"_s : QString();
    QString sql = u"SELECT %1 AS gk, 2 AS w2, SUM(t.Docs)%2 AS n"_s.arg(groups.key, halved);
    for (const OrderSum& column : kept)
        sql += u", SUM(%1)%2 AS %3"_s.arg(column.expression, halved, column.name);
    const SqlPart rows = keptOrders(panel, whole, documents);
    if (sqlite && grouping == OrderGrouping::Car)
        return carsAlongTheirKey(sql, rows);
    return {sql + u" FROM "_s + groups.table + u" t WHERE "_s + groups.rowsOf.sql + rows.sql + u" GROUP BY "_s
                + groups.groupBy,
            groups.rowsOf.params + rows.params};
}

// The panel's documents as GroupedOrderSums gives them (`sums` summed per group): the whole months of
// its period from the kept rows (`kept`, of the same names), the parts of months at either end from
// the documents. None when the period holds no whole month.
std::optional<SqlPart> keptAndPartMonths(OrderGrouping grouping, const QVector<OrderSum>& sums,
                                         const QVector<OrderSum>& kept, const KeptRankingPanel& panel,
                                         AnalysedDocuments documents, bool sqlite) {
    const f::WholeMonths whole = f::WholeMonthsOf(panel.from, panel.toExclusive);
    if (!whole.any())
        return std::nullopt;
    SqlPart rows = keptGroupRows(grouping, panel, whole, kept, documents, sqlite);
    for (const auto& [begin, end] : whole.rest) {
        const SqlPart part = GroupedOrderSums(grouping, {}, sums, panel.conditionsOver(begin, end), documents, sqlite);
        // A part that opens with its own WITH (the cars summed along their index on SQLite) is read
        // as a subquery: a member of a compound may not have one.
        const bool with = part.sql.startsWith(u"WITH "_s);
        rows.sql += u" UNION ALL "_s + (with ? u"SELECT * FROM ("_s + part.sql + u") p"_s : part.sql);
        rows.params += part.params;
    }
    return rows;
}

// The reservations' sums ahead per group as the kept rows hold them (the documents' month totals,
// the cars', the texts', the persons'): the valid and the cancelled ones by the kept void state,
// the time and uses of the valid ones, the amounts of all.
QVector<OrderSum> keptReservationColumns() {
    const auto ofValid = [](const QString& column) {
        return u"CASE WHEN t.Voided = 0 THEN t.%1 ELSE 0 END"_s.arg(column);
    };
    QVector<OrderSum> kept{{u"Valid"_s, ofValid(u"Docs"_s)},
                           {u"Cancelled"_s, u"CASE WHEN t.Voided = 1 THEN t.Docs ELSE 0 END"_s}};
    for (const QString& column : {u"UsCarDay"_s, u"UsCarHour"_s, u"UsCarMinute"_s, u"UsCarNumber"_s})
        kept.push_back({column, ofValid(column)});
    kept += keptColumnsNamed(kReservationAmounts);
    return kept;
}

// A person's margin is over his orders at their full amounts; of an order two different persons
// share, his kept totals hold his half. These rows add the other half of its receivable and cost
// (in the whole months, from the documents that name a second person) and take no share (w2 0).
// `sqlite`: those documents (one in ten) are read from the second person's index, each person's
// range of the months, its values found one step each (Keys, made by the statement's WITH).
SqlPart otherHalves(OrderGrouping grouping, const KeptRankingPanel& panel, const f::WholeMonths& whole, bool sqlite) {
    const auto pair = PersonSlotsOf(grouping);
    const QString p1 = f::SlotExpression(pair.first);
    const QString p2 = f::SlotExpression(pair.second);
    SqlPart shared = panel.conditionsOver(whole.from, whole.toExclusive);
    shared.sql += u" and a.%1 is not null and %2 <> '' and %3 <> '' and %3 <> %2"_s.arg(pair.second, p1, p2);
    if (sqlite)
        shared.sql += u" and a.%1 in (select v from Keys where v is not null)"_s.arg(pair.second);
    const QStringList full{u"SumMoneys"_s, u"CBSumMoney"_s};
    QVector<OrderSum> sums;
    appendColumnSums(sums, full);
    const SqlPart pairs = GroupedOrderSums(grouping, {}, sums, shared);
    QString sql = u"SELECT h.gk AS gk, 0 AS w2, 0 AS n"_s;
    for (const QString& column : kSummedColumns)
        sql += full.contains(column) ? u", h.%1 / 2.0 AS %1"_s.arg(column) : u", 0 AS %1"_s.arg(column);
    return {sql + u" FROM ("_s + pairs.sql + u") h"_s, pairs.params};
}

// Runs a ranking's statement and reads its groups, numbered 1, 2, 3 in the order returned, with
// `read` for the figures of each kind.
template <class Row, class ReadFigures>
QVector<Row> readRankedGroups(db::Connection& conn, const SqlPart& statement, ReadFigures read) {
    db::Query q(conn, statement.sql);
    q.bindAll(statement.params).exec();
    QVector<Row> rows;
    while (q.next()) {
        Row row;
        row.rank = static_cast<int>(rows.size()) + 1;
        row.label = q.text(u"hj"_s);
        read(q, row);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The figures both rankings have: the time and uses, the deposits and what was receivable.
template <class Row>
void readSharedFigures(const db::Query& q, Row& row) {
    row.days = q.value(u"Sumday"_s).toDouble();
    row.hours = q.value(u"SumHour"_s).toDouble();
    row.minutes = q.value(u"SumMin"_s).toDouble();
    row.uses = q.value(u"SumCarNumber"_s).toDouble();
    row.receivable = moneyOf(q, u"SumMoneys"_s);
    row.received = moneyOf(q, u"SumShoukMoney"_s);
    row.owed = moneyOf(q, u"SumQKMoney"_s);
    row.deposit = moneyOf(q, u"YajinMoneys"_s);
    row.depositRefunded = moneyOf(q, u"YTYajinMoney"_s);
    row.depositRemaining = moneyOf(q, u"SyYajinMoney"_s);
}

template <class Totals, class Row>
void addSharedAmounts(Totals& totals, const Row& row) {
    totals.receivable += row.receivable;
    totals.received += row.received;
    totals.owed += row.owed;
    totals.deposit += row.deposit;
    totals.depositRefunded += row.depositRefunded;
    totals.depositRemaining += row.depositRemaining;
}

QString threeAmounts(const QString& label, Money a, Money b, Money c) {
    return label + a.toText2() + u'/' + b.toText2() + u'/' + c.toText2();
}

} // namespace

SqlPart RankedGroupsStatement(OrderGrouping grouping, const SqlPart& rows, const QVector<RankedSum>& sums,
                              const QString& orderField) {
    QString grouped = u"SELECT t.gk AS gk"_s;
    for (const RankedSum& sum : sums)
        grouped += u", "_s + sum.aggregate + u" AS "_s + sum.field;
    grouped += u" FROM ("_s + rows.sql + u") t GROUP BY t.gk"_s;
    const QString measure = u"r."_s + orderField;
    const QString sql = u"SELECT r.* FROM (SELECT g.*, "_s + GroupLabel(grouping, u"g.gk"_s) + u" AS hj FROM ("_s
                      + grouped + u") g) r ORDER BY CASE WHEN "_s + measure + u" IS NULL THEN 1 ELSE 0 END, "_s
                      + measure + u" DESC, "_s + GroupOrder(grouping, u"r.gk"_s, u"r.hj"_s) + u", r.gk"_s;
    return {sql, rows.params};
}

QStringList RentalRankingMeasures() {
    return captionsOf(kMeasures);
}

QString RentalRankingOrderField(int measure) {
    return orderFieldOf(kMeasures, measure);
}

SqlPart RentalRankingStatement(OrderGrouping grouping, int measure, const SqlPart& conditions, bool sqlite) {
    return RankedGroupsStatement(grouping,
                                 GroupedOrderSums(grouping, {}, rankingRowSums(), conditions,
                                                  AnalysedDocuments::RentalOrders, sqlite),
                                 rentalSums(), RentalRankingOrderField(measure));
}

std::optional<documents::totals::TextKind> KeptTextKind(OrderGrouping grouping) {
    switch (grouping) {
    case OrderGrouping::Purpose:
        return documents::totals::TextPurpose;
    case OrderGrouping::InfoSource:
        return documents::totals::TextInfoSource;
    case OrderGrouping::Introducer:
        return documents::totals::TextIntroducer;
    default:
        return std::nullopt;
    }
}

bool RankingKeepsGrouping(OrderGrouping grouping) {
    return AllGroupings().contains(grouping);
}

std::optional<SqlPart> KeptGroupedOrderSums(OrderGrouping grouping, const QVector<OrderSum>& sums,
                                            const KeptRankingPanel& panel, bool sqlite) {
    if (!RankingKeepsGrouping(grouping) || panel.storeFilter.isEmpty() || !panel.conditionsOver)
        return std::nullopt;
    QStringList columns;
    for (const OrderSum& sum : sums)
        columns << sum.name;
    return keptAndPartMonths(grouping, sums, keptColumnsNamed(columns), panel, AnalysedDocuments::RentalOrders,
                             sqlite);
}

std::optional<SqlPart> KeptRentalRankingStatement(OrderGrouping grouping, int measure, const KeptRankingPanel& panel,
                                                  bool sqlite) {
    std::optional<SqlPart> rows = KeptGroupedOrderSums(grouping, rankingRowSums(), panel, sqlite);
    if (!rows)
        return std::nullopt;
    if (IsPersonGrouping(grouping)) {
        const SqlPart halves = otherHalves(grouping, panel, f::WholeMonthsOf(panel.from, panel.toExclusive), sqlite);
        rows->sql += u" UNION ALL "_s + halves.sql;
        rows->params += halves.params;
    }
    SqlPart statement = RankedGroupsStatement(grouping, *rows, rentalSums(), RentalRankingOrderField(measure));
    if (sqlite && IsPersonGrouping(grouping))
        statement.sql = u"WITH RECURSIVE "_s + f::KeysOnIndex(u"CarRepInfo"_s, PersonSlotsOf(grouping).second) + u' '
                      + statement.sql;
    return statement;
}

QStringList ReservationRankingMeasures(bool withRentalAmount) {
    QStringList captions = captionsOf(kReservationMeasures);
    if (!withRentalAmount)
        captions.removeLast();
    return captions;
}

QString ReservationRankingOrderField(int measure) {
    return orderFieldOf(kReservationMeasures, measure);
}

SqlPart ReservationRankingStatement(OrderGrouping grouping, int measure, const SqlPart& conditions, bool sqlite) {
    return RankedGroupsStatement(
        grouping,
        GroupedOrderSums(grouping, {}, reservationRowSums(), conditions, AnalysedDocuments::Reservations, sqlite),
        reservationSums(), ReservationRankingOrderField(measure));
}

bool ReservationRankingKeepsGrouping(OrderGrouping grouping) {
    return AllGroupings().contains(grouping);
}

std::optional<SqlPart> KeptReservationRankingStatement(OrderGrouping grouping, int measure,
                                                       const KeptRankingPanel& panel, bool sqlite) {
    if (!ReservationRankingKeepsGrouping(grouping) || panel.storeFilter.isEmpty() || !panel.conditionsOver)
        return std::nullopt;
    const std::optional<SqlPart> rows = keptAndPartMonths(grouping, reservationRowSums(), keptReservationColumns(),
                                                          panel, AnalysedDocuments::Reservations, sqlite);
    if (!rows)
        return std::nullopt;
    return RankedGroupsStatement(grouping, *rows, reservationSums(), ReservationRankingOrderField(measure));
}

ReservationRanking LoadReservationRanking(db::Connection& conn, OrderGrouping grouping, int measure,
                                          const SqlPart& conditions, const std::optional<KeptRankingPanel>& kept) {
    std::optional<SqlPart> statement;
    if (kept)
        statement = KeptReservationRankingStatement(grouping, measure, *kept, conn.isSqlite());
    if (!statement)
        statement = ReservationRankingStatement(grouping, measure, conditions, conn.isSqlite());
    ReservationRanking out;
    out.rows = readRankedGroups<ReservationRankingRow>(
        conn, *statement,
        [&](const db::Query& q, ReservationRankingRow& row) {
            readSharedFigures(q, row);
            row.valid = q.value(u"SumDan"_s).toDouble();
            row.cancelled = q.value(u"QuxiaoDan"_s).toDouble();
            row.rentalAmount = moneyOf(q, u"ZujinMoneys"_s);
            row.validText = RankingCountText(grouping, row.valid, true);
            row.cancelledText = RankingCountText(grouping, row.cancelled, true);
            row.daysText = RankingCountText(grouping, row.days, true);
            row.hoursText = RankingCountText(grouping, row.hours, true);
            row.minutesText = RankingCountText(grouping, row.minutes, true);
            row.usesText = RankingCountText(grouping, row.uses, true);
        });
    for (const ReservationRankingRow& row : out.rows)
        addSharedAmounts(out.totals, row);
    return out;
}

QString ReservationRankingTotals::depositText() const {
    return threeAmounts(u"定金/已退/剩余:"_s, deposit, depositRefunded, depositRemaining);
}

QString ReservationRankingTotals::otherText() const {
    return threeAmounts(u"其他应收/已收/欠款："_s, receivable, received, owed);
}

QString RankingCountText(OrderGrouping grouping, double value, bool blankZero) {
    if (blankZero && value == 0)
        return {};
    return QString::number(value, 'f', IsPersonGrouping(grouping) ? 1 : 0);
}

RentalRanking LoadRentalRanking(db::Connection& conn, OrderGrouping grouping, int measure, const SqlPart& conditions,
                                const std::optional<KeptRankingPanel>& kept) {
    const bool person = IsPersonGrouping(grouping);
    std::optional<SqlPart> statement;
    if (kept)
        statement = KeptRentalRankingStatement(grouping, measure, *kept, conn.isSqlite());
    if (!statement)
        statement = RentalRankingStatement(grouping, measure, conditions, conn.isSqlite());
    RentalRanking out;
    out.rows = readRankedGroups<RankingRow>(
        conn, *statement,
        [&](const db::Query& q, RankingRow& row) {
            readSharedFigures(q, row);
            row.orders = q.value(u"SumDan"_s).toDouble();
            row.cost = moneyOf(q, u"CBSumMoney"_s);
            row.grossProfit = moneyOf(q, u"MaoliMoney"_s);
            // Rounded as the status bar's rate is (percentText): one figure, one rounding.
            const Money receivable = moneyOf(q, u"SumMoneysFull"_s);
            if (!receivable.isZero())
                row.margin = percentValue(moneyOf(q, u"MaoliFull"_s), receivable);
            // Days show even when 0, except under the person groupings; the other times and uses
            // show empty when 0.
            row.ordersText = RankingCountText(grouping, row.orders, false);
            row.daysText = RankingCountText(grouping, row.days, person);
            row.hoursText = RankingCountText(grouping, row.hours, true);
            row.minutesText = RankingCountText(grouping, row.minutes, true);
            row.usesText = RankingCountText(grouping, row.uses, true);
        });
    for (const RankingRow& row : out.rows) {
        addSharedAmounts(out.totals, row);
        out.totals.cost += row.cost;
        out.totals.grossProfit += row.grossProfit;
    }
    return out;
}

QString RankingTotals::receivableText() const {
    return threeAmounts(u"应收款/已收/欠款："_s, receivable, received, owed);
}

QString RankingTotals::depositText() const {
    return threeAmounts(u"押金/已退/剩余:"_s, deposit, depositRefunded, depositRemaining);
}

QString RankingTotals::costText() const {
    return u"租赁成本："_s + cost.toText2();
}

QString RankingTotals::grossProfitText() const {
    return u"毛利："_s + grossProfit.toText2();
}

QString RankingTotals::marginText() const {
    if (receivable.isZero())
        return u"毛利率："_s;
    return u"毛利率："_s + percentText(grossProfit, receivable) + u'%';
}

} // namespace documents
