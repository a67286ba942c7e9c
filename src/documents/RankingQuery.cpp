#include "documents/RankingQuery.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "documents/server/Figures.h"

#include <array>
#include <span>

using namespace Qt::StringLiterals;

namespace rental {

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

bool isPersonGrouping(OrderGrouping grouping) {
    return grouping == OrderGrouping::Salesman || grouping == OrderGrouping::Driver;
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

ReservationRanking LoadReservationRanking(db::Connection& conn, OrderGrouping grouping, int measure,
                                          const SqlPart& conditions) {
    ReservationRanking out;
    out.rows = readRankedGroups<ReservationRankingRow>(
        conn, ReservationRankingStatement(grouping, measure, conditions, conn.isSqlite()),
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
    return QString::number(value, 'f', isPersonGrouping(grouping) ? 1 : 0);
}

RentalRanking LoadRentalRanking(db::Connection& conn, OrderGrouping grouping, int measure, const SqlPart& conditions) {
    const bool person = isPersonGrouping(grouping);
    RentalRanking out;
    out.rows = readRankedGroups<RankingRow>(
        conn, RentalRankingStatement(grouping, measure, conditions, conn.isSqlite()),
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

} // namespace rental
