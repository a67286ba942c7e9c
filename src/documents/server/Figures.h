#pragma once

#include "db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
class Query;
}

// The figures of the management reports, each defined once (docs/reports.md names every one
// with the rows it sums and the dates it uses). The report procedures compose their statements
// from these pieces; nothing here takes a value into SQL text: every value is a "?" placeholder
// whose value travels beside the text.
//
// Sources: business figures from the documents (CarRepInfo), cash figures from the money ledger
// (FinSyInfo), balances and points from the customer ledger (CustomInfo_Xf), expense figures
// from the expense documents (qtsk).
namespace reports {

// A piece of SQL with the values of its placeholders, in order.
struct Sql {
    QString sql;
    QVariantList params;

    Sql& operator+=(const Sql& other) {
        sql += other.sql;
        params += other.params;
        return *this;
    }
};

namespace figures {

// ---- Document kinds and states (CarRepInfo row `a`) -------------------------------------------

// Time-share rental orders, with long-term orders when `withLongTerm`: "a.FixType IN (0, 2)".
QString RentalOrders(const QString& a = QStringLiteral("a"), bool withLongTerm = true);
// Reservations: "a.FixType = 1".
QString Reservations(const QString& a = QStringLiteral("a"));
// Not void (a reservation: not cancelled).
QString NotVoid(const QString& a = QStringLiteral("a"));
// Settled: the settlement has a date.
QString Settled(const QString& a = QStringLiteral("a"));
// A reservation taken up by a rental order (预约成功).
QString ReservationTakenUp(const QString& a = QStringLiteral("a"));
// A cancelled reservation (取消预约).
QString ReservationCancelled(const QString& a = QStringLiteral("a"));
// A member's document: it names a customer code.
QString MemberDocument(const QString& a = QStringLiteral("a"));
// A rental of an affiliated car (挂靠业务): GuakaoFlag bit 1.
QString AffiliatedCar(const QString& a = QStringLiteral("a"));

// ---- Order figures --------------------------------------------------------------------------------

// The calendar days of use of an order: from CarBeginDate to the return, or before the return to
// the extended end of an extended order (XuzuDate set: XuzuEndDate), else to CarEndDate; both
// ends count. NULL without a beginning or an end.
QString UseDays(const QString& a = QStringLiteral("a"));

// ---- Date kinds ---------------------------------------------------------------------------------

// The twelve date kinds of the ranking reports, in combo order: 租赁日期, 打印日期, 审核日期,
// 回访日期, 取车日期, 续租日期, 报停日期, 救援日期, 还车日期, 结算日期, 预退押金日期, 退押日期.
QStringList DateKindCaptions();
// The document column of a date kind ("a.CarDate"); a kind out of range is 租赁日期.
QString DateKindColumn(int kind, const QString& a = QStringLiteral("a"));
// The rows whose date `column` lies in [from, toExclusive): " AND col >= ? AND col < ?".
// `dateOnly` for columns that hold a date without time.
Sql InPeriod(const QString& column, const QDate& from, const QDate& toExclusive, bool dateOnly = false);
// The documents whose date of `kind` lies in [from, toExclusive).
Sql DocumentsInPeriod(int kind, const QDate& from, const QDate& toExclusive, const QString& a = QStringLiteral("a"));
// The rows whose date `column` lies before `day`: " AND col < ?".
Sql Before(const QString& column, const QDate& day, bool dateOnly = false);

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
// ---- Periods in months -------------------------------------------------------------------------

// The period in calendar months (the first and last may be parts of one); a period without valid
// dates as it is.
std::vector<std::pair<QDate, QDate>> MonthsOf(const QDate& from, const QDate& toExclusive);
// A period's whole calendar months [from, toExclusive) and the parts of it before and after them.
struct WholeMonths {
    QDate from;
    QDate toExclusive;
    std::vector<std::pair<QDate, QDate>> rest;
    bool any() const { return from.isValid(); }
};
WholeMonths WholeMonthsOf(const QDate& from, const QDate& toExclusive);
// A month as the kept totals key it: year * 100 + month.
int YearMonthOf(const QDate& d);

// ---- Whole months from the documents' kept totals ------------------------------------------------

// The documents' kept totals (CarRepInfoMonth `t`, documents::totals::createDocumentTotals) hold each
// kind's count and sums per store, void or not and month of the document date: the figures of a
// store over whole months add them up instead of every document.
// The kept rows of a period's whole months [from, toExclusive) (both the first of a month) that
// hold documents: " AND t.CarMonth >= ? AND t.CarMonth < ? AND t.Docs <> 0".
Sql KeptMonths(const QDate& from, const QDate& toExclusive, const QString& t = QStringLiteral("t"));
// The kept rows of documents that are not void.
QString KeptNotVoid(const QString& t = QStringLiteral("t"));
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

// ---- Groups ---------------------------------------------------------------------------------------

// The analyses' key of a car (车辆) over the row `a`: plate "-" car name as the document carries
// them, NULL without a plate.
QString CarKey(const QString& a = QStringLiteral("a"));

// ---- Shares --------------------------------------------------------------------------------------

// The two person slots of the salesman and of the driver shares.
struct PersonSlots {
    QString first;
    QString second;
};
PersonSlots SalesmanSlots();
PersonSlots DriverSlots();
// The trimmed slot expression: TRIM(COALESCE(a.YewuMan, '')).
QString SlotExpression(const QString& column, const QString& a = QStringLiteral("a"));
// The persons of a pair of slots with twice their share: one person (named once, or in both
// slots) takes 2, two different persons 1 each; nobody named: none.
std::vector<std::pair<QString, int>> SharesOfPair(const QString& first, const QString& second);
// One slot's part of SharesOfPair over the row `a`, in SQL: the person the slot names (trimmed),
// twice his share (1 when the other slot names someone else, else 2), and when the slot counts
// (it names someone; the second slot someone other than the first).
struct SlotShare {
    QString person;
    QString twiceShare;
    QString counts;
};
SlotShare SlotShareOf(const PersonSlots& pair, bool secondSlot, const QString& a = QStringLiteral("a"));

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

// The recursive common table Keys(v) of the values of `table`'s column `key` (NULL last), each
// found on an index led by the column one step after the one before, for a WITH RECURSIVE.
QString KeysOnIndex(const QString& table, const QString& key);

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
