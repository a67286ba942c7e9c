#pragma once

namespace db {
class Connection;
}

namespace documents::totals {

// The schema version that gives the documents their day figures (CarRepInfoDayDocs).
inline constexpr int kDocumentDaysVersion = 49;

// The documents of every kind with a date and a store, per day of the document date, store, kind
// and void or not, with the figures 营业总表 by day counts of them (CarRepInfoDayDocs: CarDay =
// year * 10000 + month * 100 + day, DepartID, FixType, Voided 1 or 0; Docs, MemberDocs,
// SealedDocs and AffiliatedDocs as the documents' month totals count them, SyYajinMoney the
// deposits kept), so that a year by day adds up some ten thousand kept rows instead of every
// document. Triggers keep them with every write of a document that moves one of them (a receipt
// does not) (db/KeptTotals.h). Creates the table when missing and the triggers, and fills them
// from the documents as they are: a new database's seed and the step of kDocumentDaysVersion;
// safe to run again.
void createDocumentDays(db::Connection& conn);

// Drops the triggers before a bulk load of documents; createDocumentDays then puts them back and
// adds the loaded documents up once.
void dropDocumentDayTriggers(db::Connection& conn);

} // namespace documents::totals
