#pragma once

#include "documents/totals/TextTotals.h"
#include "documents/totals/VisitTotals.h"

#include <QDate>

namespace db {
class Connection;
}

namespace documents::totals {

// The schema version that gives the documents their kept totals per day (CarRepInfoDays) and the
// cars' month totals (CarRepInfoCarDays).
inline constexpr int kDayTotalsVersion = 48;

// What a row of the day totals is kept by besides its day, kind and void or not
// (CarRepInfoDays.KeyKind), with its store (DepartID) and group key (GroupKey):
enum DayTotalKey : int {
    DayDocuments = 0, // every document once, by its store; GroupKey ''
    DaySalesman = 1,  // each person of the salesmen's slots (trimmed) with twice his share, the stores together (DepartID 0)
    DayDriver = 2,    // each person of the drivers' slots, alike
    // Each document whole (Shares 2) by its purpose, information source or introducer as written
    // (GroupKey; an empty or blank one is not kept), the stores together (DepartID 0): DayTextKey.
    DayPurpose = 3,
    DayInfoSource = 4,
    DayIntroducer = 5,
};

// The rental orders, long-term orders and reservations with a date and a store, per day of the
// document date, kind and void or not: their count and total receivable SumMoneys per store, each
// person's share of them per person of the salesmen's and of the drivers' slots, and the documents
// per purpose, information source and introducer, of every store together (CarRepInfoDays: KeyKind
// (DayTotalKey), CarDay = year * 10000 + month * 100 + day, DepartID, FixType, Voided 1 or 0,
// GroupKey; Shares, SumMoneys, each twice: the persons' with twice their share as
// reports::figures::SharesOfPair gives it, a document as a whole 2). So 租赁分析 and 预约分析 by month,
// store, salesman, driver, purpose, source or introducer add up kept rows of the period's days
// instead of every document, by person or text while the store filter leaves none of the period's
// documents out (a person's or an introducer's rows per store would be about as many as his
// documents, and each would cost every save of a document more). Documents without a date or a
// store are not kept (the login's store filter leaves them out). Triggers keep the totals with
// every write of a document (db/KeptTotals.h). Creates the table when missing and the triggers, and
// fills the totals from the documents as they are: a new database's seed and the step of
// kDayTotalsVersion; safe to run again.
void createDayTotals(db::Connection& conn);

// createDayTotals keeps with them the same documents' count and receivable per month of the document date, kind, void
// or not and car of every store together, one column per day of the month (CarRepInfoCarDays:
// CarMonth = year * 100 + month, FixType, Voided, Car = plate "-" car name, '' without a plate;
// CarMonthDocsColumn(day), CarMonthSumColumn(day), once each, not twice), so that 租赁分析 and
// 预约分析 by car add up a period's whole months: a car has less than one document a day, so rows
// per day would be about as many as the documents, those per month a few thousand a year.
// The days of a month the car totals have columns for, and their names: Docs1 ... Docs31 and
// Sums1 ... Sums31.
inline constexpr int kCarMonthDays = 31;
QString CarMonthDocsColumn(int day);
QString CarMonthSumColumn(int day);

// Drops the triggers before a bulk load of documents; createDayTotals then puts them back and
// adds the loaded documents up once.
void dropDayTotalTriggers(db::Connection& conn);

// The kind of key of a person role's rows.
DayTotalKey DayPersonKey(VisitRole role);
// The kind of key of a text's rows.
DayTotalKey DayTextKey(TextKind kind);

// A day as the day totals key it (CarDay).
int CarDayOf(const QDate& day);

} // namespace documents::totals
