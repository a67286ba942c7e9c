/*
 * Builds the SQL for report figures and runs it. Each Figure pairs an output field with an
 * expression, an aggregate, its bound values, an optional filter and a flag to cast the result to
 * text. The builders give figure lists over live documents, kept totals, the ledger, customer
 * movements, members and expenses, and the Contains/Leading/Equals/OperatorStores helpers give "
 * AND ..." conditions with their values. The select composers put keys, figures and a WHERE into
 * one statement, bind every value in the order of its placeholders, and hand each result row to a
 * callback. Percent and Average give no value when the denominator is zero.
 */
#include "reports/server/ReportFigures.h"

#include "db/Query.h"
#include "documents/server/DocumentFlags.h"
#include "finance/server/DrawerMoney.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace reports::figures {

namespace {

// Ledger kinds and customer movement kinds the figures tell apart.
constexpr int kLedgerReceipt = 0;
constexpr int kLedgerPayment = 1;
constexpr int kMoveRentalConsumption = 0;
constexpr int kMoveRechargeWithdrawal = 1;
constexpr int kMovePointsExchange = 2;
constexpr int kMovePointsClearing = 3;
constexpr int kMoveEnteredInRecord = 1; // CustomInfo_Xf.Flags
constexpr int kExpenseApplication = 2;
constexpr int kReimbursement = 3;

// A NULL column counts as 0, so a negated value or a CASE that yields it never turns NULL inside a
// sum.
QString amount(const QString& a, const QString& column) {
    return u"COALESCE(%1.%2, 0)"_s.arg(a, column);
}

// Summed, it counts the rows that meet the condition; every other row adds 0.
QString countWhen(const QString& condition) {
    return u"CASE WHEN %1 THEN 1 ELSE 0 END"_s.arg(condition);
}

QString amountWhen(const QString& condition, const QString& value) {
    return u"CASE WHEN %1 THEN %2 ELSE 0 END"_s.arg(condition, value);
}

} // namespace

// Over live document rows aliased `a`: the constant "1" summed gives the number of documents, and
// the dates' MIN and MAX are cast to text, giving CAST(MIN(a.CarDate) AS TEXT).
QVector<Figure> OrderFigures(const QString& a) {
    return {
        {u"SumDan"_s, u"1"_s},
        {u"HySumDan"_s, countWhen(MemberDocument(a))},
        {u"SumYjsDan"_s, countWhen(Settled(a))},
        {u"Sumday"_s, amount(a, u"UsCarDay"_s)},
        {u"SumHour"_s, amount(a, u"UsCarHour"_s)},
        {u"SumMin"_s, amount(a, u"UsCarMinute"_s)},
        {u"SumCarNumber"_s, amount(a, u"UsCarNumber"_s)},
        {u"SumMoneys"_s, amount(a, u"SumMoneys"_s)},
        {u"SumShoukMoney"_s, amount(a, u"SumShoukMoney"_s)},
        {u"SumQKMoney"_s, amount(a, u"SumQKMoney"_s)},
        {u"YajinMoneys"_s, amount(a, u"YajinMoneys"_s)},
        {u"YTYajinMoney"_s, amount(a, u"YTYajinMoney"_s)},
        {u"SyYajinMoney"_s, amount(a, u"SyYajinMoney"_s)},
        {u"CBSumMoney"_s, amount(a, u"CBSumMoney"_s)},
        {u"MinCarDate"_s, a + u".CarDate"_s, u"MIN"_s, {}, {}, true},
        {u"MaxCarDate"_s, a + u".CarDate"_s, u"MAX"_s, {}, {}, true},
    };
}

