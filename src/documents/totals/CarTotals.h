#pragma once

#include <QStringList>

namespace db {
class Connection;
}

namespace documents::totals {

// The schema version that gives the documents their kept totals per car (CarRepInfoCarMonth).
inline constexpr int kCarTotalsVersion = 44;

// The date a car's kept row counts its documents by (CarRepInfoCarMonth.Dated).
enum CarTotalDate : int { CarTotalByDocumentDate = 0, CarTotalBySettlement = 1 };

// What 车辆统计 adds up of each car's documents, per month, date and plate (CarRepInfoCarMonth:
// CarMonth = year * 100 + month of the date, Dated a CarTotalDate, CarCPH the plate as written, ''
// for none, so a plate matches as the report matches it): by the document date the reservations and
// the rental and long-term orders that are not void (YuyueCs, ZulinCs), by the settlement date the
// orders' days, hours, minutes, uses, receivable and cost (UsCarDay ... UsCarNumber, SumMoneys,
// CBSumMoney); each sum of a row of one date is 0 in the rows of the other, so the report adds up
// the rows of a period's whole months whatever their date. Documents without the date add nothing
// to it. Triggers keep the totals with every write of a document (db/KeptTotals.h). Creates the
// table when missing and the triggers, and fills the totals from the documents as they are: a new
// database's seed and the step of kCarTotalsVersion; safe to run again.
void createCarTotals(db::Connection& conn);

// Drops the triggers before a bulk load of documents; createCarTotals then puts them back and adds
// the loaded documents up once.
void dropCarTotalTriggers(db::Connection& conn);

// The kept sums, each named as the report's figure it adds up.
const QStringList& CarTotalSums();

} // namespace documents::totals
