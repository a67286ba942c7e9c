#include "documents/totals/CustomerTotals.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/Figures.h"

using namespace Qt::StringLiterals;

namespace documents::totals {

using server::FlagSealed;
using server::FlagVoid;
using server::KindReservation;

namespace {

namespace f = reports::figures;

const QStringList& customerKeys() {
    static const QStringList columns{u"Kind"_s,     u"CarYear"_s,  u"CustomCode"_s, u"UserName"_s,
                                     u"MobilePhone"_s, u"CarMonth"_s, u"DepartID"_s,   u"UserType"_s};
    return columns;
}

// The years' key: the months' without month and store.
const QStringList& customerYearKeys() {
    static const QStringList columns = [] {
        QStringList keys = customerKeys();
        keys.removeOne(u"CarMonth"_s);
        keys.removeOne(u"DepartID"_s);
        return keys;
    }();
    return columns;
}

// The first and last order date kept beside the sums.
const QList<db::KeptTotals::Extreme>& customerExtremes() {
    static const QList<db::KeptTotals::Extreme> extremes{{u"MinCarDate"_s, false}, {u"MaxCarDate"_s, true}};
    return extremes;
}

const QStringList& customerCounts() {
    static const QStringList columns{u"Docs"_s,     u"SettledDocs"_s, u"TakenDocs"_s,   u"CancelledDocs"_s,
                                     u"UsCarDay"_s, u"UsCarHour"_s,   u"UsCarMinute"_s, u"UsCarNumber"_s};
    return columns;
}

const QStringList& customerAmounts() {
    static const QStringList columns{u"SumMoneys"_s,   u"SumShoukMoney"_s, u"SumQKMoney"_s,
                                     u"YajinMoneys"_s, u"YTYajinMoney"_s,  u"SyYajinMoney"_s};
    return columns;
}

QString countedWhen(const QString& condition, const QString& value) {
    return u"CASE WHEN %1 THEN %2 ELSE 0 END"_s.arg(condition, value);
}

// What one document (`row`: NEW, OLD or the documents' alias) adds, each value named as its column
// (`from` names the documents when `row` is their alias): the key, the sums with `sign` before
// them, then the first and last date.
QString customerDocumentRow(const QString& row, const QString& sign, const QString& from = {}) {
    const QString member = f::MemberDocument(row);
    const QString order = u"%1.FixType <> %2"_s.arg(row).arg(KindReservation);
    const auto other = [&](const QString& column) {
        return u"CASE WHEN %1 THEN '' ELSE TRIM(COALESCE(%2.%3, '')) END"_s.arg(member, row, column);
    };
    QStringList values{
        u"CASE WHEN %1 THEN %2 ELSE %3 END AS Kind"_s.arg(order).arg(CustomerOrders).arg(CustomerReservations),
        u"YearMonth(%1.CarDate) / 100 AS CarYear"_s.arg(row),
        u"CASE WHEN %1 THEN %2.CustomCode ELSE '' END AS CustomCode"_s.arg(member, row),
        other(u"UserName"_s) + u" AS UserName"_s,
        other(u"MobilePhone"_s) + u" AS MobilePhone"_s,
        u"YearMonth(%1.CarDate) AS CarMonth"_s.arg(row),
        row + u".DepartID AS DepartID"_s,
        u"COALESCE(%1.UserType, '') AS UserType"_s.arg(row),
        sign + u"1 AS Docs"_s,
        u"%1(%2) AS SettledDocs"_s.arg(sign, countedWhen(order + u" AND "_s + f::Settled(row), u"1"_s)),
        u"%1(%2) AS TakenDocs"_s.arg(
            sign, countedWhen(f::ReservationTakenUp(row) + u" AND "_s + f::NotVoid(row) + u" AND NOT ("_s + order + u")"_s,
                       u"1"_s)),
        u"%1(%2) AS CancelledDocs"_s.arg(sign, countedWhen(f::ReservationCancelled(row), u"1"_s)),
    };
    for (const QString& c : customerCounts().mid(4) + customerAmounts())
        values << u"%1COALESCE(%2.%3, 0) AS %3"_s.arg(sign, row, c);
    for (const db::KeptTotals::Extreme& e : customerExtremes())
        values << u"CASE WHEN %1 THEN %2.CarDate END AS %3"_s.arg(order, row, e.column);
    return u"SELECT %1%2 WHERE %3.DepartID IS NOT NULL AND %3.CarDate IS NOT NULL AND (%4 OR (%5 AND %6))"_s.arg(
        values.join(u", "_s), from, row, f::Reservations(row), f::RentalOrders(row), f::NotVoid(row));
}

// The first or last date of the totals row `t` from the orders that remain in it: a member's
// along the documents by code, anybody else's among the month's orders by date.
QString recomputedDate(const db::KeptTotals::Extreme& e, const QString& t, bool sqlite) {
    const QString aggregate = e.last ? u"MAX"_s : u"MIN"_s;
    const QString orders = u"%1 AND %2 AND d.DepartID = %3.DepartID AND COALESCE(d.UserType, '') = %3.UserType"_s.arg(
        f::RentalOrders(u"d"_s), f::NotVoid(u"d"_s), t);
    const QString year = t + u".CarMonth / 100"_s;
    const QString month = t + u".CarMonth % 100"_s;
    const QString monthStart = sqlite ? u"printf('%04d-%02d-01', "_s + year + u", "_s + month + u")"_s
                                      : u"make_date("_s + year + u", "_s + month + u", 1)"_s;
    const QString nextMonth = sqlite ? u"date(%1, '+1 month')"_s.arg(monthStart)
                                     : u"(%1 + interval '1 month')"_s.arg(monthStart);
    // The member's orders of the month along his code and their date (ix_CarRepInfo_CustomCode):
    // a company's thousands of orders are not read to find one month's first.
    const QString member = u"(SELECT %1(d.CarDate) FROM CarRepInfo d WHERE d.CustomCode = %2.CustomCode AND "
                           "d.CarDate >= %3 AND d.CarDate < %4 AND %5)"_s.arg(aggregate, t, monthStart, nextMonth, orders);
    const QString other =
        u"(SELECT %1(d.CarDate) FROM CarRepInfo d WHERE d.CarDate >= %2 AND d.CarDate < %3 AND %4 AND NOT (%5) AND "
        "TRIM(COALESCE(d.UserName, '')) = %6.UserName AND TRIM(COALESCE(d.MobilePhone, '')) = %6.MobilePhone)"_s.arg(
            aggregate, monthStart, nextMonth, orders, f::MemberDocument(u"d"_s), t);
    return u"CASE WHEN %1.Kind <> %2 THEN NULL WHEN %1.CustomCode <> '' THEN %3 ELSE %4 END"_s.arg(t)
        .arg(CustomerOrders)
        .arg(member, other);
}

db::KeptTotals customerTotals(const db::Connection& conn) {
    QStringList moving{u"FixType"_s,  u"DepartID"_s,    u"DanjuFlags"_s, u"CarDate"_s,   u"JiesuanDate"_s,
                       u"CustomCode"_s, u"UserName"_s, u"MobilePhone"_s, u"UserType"_s};
    moving += customerCounts().mid(4) + customerAmounts();
    // Of the flags only the void and taken-up bits move the totals, of the settlement's date only
    // whether there is one.
    QStringList changes{u"%1.FixType"_s,
                        u"%1.DepartID"_s,
                        u"(%1.DanjuFlags & "_s + QString::number(FlagVoid | FlagSealed) + u")"_s,
                        u"%1.CarDate"_s,
                        u"(CASE WHEN %1.JiesuanDate IS NULL THEN 0 ELSE 1 END)"_s,
                        u"%1.CustomCode"_s,
                        u"%1.UserName"_s,
                        u"%1.MobilePhone"_s,
                        u"%1.UserType"_s};
    for (const QString& c : customerCounts().mid(4) + customerAmounts())
        changes << u"%1."_s + c;
    const bool sqlite = conn.isSqlite();
    db::KeptTotals kept{u"CarRepInfo"_s,
                        u"CarRepInfoCustomMonth"_s,
                        customerKeys(),
                        customerCounts() + customerAmounts(),
                        [](const QString& row, const QString& sign) { return customerDocumentRow(row, sign); },
                        moving,
                        u"trg_CarRepInfo_CustomMonth"_s,
                        u"dorvane_document_customer_months"_s,
                        changes};
    kept.extremes = customerExtremes();
    kept.recompute = [sqlite](const db::KeptTotals::Extreme& e, const QString& t) {
        return recomputedDate(e, t, sqlite);
    };
    return kept;
}

// What a customer's month row (`row`: NEW or OLD) adds to his year (CarRepInfoCustomYear): the
// months of every store but none (0), which is what an operator who sees every store sees.
QString customerMonthRow(const QString& row, const QString& sign) {
    QStringList values;
    for (const QString& k : customerYearKeys())
        values << u"%1.%2 AS %2"_s.arg(row, k);
    for (const QString& c : customerCounts() + customerAmounts())
        values << u"%1%2.%3 AS %3"_s.arg(sign, row, c);
    for (const db::KeptTotals::Extreme& e : customerExtremes())
        values << u"%1.%2 AS %2"_s.arg(row, e.column);
    return u"SELECT %1 WHERE %2.DepartID <> 0"_s.arg(values.join(u", "_s), row);
}

// The first or last date of the year row `t` from its customer's month rows: one range of their
// key.
QString recomputedYearDate(const db::KeptTotals::Extreme& e, const QString& t) {
    QStringList same;
    for (const QString& k : customerYearKeys())
        same << u"m.%1 = %2.%1"_s.arg(k, t);
    return u"(SELECT %1(m.%2) FROM CarRepInfoCustomMonth m WHERE %3 AND m.DepartID <> 0)"_s.arg(
        e.last ? u"MAX"_s : u"MIN"_s, e.column, same.join(u" AND "_s));
}

db::KeptTotals customerYearTotals() {
    const QStringList sums = customerCounts() + customerAmounts();
    QStringList moving = sums;
    for (const db::KeptTotals::Extreme& e : customerExtremes())
        moving << e.column;
    db::KeptTotals kept{u"CarRepInfoCustomMonth"_s,
                        u"CarRepInfoCustomYear"_s,
                        customerYearKeys(),
                        sums,
                        &customerMonthRow,
                        moving,
                        u"trg_CarRepInfoCustomMonth_Year"_s,
                        u"dorvane_customer_month_years"_s};
    kept.extremes = customerExtremes();
    kept.recompute = &recomputedYearDate;
    return kept;
}

// Creates a customer totals table of `keys` when missing: the key, the sums, the first and last
// dates. Keyed by the kind and year first, then the customer: a year's rows of a kind are one range,
// which gives them customer by customer, so that they are added up per customer without sorting
// them. SQLite keeps the rows in the key's order itself.
void createCustomerTable(db::Connection& conn, const QString& table, const QStringList& keys) {
    static const QStringList numberKeys{u"Kind"_s, u"CarYear"_s, u"CarMonth"_s, u"DepartID"_s};
    QStringList columns;
    for (const QString& k : keys)
        columns << k + (numberKeys.contains(k) ? u" INTEGER NOT NULL"_s : u" {text} NOT NULL"_s);
    for (const QString& c : customerCounts())
        columns << c + u" BIGINT NOT NULL DEFAULT 0"_s;
    for (const QString& c : customerAmounts())
        columns << c + u" {money} NOT NULL DEFAULT 0"_s;
    for (const db::KeptTotals::Extreme& e : customerExtremes())
        columns << e.column + u" {datetime}"_s;
    conn.execScript(db::translateTypeTokens(u"CREATE TABLE IF NOT EXISTS %1 (%2, PRIMARY KEY (%3))%4"_s.arg(
                                                table, columns.join(u", "_s), keys.join(u", "_s),
                                                conn.isSqlite() ? u" WITHOUT ROWID"_s : QString()),
                                            conn.dialect()));
}

// Adds up the rows of `from` (a table or subquery with its conditions) into the rows of `kept`.
QString totalsOf(const db::KeptTotals& kept, const QString& from) {
    QStringList values = kept.keys;
    for (const QString& c : kept.sums)
        values << u"SUM(%1)"_s.arg(c);
    for (const db::KeptTotals::Extreme& e : kept.extremes)
        values << u"%1(%2)"_s.arg(e.last ? u"MAX"_s : u"MIN"_s, e.column);
    return u"SELECT %1 FROM %2 GROUP BY %3"_s.arg(values.join(u", "_s), from, kept.keys.join(u", "_s));
}

} // namespace

void createCustomerYearTotals(db::Connection& conn) {
    createCustomerTable(conn, u"CarRepInfoCustomYear"_s, customerYearKeys());
    const db::KeptTotals kept = customerYearTotals();
    db::createKeptTotalsTriggers(conn, kept);
    db::fillKeptTotals(conn, kept, totalsOf(kept, u"CarRepInfoCustomMonth WHERE DepartID <> 0"_s));
}

void createCustomerTotals(db::Connection& conn) {
    // The years follow the months: added up once after the months are.
    dropCustomerYearTotalTriggers(conn);
    createCustomerTable(conn, u"CarRepInfoCustomMonth"_s, customerKeys());
    const db::KeptTotals kept = customerTotals(conn);
    db::createKeptTotalsTriggers(conn, kept);
    db::fillKeptTotals(conn, kept,
                       totalsOf(kept, u"(%1) u"_s.arg(customerDocumentRow(u"d"_s, {}, u" FROM CarRepInfo d"_s))));
    createCustomerYearTotals(conn);
}

void upgradeToCustomerYearTotals(db::Connection& conn) {
    dropCustomerYearTotalTriggers(conn);
    conn.execScript(u"DROP TABLE IF EXISTS CarRepInfoCustomYear"_s);
    createCustomerYearTotals(conn);
    conn.forgetColumnTypes();
}

void upgradeToCustomerTotals(db::Connection& conn) {
    dropCustomerTotalTriggers(conn);
    conn.execScript(u"DROP TABLE IF EXISTS CarRepInfoCustomMonth"_s);
    createCustomerTotals(conn);
    conn.forgetColumnTypes();
}

void rewriteCustomerTotalTriggers(db::Connection& conn) {
    db::createKeptTotalsTriggers(conn, customerTotals(conn));
    db::createKeptTotalsTriggers(conn, customerYearTotals());
}

void findCustomerMonthsByDate(db::Connection& conn) {
    conn.execScript(u"DROP INDEX IF EXISTS ix_CarRepInfo_CustomCode"_s);
    conn.execScript(u"CREATE INDEX ix_CarRepInfo_CustomCode ON CarRepInfo (CustomCode, CarDate)"_s);
    rewriteCustomerTotalTriggers(conn);
}

void dropCustomerYearTotalTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, customerYearTotals());
}

void dropCustomerTotalTriggers(db::Connection& conn) {
    dropCustomerYearTotalTriggers(conn);
    db::dropKeptTotalsTriggers(conn, customerTotals(conn));
}

} // namespace documents::totals