// A reservation counts as taken up only if it is also not void; cancelled ones are counted apart,
// and the deposit figures read the same columns as the orders under YY-prefixed fields.
QVector<Figure> ReservationFigures(const QString& a) {
    return {
        {u"SumYYDan"_s, u"1"_s},
        {u"SumYYCGDan"_s, countWhen(ReservationTakenUp(a) + u" AND "_s + NotVoid(a))},
        {u"SumQXCGDan"_s, countWhen(ReservationCancelled(a))},
        {u"YYYajinMoneys"_s, amount(a, u"YajinMoneys"_s)},
        {u"YYYTYajinMoney"_s, amount(a, u"YTYajinMoney"_s)},
        {u"YYSyYajinMoney"_s, amount(a, u"SyYajinMoney"_s)},
        {u"YYSumQKMoney"_s, amount(a, u"SumQKMoney"_s)},
    };
}

// Each kept column is already a count or sum for its row, so summing kept rows gives the same
// totals as OrderFigures over the documents; there are no first or last dates here.
QVector<Figure> KeptOrderFigures(const QString& t) {
    // Each as the kept totals add it up (documents::totals::DocumentTotalFigures).
    const auto kept = [&](const QString& column) { return t + u'.' + column; };
    return {
        {u"SumDan"_s, kept(u"Docs"_s)},
        {u"HySumDan"_s, kept(u"MemberDocs"_s)},
        {u"SumYjsDan"_s, kept(u"SettledDocs"_s)},
        {u"Sumday"_s, kept(u"UsCarDay"_s)},
        {u"SumHour"_s, kept(u"UsCarHour"_s)},
        {u"SumMin"_s, kept(u"UsCarMinute"_s)},
        {u"SumCarNumber"_s, kept(u"UsCarNumber"_s)},
        {u"SumMoneys"_s, kept(u"SumMoneys"_s)},
        {u"SumShoukMoney"_s, kept(u"SumShoukMoney"_s)},
        {u"SumQKMoney"_s, kept(u"SumQKMoney"_s)},
        {u"YajinMoneys"_s, kept(u"YajinMoneys"_s)},
        {u"YTYajinMoney"_s, kept(u"YTYajinMoney"_s)},
        {u"SyYajinMoney"_s, kept(u"SyYajinMoney"_s)},
        {u"CBSumMoney"_s, kept(u"CBSumMoney"_s)},
    };
}

QVector<Figure> KeptReservationFigures(const QString& t) {
    const auto kept = [&](const QString& column) { return t + u'.' + column; };
    return {
        {u"SumYYDan"_s, kept(u"Docs"_s)},
        {u"SumYYCGDan"_s, amountWhen(KeptNotVoid(t), kept(u"SealedDocs"_s))},
        {u"SumQXCGDan"_s, amountWhen(u"NOT ("_s + KeptNotVoid(t) + u")"_s, kept(u"Docs"_s))},
        {u"YYYajinMoneys"_s, kept(u"YajinMoneys"_s)},
        {u"YYYTYajinMoney"_s, kept(u"YTYajinMoney"_s)},
        {u"YYSyYajinMoney"_s, kept(u"SyYajinMoney"_s)},
        {u"YYSumQKMoney"_s, kept(u"SumQKMoney"_s)},
    };
}

QVector<Figure> KeptCustomerOrderFigures(const QString& c) {
    // The documents' kept order figures but the members' documents and the cost, which the
    // customers' kept totals do not hold (documents::totals::createCustomerTotals), and their first
    // and last date.
    QVector<Figure> figures;
    // Keeps the order of KeptOrderFigures without the two dropped fields, then appends the dates;
    // MIN of the kept first dates is the earliest over the customer's kept rows.
    for (const Figure& f : KeptOrderFigures(c))
        if (f.field != u"HySumDan"_s && f.field != u"CBSumMoney"_s)
            figures.push_back(f);
    figures.push_back({u"MinCarDate"_s, c + u".MinCarDate"_s, u"MIN"_s, {}, {}, true});
    figures.push_back({u"MaxCarDate"_s, c + u".MaxCarDate"_s, u"MAX"_s, {}, {}, true});
    return figures;
}

