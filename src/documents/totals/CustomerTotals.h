#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace documents::totals {

// The schema version that gives the documents their kept totals per customer (CarRepInfoCustomMonth).
inline constexpr int kCustomerTotalsVersion = 42;

// The schema version that adds their totals per year (CarRepInfoCustomYear).
inline constexpr int kCustomerYearTotalsVersion = 43;

// The commit finds a customer's totals rows whose first or last date a removed row held along
// their key (PostgreSQL; the statements the commit runs are written anew, the totals kept).
inline constexpr int kCustomerExtremesByKeyVersion = 58;

// A member's first or last date of a month is found along his documents by code and date
// (ix_CarRepInfo_CustomCode carries the date; the statements the commit runs are written anew).
inline constexpr int kCustomerMonthsByDateVersion = 60;

// The kinds of the customer totals' rows (CarRepInfoCustomMonth.Kind).
enum CustomerTotalKind : int { CustomerOrders = 0, CustomerReservations = 1 };

// The rental and long-term orders that are not void, and the reservations (cancelled ones too),
// per month of the document date, store, kind, customer and customer type (CarRepInfoCustomMonth:
// Kind (CustomerTotalKind), CarYear, CarMonth = year * 100 + month, DepartID, CustomCode (a member's
// document: its code as written; '' for anybody else), UserName and MobilePhone (anybody else's,
// trimmed; '' on a member's), UserType ('' for none)), so that 客户统计 adds up a period's whole
// months instead of every document. The sums: Docs, SettledDocs (orders settled), TakenDocs
// (reservations taken up and not cancelled), CancelledDocs (reservations cancelled), UsCarDay,
// UsCarHour, UsCarMinute, UsCarNumber, SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys,
// YTYajinMoney and SyYajinMoney (each the document column, none as 0); and the orders' first and
// last document date (MinCarDate, MaxCarDate; none on reservations). Documents without a date or
// a store are not kept (every period and every operator's store filter leaves them out). Triggers
// keep the totals with every write of a document (db/KeptTotals.h); when the document holding a
// row's first or last date leaves it, they find it again along the documents of the customer (a
// member: by his code; anybody else: the month's orders by date). Creates the table when missing
// and the triggers, and fills the totals from the documents as they are: a new database's seed and
// the step of kCustomerTotalsVersion; safe to run again. Then createCustomerYearTotals.
void createCustomerTotals(db::Connection& conn);

// The same totals per year of every store (CarRepInfoCustomYear: the key without CarMonth and
// DepartID, the sums and first and last dates of the month rows of every store but none), kept by
// triggers on the month totals, so that 客户统计 over whole years for an operator who sees every
// store adds up one row per customer and year. Creates the table when missing and the triggers,
// and fills it from the month totals; safe to run again.
void createCustomerYearTotals(db::Connection& conn);

// The step of kCustomerYearTotalsVersion: the table made anew as this version declares it, then
// createCustomerYearTotals.
void upgradeToCustomerYearTotals(db::Connection& conn);

// The step of kCustomerTotalsVersion: the table made anew as this version declares it, then
// createCustomerTotals.
void upgradeToCustomerTotals(db::Connection& conn);

// Drops the triggers before a bulk load of documents; createCustomerTotals then puts them back and
// adds the loaded documents up once.
void dropCustomerTotalTriggers(db::Connection& conn);
// The step of kCustomerExtremesByKeyVersion.
void rewriteCustomerTotalTriggers(db::Connection& conn);
// The step of kCustomerMonthsByDateVersion.
void findCustomerMonthsByDate(db::Connection& conn);
// Drops the year totals' triggers alone (those on the month totals).
void dropCustomerYearTotalTriggers(db::Connection& conn);

} // namespace documents::totals
