#pragma once

#include <QStringList>

namespace db {
class Connection;
}

namespace documents::totals {

// The schema version that gives the documents their kept totals per person (CarRepInfoPersons).
inline constexpr int kPersonTotalsVersion = 41;
// The schema version that adds the reservations' rental amount to them (ZujinMoneys).
inline constexpr int kPersonRentalAmountsVersion = 56;

// The rental orders, long-term orders and reservations per month of the document date, role
// (VisitRole: the salesmen's or the drivers' pair of slots), store, person, kind and void or not:
// twice the person's share of their count and sums (CarRepInfoPersons: CarMonth = year * 100 +
// month, Role, DepartID, Person trimmed, FixType, Voided 1 or 0, then PersonTotalSums(); the
// shares of a pair of slots as reports::figures::SharesOfPair gives them), so that 业绩统计 and
// 代驾统计 add up a period's whole months instead of every document. Documents without a date, a
// store or a person are not kept. Triggers keep the totals with every write of a document
// (db/KeptTotals.h). Creates the table when missing and the triggers, and fills the totals from
// the documents as they are: a new database's seed and the step of kPersonTotalsVersion; safe to
// run again.
void createPersonTotals(db::Connection& conn);

// The step of kPersonRentalAmountsVersion: the column ZujinMoneys where it is missing, the triggers
// anew and the totals filled again.
void upgradeToPersonRentalAmounts(db::Connection& conn);

// Drops the triggers before a bulk load of documents; createPersonTotals then puts them back and
// adds the loaded documents up once.
void dropPersonTotalTriggers(db::Connection& conn);

// The documents the persons' and the day totals keep, over the CarRepInfo row `row` in SQL: orders,
// long-term orders and reservations, with a date and a store.
QString KeptDatedDocument(const QString& row);

// The reservations' rental amount as the kept totals keep it, over the CarRepInfo row `row` in SQL:
// ZujinMoneys of a reservation, none as 0; 0 on the other kinds (an order's rent moves nothing).
QString ReservationRentalAmount(const QString& row);

// The kept sums, each twice the share of the document figure of that name in the documents' kept
// totals (DocumentTotals.h): Docs, SettledDocs, SealedDocs, the days, hours, minutes and uses, and
// the amounts, so that the kept figures of reports::figures read them alike; then ZujinMoneys, the
// reservations' rental amount (0 on the other kinds).
const QStringList& PersonTotalSums();

} // namespace documents::totals