QVector<Figure> KeptCustomerReservationFigures(const QString& c) {
    const auto kept = [&](const QString& column) { return c + u'.' + column; };
    // The customers' kept totals hold taken and cancelled counts directly, so no void test is
    // needed.
    return {
        {u"SumYYDan"_s, kept(u"Docs"_s)},
        {u"SumYYCGDan"_s, kept(u"TakenDocs"_s)},
        {u"SumQXCGDan"_s, kept(u"CancelledDocs"_s)},
        {u"YYYajinMoneys"_s, kept(u"YajinMoneys"_s)},
        {u"YYYTYajinMoney"_s, kept(u"YTYajinMoney"_s)},
        {u"YYSyYajinMoney"_s, kept(u"SyYajinMoney"_s)},
        {u"YYSumQKMoney"_s, kept(u"SumQKMoney"_s)},
    };
}

// The ledger's own definitions, which its statistics share.
QString LedgerCounted(const QString& f) {
    return finance::server::LedgerCounted(f);
}

QString DrawerMoney(const QString& f) {
    return finance::server::DrawerMoney(f);
}

QVector<Figure> LedgerFigures(const QString& f) {
    // SyInout tells receipts from payments; both take the drawer money, and DJQMoney is counted on
    // receipts only.
    const QString receipt = u"%1.SyInout = %2"_s.arg(f).arg(kLedgerReceipt);
    const QString payment = u"%1.SyInout = %2"_s.arg(f).arg(kLedgerPayment);
    return {
        {u"SkMoneys"_s, amountWhen(receipt, DrawerMoney(f))},
        {u"FKMoneys"_s, amountWhen(payment, DrawerMoney(f))},
        {u"DJQMoney"_s, amountWhen(receipt, amount(f, u"DJQMoney"_s))},
    };
}

QString DocumentLedger(const QString& f) {
    return u"%1.SyType IN (-3, -2, -1, 0)"_s.arg(f);
}

QString LedgerDate(const QString& f) {
    return f + u".SyDate"_s;
}

// Bound as a value, never spliced, where a movement's Notes are compared with it.
QString BalanceOffsetNote() {
    return u"抵扣余额"_s;
}

QString EnteredInRecord(const QString& x) {
    return u"(%1.Flags & %2) <> 0"_s.arg(x).arg(kMoveEnteredInRecord);
}

QVector<Figure> CustomerLedgerFigures(const QString& x) {
    // Recharge/withdrawal movements split on their note: those whose note equals BalanceOffsetNote
    // are offsets, shown negated; the rest are recharges unless flagged as entered in a record.
    // Each of these two figures carries the note as its one value, so its placeholder is bound in
    // figure order.
    const QString moneyMove = u"%1.XFtype = %2"_s.arg(x).arg(kMoveRechargeWithdrawal);
    const QString offset = moneyMove + u" AND COALESCE(%1.Notes, '') = ?"_s.arg(x);
    const QString recharge =
        moneyMove + u" AND COALESCE(%1.Notes, '') <> ? AND NOT "_s.arg(x) + EnteredInRecord(x);
    const QString exchange = u"%1.XFtype = %2"_s.arg(x).arg(kMovePointsExchange);
    // A rental's points taken back (its settlement undone, the order void) lower what was earned.
    const QString earned = u"(%1.XFtype = %4 OR (%1.XFtype NOT IN (%2, %3) AND COALESCE(%1.Jifen, 0) > 0))"_s.arg(x)
                               .arg(kMovePointsExchange)
                               .arg(kMovePointsClearing)
                               .arg(kMoveRentalConsumption);
    return {
        {u"CZMoneys"_s, amountWhen(recharge, amount(x, u"CzMoneys"_s)), u"SUM"_s, {BalanceOffsetNote()}},
        {u"DKMoneys"_s, amountWhen(offset, u"-"_s + amount(x, u"CzMoneys"_s)), u"SUM"_s, {BalanceOffsetNote()}},
        {u"DhNumber"_s, amountWhen(exchange, amount(x, u"DhNumber"_s))},
        {u"CZJifen"_s, amountWhen(earned, amount(x, u"Jifen"_s))},
        {u"DHJifen"_s, amountWhen(exchange, u"-"_s + amount(x, u"Jifen"_s))},
        {u"XFMoneys"_s, amount(x, u"CzMoneys"_s)},
        {u"XFJifen"_s, amount(x, u"Jifen"_s)},
    };
}

