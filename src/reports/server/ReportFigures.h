#pragma once

// The figures the management reports alone add up: the documents', the ledgers', the members' and
// the expenses' sums as grouped statements read them, the rates derived from them, the text and
// store conditions of the reports' panels, and the grouped reading itself. The document kinds,
// states, periods and shares they are made of are shared with the kept totals and the documents'
// own analyses (documents/server/Figures.h).

#include "documents/server/Figures.h"

#include <QList>

namespace reports {
namespace figures {

// ---- Summed figures ------------------------------------------------------------------------------

// One figure of a grouped statement: `aggregate`(expression) AS field, the expression over the
// statement's row alias, with the values of its own placeholders (those of the expression, then
// those of the filter).
struct Figure {
    QString field;
    QString expression;
    QString aggregate = QStringLiteral("SUM");
    QVariantList params = {};
    // The rows the figure takes (a condition over the row alias); empty: every row. Rows it does
    // not take add nothing, and no row at all gives NULL where a CASE's zeros give 0.
    QString filter = {};
    // The result is read as the engine's text ("yyyy-MM-dd HH:mm:ss" for a date and time). A
    // PostgreSQL date and time is otherwise made a local date and time by the driver, which asks
    // the C library for the zone's offset each time (a report reads a hundred thousand of them).
    bool asText = false;
};

// The figure's aggregate call: "SUM(expression)", with "FILTER (WHERE filter)" when it takes only
// some rows (the engines skip the aggregate for the other rows instead of adding their zeros),
// within "CAST(... AS TEXT)" when it is read as text.
QString AggregateSql(const Figure& f);

// The order figures over CarRepInfo `a` (rental and long-term orders):
//   SumDan (orders), HySumDan (members' orders), SumYjsDan (settled), Sumday, SumHour, SumMin,
//   SumCarNumber (the settled days, hours, minutes and uses), SumMoneys (receivable),
//   SumShoukMoney (collected), SumQKMoney (owed), YajinMoneys (deposit), YTYajinMoney (deposit
//   refunded), SyYajinMoney (deposit remaining), CBSumMoney (cost), MinCarDate and MaxCarDate
//   (earliest and last document date as text; MIN/MAX, never shared).
QVector<Figure> OrderFigures(const QString& a = QStringLiteral("a"));
// The reservation figures over CarRepInfo `a` (reservations, cancelled ones included):
//   SumYYDan (reservations), SumYYCGDan (taken up), SumQXCGDan (cancelled), YYYajinMoneys
//   (reservation deposit), YYYTYajinMoney (refunded), YYSyYajinMoney (remaining), YYSumQKMoney
//   (owed on reservations).
QVector<Figure> ReservationFigures(const QString& a = QStringLiteral("a"));

// The order figures of OrderFigures() but the first and last date, over the kept rows of the
// orders (RentalOrders(t) and KeptNotVoid(t)). The persons' kept totals (CarRepInfoPersons,
// documents::totals::createPersonTotals) keep the same columns, twice each person's share, but the
// members' documents: these figures read them alike, without HySumDan.
QVector<Figure> KeptOrderFigures(const QString& t = QStringLiteral("t"));
// The reservation figures of ReservationFigures(), over the kept rows of the reservations
// (Reservations(t)), void or not.
QVector<Figure> KeptReservationFigures(const QString& t = QStringLiteral("t"));

// The customers' kept totals (CarRepInfoCustomMonth `c`, documents::totals::createCustomerTotals) hold
// the orders' and the reservations' figures per month, store, kind, customer and customer type.
// The order figures of OrderFigures() but the members' share and the cost, over the kept rows of
// the orders (Kind 0; the first and last date as MIN and MAX of the rows' own).
QVector<Figure> KeptCustomerOrderFigures(const QString& c = QStringLiteral("c"));
// The reservation figures of ReservationFigures(), over the kept rows of the reservations (Kind 1).
QVector<Figure> KeptCustomerReservationFigures(const QString& c = QStringLiteral("c"));

// The ledger rows that count as money taken and paid: every FinSyInfo row except transfers
// between accounts (SyType 200), which move money without taking or paying any.
QString LedgerCounted(const QString& f = QStringLiteral("f"));
// The money of a ledger row that passed the drawer: its cash and bank tenders (CashMoney,
// BankMoney, BankMoney2, BankMoney3), NULL as 0. A balance use (HYMoney), a coupon (DJQMoney) and
// an other tender (OnthMoney) move no cash or bank account and are not in it.
QString DrawerMoney(const QString& f = QStringLiteral("f"));
// The cash figures over FinSyInfo `f`, by ledger date SyDate: SkMoneys (received into the cash and
// bank accounts: the drawer money of receipts, SyInout 0), FKMoneys (paid out of them: of payments,
// SyInout 1), DJQMoney (coupon tenders of receipts). Refunds and reversals are rows with negative
// amounts and lower their side. SkMoneys - FKMoneys is the change of the cash and bank accounts.
QVector<Figure> LedgerFigures(const QString& f = QStringLiteral("f"));
// Ledger rows of the rental-family documents (their FixNum is the document's): "f.SyType IN
// (-3, -2, -1, 0)".
QString DocumentLedger(const QString& f = QStringLiteral("f"));
// The ledger date column.
QString LedgerDate(const QString& f = QStringLiteral("f"));
// The customer ledger figures over CustomInfo_Xf `x`, by movement date XFDate:
//   CZMoneys (recharges and withdrawals: kind-1 money movements other than balance offsets and
//   other than balances entered in the customer record),
//   DKMoneys (balance offsets of receipts, as a positive amount), DhNumber (pieces exchanged),
//   CZJifen (points earned: a rental's points given and taken back, and the positive point
//   movements of the other kinds but exchanges and clearing),
//   DHJifen (points spent on exchanges, positive), XFMoneys (the net money movement),
//   XFJifen (the net point movement).
QVector<Figure> CustomerLedgerFigures(const QString& x = QStringLiteral("x"));
// The movement date column.
QString CustomerLedgerDate(const QString& x = QStringLiteral("x"));
// The note every balance offset of a receipt carries.
QString BalanceOffsetNote();
// A movement entered in the customer record (an opening balance or points, a correction typed
// there): Flags bit 1 of the customer ledger row. It moves the balance; no money was received.
QString EnteredInRecord(const QString& x = QStringLiteral("x"));
// The member figures over CustomInfo `m`, by registration date InPutDate: NewhySum (members
// registered in the period), HuiyuanSum (members registered before the period's end, or without
// a date, and not stopped).
QVector<Figure> MemberFigures(const QDate& from, const QDate& toExclusive, const QString& m = QStringLiteral("m"));
// The expense figures over qtsk `q` per applicant (SellMan), every document of the two kinds
// whatever its state (a reversal copy cancels its original):
//   InitMoney: before the period, applications' SKMoneys minus reimbursements' DikouMoneys;
//   YwMoney: in the period, applications' SKMoneys; SkMoney: in the period, reimbursements'
//   DikouMoneys. The current balance EndMoney is InitMoney + YwMoney - SkMoney.
// Dates: the document date InOutDate.
QVector<Figure> ExpenseFigures(const QDate& from, const QDate& toExclusive, const QString& q = QStringLiteral("q"));
// Expense applications and reimbursements: "q.InOutType IN (2, 3)".
QString ExpenseDocuments(const QString& q = QStringLiteral("q"));


// ---- Derived figures -----------------------------------------------------------------------------

// Gross profit: receivable - cost.
inline Money GrossProfit(Money receivable, Money cost) {
    return receivable - cost;
}
// A rate in percent: part * 100 / whole to two decimals, computed exactly and rounded as Money
// rounds (halves to even), so a rate reads alike in every window; none when whole is 0. Counts
// are whole or half shares.
std::optional<double> Percent(double part, double whole);
std::optional<double> Percent(Money part, Money whole);
// An average of an amount over a count, to the ten-thousandth with halves to even; none
// without count.
std::optional<Money> Average(Money total, qint64 count);


// ---- Text filters -------------------------------------------------------------------------------

// " AND LOWER(col) LIKE ? ESCAPE '!'": the typed text anywhere in the column, letter case ignored;
// "%", "_" and "!" match themselves. Empty (after trimming) adds nothing.
Sql Contains(const QString& column, const QString& text);
// " AND col LIKE ? ESCAPE '!'": the column begins with the typed text (phones). Empty: nothing.
Sql Leading(const QString& column, const QString& text);
// " AND TRIM(COALESCE(col, '')) = ?". Empty: nothing.
Sql Equals(const QString& column, const QString& text);

// ---- Store scope ---------------------------------------------------------------------------------

// The operator's stores as a condition on `column`: " AND col IN (?, ...)" from his jurisdiction
// rows (DataGuanxia, Typeflag 0), or " AND col <> 0" for "admin" and an operator without rows.
Sql OperatorStores(db::Connection& conn, const QString& operatorId, const QString& column);
// The stores of the operator's jurisdiction rows; none for "admin" and an operator without rows,
// who see every store but none (0).
QList<int> OperatorStoreIds(db::Connection& conn, const QString& operatorId);

// ---- Grouped reading -----------------------------------------------------------------------------

// One group of a grouped statement: its key values, then its figures in the order asked for.
struct GroupSums {
    QVariantList keys;
    QVariantList values;
};

// A text key of a grouping compared by its bytes (the "binary" collation of both engines): the same
// groups as under the database's collation, which PostgreSQL sorts far more slowly.
QString TextKey(const QString& expression);


// The same grouping by one column `key` of `table` (its rows `alias`), on SQLite: read along
// `index`, led by `key` and then by the columns `where` seeks by, each key's rows are summed as
// the index gives them instead of sorting every row of the period by the key. The key's values are
// found on the index one step each (the next value after the one before). Rows whose key is NULL
// are not read: the index may hold only the others ("WHERE key IS NOT NULL"), so that no other
// statement reads along it unless it names a key. Each group is handed to `take` as by
// ForEachGroupSums.
void ForEachGroupSumsAlongIndex(db::Connection& conn, const QString& table, const QString& alias, const QString& index,
                                const QString& key, const QVector<Figure>& figures, const Sql& where,
                                const std::function<void(const db::Query&)>& take);
// The same read of the index's ranges, grouped by `groupKeys` instead of the key: the rows read
// are sorted by them, which pays where the index holds a small part of the period's rows.
void ForEachGroupSumsAlongIndex(db::Connection& conn, const QString& table, const QString& alias, const QString& index,
                                const QString& key, const QStringList& groupKeys, const QVector<Figure>& figures,
                                const Sql& where, const std::function<void(const db::Query&)>& take);

// SELECT <keys>, <figures> FROM <from> WHERE <where> GROUP BY <keys>, read whole. `where` holds
// the conditions after WHERE, joined by AND; the figures' own values come before the
// conditions' values. Throws db::Error.
std::vector<GroupSums> ReadGroupSums(db::Connection& conn, const QString& from, const QStringList& keys,
                                     const QVector<Figure>& figures, const Sql& where);
// The same statement, each group handed to `take` as it is read (its keys in the first columns,
// then its figures), so that a grouping of many thousand groups is not copied first.
void ForEachGroupSums(db::Connection& conn, const QString& from, const QStringList& keys,
                      const QVector<Figure>& figures, const Sql& where, const std::function<void(const db::Query&)>& take);
// The same read of each row on its own, not grouped: every row of `from` handed to `take` as a
// group of its own (its keys, then each figure's value over that row alone). For kept totals that
// hold about one row per key, whose reader adds up the rows of a key itself: the engine's work per
// group costs far more than its work per row.
void ForEachRowFigures(db::Connection& conn, const QString& from, const QStringList& keys,
                       const QVector<Figure>& figures, const Sql& where, const std::function<void(const db::Query&)>& take);

} // namespace figures
} // namespace reports
