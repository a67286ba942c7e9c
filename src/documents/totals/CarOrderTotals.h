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

// The rental orders', long-term orders' and reservations' count and sums per month of the document
// date, kind, void or not, store and car (CarRepInfoCarOrders: CarMonth = year * 100 + month,
// FixType 0, 1 or 2, Voided 1 or 0, DepartID, Car: the analyses' key of the car, plate "-" car
// name as the document carries them, '' for a document without a plate, whose key is NULL; Docs
// and each of CarOrderTotalSums()), so that 租赁排行榜, 毛利分析 and 预约排行榜 by car add up a
// period's whole months instead of every document. Documents without a store or a document date
// are not kept (every operator's store filter leaves out the first, every kept panel's period the
// second). Triggers keep the totals with every write of a document (db/KeptTotals.h). Creates the
// table when missing and the triggers, and fills the totals from the documents as they are: a new
// database's seed and the step of kCarOrderTotalsVersion; safe to run again.
void createCarOrderTotals(db::Connection& conn);

// The step of documents::totals::kTextTotalsVersion (TextTotals.h): the reservations kept too, with
// their rental amount (the column ZujinMoneys where it is missing), the triggers anew and the
// totals filled again.
void upgradeToReservationCarTotals(db::Connection& conn);

// Drops the triggers before a bulk load of documents; createCarOrderTotals then puts them back and
// adds the loaded documents up once.
void dropCarOrderTotalTriggers(db::Connection& conn);

// The car's key of the kept rows `t` as the analyses key it (OrderAnalysis.h): NULL for ''. The
// rows grouped by their column Car are grouped by it.
QString CarOrderGroupKey(const QString& t);

// The kept sums, each named as the figure of the documents' month totals it matches
// (DocumentTotalColumns(), DocumentTotalFigures()): the ranking's time, uses and amounts, the
// gross profit's days of use and counts of the documents with days, a receivable and a cost; then
// ZujinMoneys, the reservations' rental amount (0 on the other kinds).
const QStringList& CarOrderTotalSums();

} // namespace documents::totals