QString CustomerLedgerDate(const QString& x) {
    return x + u".XFDate"_s;
}

// NewhySum counts members entered in [from, toExclusive); HuiyuanSum counts those entered before
// the end or with no date whose CustomFlag bit 1 is clear. The values are listed in the order of
// their question marks, each day taken at midnight.
QVector<Figure> MemberFigures(const QDate& from, const QDate& toExclusive, const QString& m) {
    const QString date = m + u".InPutDate"_s;
    const QVariant fromValue = QDateTime(from, QTime(0, 0));
    const QVariant toValue = QDateTime(toExclusive, QTime(0, 0));
    return {
        {u"NewhySum"_s, countWhen(u"%1 >= ? AND %1 < ?"_s.arg(date)), u"SUM"_s, {fromValue, toValue}},
        {u"HuiyuanSum"_s, countWhen(u"(%1 < ? OR %1 IS NULL) AND (%2.CustomFlag & 1) = 0"_s.arg(date, m)), u"SUM"_s,
         {toValue}},
    };
}

QString ExpenseDocuments(const QString& q) {
    return u"%1.InOutType IN (%2, %3)"_s.arg(q).arg(kExpenseApplication).arg(kReimbursement);
}

// InitMoney is the balance before `from`: applications add SKMoneys and any other row subtracts
// DikouMoneys. YwMoney and SkMoney take only the period's applications and reimbursements.
QVector<Figure> ExpenseFigures(const QDate& from, const QDate& toExclusive, const QString& q) {
    const QString date = q + u".InOutDate"_s;
    const QString application = u"%1.InOutType = %2"_s.arg(q).arg(kExpenseApplication);
    const QString reimbursement = u"%1.InOutType = %2"_s.arg(q).arg(kReimbursement);
    const QVariant fromValue = QDateTime(from, QTime(0, 0));
    const QVariant toValue = QDateTime(toExclusive, QTime(0, 0));
    const QString before = date + u" < ?"_s;
    const QString inPeriod = u"%1 >= ? AND %1 < ?"_s.arg(date);
    return {
        {u"InitMoney"_s,
         u"CASE WHEN %1 THEN (CASE WHEN %2 THEN %3 ELSE -%4 END) ELSE 0 END"_s.arg(
             before, application, amount(q, u"SKMoneys"_s), amount(q, u"DikouMoneys"_s)),
         u"SUM"_s,
         {fromValue}},
        {u"YwMoney"_s, amountWhen(application + u" AND "_s + inPeriod, amount(q, u"SKMoneys"_s)), u"SUM"_s,
         {fromValue, toValue}},
        {u"SkMoney"_s, amountWhen(reimbursement + u" AND "_s + inPeriod, amount(q, u"DikouMoneys"_s)), u"SUM"_s,
         {fromValue, toValue}},
    };
}

std::optional<double> Percent(double part, double whole) {
    // Counts and half shares are exact in ten-thousandths.
    const auto asMoney = [](double count) { return Money::fromRaw(std::llround(count * Money::Scale)); };
    return Percent(asMoney(part), asMoney(whole));
}

std::optional<double> Percent(Money part, Money whole) {
    // A zero whole gives no rate rather than a division by zero.
    if (whole.isZero())
        return std::nullopt;
    // The nearest double to the exact two-decimal rate: shown with two decimals, it reads the same.
    return percentValue(part, whole);
}

std::optional<Money> Average(Money total, qint64 count) {
    if (count == 0)
        return std::nullopt;
    // Rounded to the ten-thousandth as Money rounds: halves to even.
    const qint64 raw = total.raw();
    const qint64 q = raw / count;
    const qint64 r = raw % count;
    const qint64 twice = 2 * (r < 0 ? -r : r);
    qint64 rounded = q;
    if (twice > count || (twice == count && q % 2 != 0))
        rounded += raw < 0 ? -1 : 1;
    return Money::fromRaw(rounded);
}

