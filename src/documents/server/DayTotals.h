#pragma once

#include <QDate>

namespace db {
class Connection;
}

namespace rental::server {

// The schema version that gives the documents their kept totals per day (CarRepInfoDays).
inline constexpr int kDayTotalsVersion = 46;

// What a row of the day totals is kept by besides its day, store, kind and void or not
// (CarRepInfoDays.KeyKind), with its group key (GroupKey):
enum DayTotalKey : int {
    DayDocuments = 0, // every document once, GroupKey ''
    DayCar = 1,       // by car: plate "-" car name, '' for the documents without a plate
    DaySalesman = 2,  // by each person of the salesmen's slots (trimmed), twice his share
    DayDriver = 3,    // by each person of the drivers' slots, alike
};

// The rental orders, long-term orders and reservations with a date and a store, per day of the
// document date, store, kind and void or not, once as a whole, once per car and once per person
// of the salesmen's and the drivers' slots: twice their count and twice their total receivable
// SumMoneys (CarRepInfoDays: KeyKind (DayTotalKey), CarDay = year * 10000 + month * 100 + day,
// DepartID, FixType, Voided 1 or 0, GroupKey; Shares, SumMoneys), the persons' with twice their
// share as reports::figures::SharesOfPair gives it, everything else twice whole. So 租赁分析 and
// 预约分析 by month, store, car, salesman or driver add up kept rows of the period's days instead
// of every document. Documents without a date or a store are not kept (the login's store filter
// leaves them out). Triggers keep the totals with every write of a document (db/KeptTotals.h).
// Creates the table when missing and the triggers, and fills the totals from the documents as they
// are: a new database's seed and the step of kDayTotalsVersion; safe to run again.
void createDayTotals(db::Connection& conn);

// Drops the triggers before a bulk load of documents; createDayTotals then puts them back and
// adds the loaded documents up once.
void dropDayTotalTriggers(db::Connection& conn);

// A day as the day totals key it (CarDay).
int CarDayOf(const QDate& day);

} // namespace rental::server
