#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace documents::totals {

// The schema version that gives the orders their kept totals per car, kind, store, void or not and
// month (CarRepInfoCarOrders).
inline constexpr int kCarOrderTotalsVersion = 50;

// The rental and long-term orders' count and sums per month of the document date, kind, void or
// not, store and car (CarRepInfoCarOrders: CarMonth = year * 100 + month, FixType 0 or 2, Voided 1
// or 0, DepartID, Car: the analyses' key of the car, plate "-" car name as the order carries them,
// '' for an order without a plate, whose key is NULL; Docs and each of CarOrderTotalSums()), so
// that 租赁排行榜 and 毛利分析 by car add up a period's whole months instead of every order. Orders
// without a store or a document date are not kept (every operator's store filter leaves out the
// first, every kept panel's period the second). Triggers keep the totals with every write of a
// document (db/KeptTotals.h). Creates the table when missing and the triggers, and fills the totals
// from the documents as they are: a new database's seed and the step of kCarOrderTotalsVersion;
// safe to run again.
void createCarOrderTotals(db::Connection& conn);

// Drops the triggers before a bulk load of documents; createCarOrderTotals then puts them back and
// adds the loaded documents up once.
void dropCarOrderTotalTriggers(db::Connection& conn);

// The car's key of the kept rows `t` as the analyses key it (OrderAnalysis.h): NULL for ''. The
// rows grouped by their column Car are grouped by it.
QString CarOrderGroupKey(const QString& t);

// The kept sums, each named as the figure of the documents' month totals it matches
// (DocumentTotalColumns(), DocumentTotalFigures()): the ranking's time, uses and amounts, and the
// gross profit's days of use and counts of the orders with days, a receivable and a cost.
const QStringList& CarOrderTotalSums();

} // namespace documents::totals