namespace {

// '!' is the ESCAPE character the LIKE clauses declare, so it is escaped too: "50%_a!" becomes
// "50!%!_a!!".
QString escapedForLike(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_')
            out += u'!';
        out += c;
    }
    return out;
}

} // namespace

// The column and the text are both lowered, and the text is wrapped in % so it may match anywhere;
// a blank text adds no condition.
Sql Contains(const QString& column, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    return {u" AND LOWER(%1) LIKE ? ESCAPE '!'"_s.arg(column), {u"%"_s + escapedForLike(t.toLower()) + u"%"_s}};
}

// Matches the beginning only, with the case as typed.
Sql Leading(const QString& column, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    return {u" AND %1 LIKE ? ESCAPE '!'"_s.arg(column), {escapedForLike(t) + u"%"_s}};
}

// The column is trimmed and NULL taken as empty, so stored spaces or NULL do not stop a match on
// the trimmed text.
Sql Equals(const QString& column, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    return {u" AND TRIM(COALESCE(%1, '')) = ?"_s.arg(column), {t}};
}

// "admin" gets an empty list without a query, as does an operator with no Typeflag 0 rows in
// DataGuanxia.
QList<int> OperatorStoreIds(db::Connection& conn, const QString& operatorId) {
    QList<int> stores;
    if (operatorId.trimmed() == u"admin"_s)
        return stores;
    db::Query q(conn, u"SELECT DepartID FROM DataGuanxia WHERE C_code = ? AND Typeflag = 0"_s);
    q.bind(operatorId.trimmed()).exec();
    while (q.next())
        stores << static_cast<int>(q.integer(0));
    return stores;
}

Sql OperatorStores(db::Connection& conn, const QString& operatorId, const QString& column) {
    const QList<int> stores = OperatorStoreIds(conn, operatorId);
    // An empty list leaves only the condition that the store is not 0.
    if (stores.isEmpty())
        return {u" AND %1 <> 0"_s.arg(column), {}};
    Sql s;
    QStringList marks;
    // One placeholder per store, its value appended in the same order.
    for (int store : stores) {
        marks << u"?"_s;
        s.params << store;
    }
    s.sql = u" AND %1 IN (%2)"_s.arg(column, marks.join(u", "_s));
    return s;
}

// With a filter this gives, for example, SUM(x) FILTER (WHERE cond), and asText wraps the whole
// call in a cast.
QString AggregateSql(const Figure& f) {
    QString call = u"%1(%2)"_s.arg(f.aggregate, f.expression);
    if (!f.filter.isEmpty())
        call += u" FILTER (WHERE %1)"_s.arg(f.filter);
    return f.asText ? u"CAST(%1 AS TEXT)"_s.arg(call) : call;
}

QString TextKey(const QString& expression) {
    // The key compares under the collation named "binary" instead of the connection's default.
    return expression + u" COLLATE \"binary\""_s;
}

namespace {

// "SELECT <keys>, <figures> FROM <from> WHERE <where> GROUP BY <keys>" and its values.
// A figure's value over one row: what its aggregate gives over that row alone.
QString rowValueSql(const Figure& f) {
    // Without a match the CASE yields NULL, which is what the filtered aggregate would give over
    // that row.
    const QString value = f.filter.isEmpty() ? f.expression : u"CASE WHEN %1 THEN %2 END"_s.arg(f.filter, f.expression);
    return f.asText ? u"CAST(%1 AS TEXT)"_s.arg(value) : value;
}

// SELECT <keys>, <figures> FROM <from> WHERE <where>, each figure as `valueSql` gives it.
Sql figuresSelect(const QString& from, const QStringList& keys, const QVector<Figure>& figures, const Sql& where,
                  QString (*valueSql)(const Figure&)) {
    QStringList items;
    // Keys are aliased k0, k1, … and come first in each row.
    for (int i = 0; i < keys.size(); ++i)
        items << u"%1 AS k%2"_s.arg(keys[i]).arg(i);
    QVariantList params;
    for (const Figure& f : figures) {
        items << valueSql(f) + u" AS "_s + f.field;
        params += f.params;
    }
    // The figures' values go before the WHERE's because their placeholders stand earlier in the
    // statement.
    params += where.params;
    return {u"SELECT "_s + items.join(u", "_s) + u" FROM "_s + from + u" WHERE "_s + where.sql, params};
}

Sql groupedSelect(const QString& from, const QStringList& keys, const QVector<Figure>& figures, const Sql& where) {
    Sql select = figuresSelect(from, keys, figures, where, &AggregateSql);
    // With no keys there is no GROUP BY and the query returns one row of totals.
    if (!keys.isEmpty())
        select.sql += u" GROUP BY "_s + keys.join(u", "_s);
    return select;
}

// The callback sees the query positioned on each row in turn; the query ends when this returns.
void forEachRow(db::Connection& conn, const Sql& statement, const std::function<void(const db::Query&)>& take) {
    db::Query q(conn, statement.sql);
    q.bindAll(statement.params).exec();
    while (q.next())
        take(q);
}

} // namespace

void ForEachGroupSums(db::Connection& conn, const QString& from, const QStringList& keys,
                      const QVector<Figure>& figures, const Sql& where, const std::function<void(const db::Query&)>& take) {
    forEachRow(conn, groupedSelect(from, keys, figures, where), take);
}

void ForEachRowFigures(db::Connection& conn, const QString& from, const QStringList& keys,
                       const QVector<Figure>& figures, const Sql& where, const std::function<void(const db::Query&)>& take) {
    forEachRow(conn, figuresSelect(from, keys, figures, where, &rowValueSql), take);
}

void ForEachGroupSumsAlongIndex(db::Connection& conn, const QString& table, const QString& alias, const QString& index,
                                const QString& key, const QVector<Figure>& figures, const Sql& where,
                                const std::function<void(const db::Query&)>& take) {
    // Groups by the indexed key column itself.
    ForEachGroupSumsAlongIndex(conn, table, alias, index, key, {alias + u'.' + key}, figures, where, take);
}

void ForEachGroupSumsAlongIndex(db::Connection& conn, const QString& table, const QString& alias, const QString& index,
                                const QString& key, const QStringList& groupKeys, const QVector<Figure>& figures,
                                const Sql& where, const std::function<void(const db::Query&)>& take) {
    const QString column = alias + u'.' + key;
    // The key is limited to non-null values listed by the Keys table that KeysOnIndex supplies,
    // and the caller's WHERE follows; naming the key in the condition is what lets the partial
    // index serve the statement.
    Sql alongIndex{u"%1 IS NOT NULL AND %1 IN (SELECT v FROM Keys WHERE v IS NOT NULL) AND "_s.arg(column), {}};
    alongIndex += where;
    // INDEXED BY makes SQLite read along that index and fail to prepare the statement if it
    // cannot.
    Sql statement = groupedSelect(u"%1 %2 INDEXED BY %3"_s.arg(table, alias, index), groupKeys, figures, alongIndex);
    // The CTE from KeysOnIndex must come before the SELECT that reads Keys.
    statement.sql = u"WITH RECURSIVE "_s + KeysOnIndex(table, key) + u' ' + statement.sql;
    forEachRow(conn, statement, take);
}

// Each row's values sit keys first, then the figures in list order, at position keyCount + i.
std::vector<GroupSums> ReadGroupSums(db::Connection& conn, const QString& from, const QStringList& keys,
                                     const QVector<Figure>& figures, const Sql& where) {
    std::vector<GroupSums> groups;
    const int keyCount = static_cast<int>(keys.size());
    ForEachGroupSums(conn, from, keys, figures, where, [&](const db::Query& q) {
        GroupSums g;
        for (int i = 0; i < keyCount; ++i)
            g.keys << q.value(i);
        for (int i = 0; i < figures.size(); ++i)
            g.values << q.value(keyCount + i);
        groups.push_back(std::move(g));
    });
    return groups;
}

} // namespace reports::figures
