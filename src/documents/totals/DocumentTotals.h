#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace documents::totals {

// The schema version that gives the documents their kept totals (CarRepInfoMonth), and its step.
inline constexpr int kDocumentTotalsVersion = 31;
// The schema version that adds the figures the store ranking reads (DocumentTotalFigures) to them:
// its step makes the totals anew.
inline constexpr int kDocumentTotalFiguresVersion = 34;
// The schema version that adds the rentals of affiliated cars (AffiliatedDocs) to them, which
// 营业总表 by store adds up: its step, too, makes the totals anew.
inline constexpr int kAffiliatedDocsVersion = 40;
// The schema version that adds what 毛利分析's summary by month and store adds up (UseDays and the
// counts of the documents with days, a receivable and a cost): its step, too, makes the totals anew.
inline constexpr int kGrossProfitFiguresVersion = 47;

// The count and the sums of the rental-family documents per kind, store, void or not and month of
// the document date (CarRepInfoMonth: FixType, DepartID, Voided 1 or 0, CarMonth = year * 100 +
// month, 0 without a date; Docs and one sum per column of DocumentTotalColumns() and
// DocumentTotalFigures()), so that a list of a kind's documents as a whole counts and sums a few
// thousand totals instead of every document, finds how many documents come before one in date
// order the same way, and the store ranking and 营业总表 by store add up a period's whole months.
// Documents without a store are not kept (every operator's store filter leaves them out). Triggers
// keep the totals with every write of a document (db/KeptTotals.h). Creates the triggers and fills the
// totals from the documents as they are (the table too, when missing): a new database's seed and
// the step of kDocumentTotalsVersion; safe to run again.
void createDocumentTotals(db::Connection& conn);

// Drops the triggers before a bulk load of documents; createDocumentTotals then puts them back and
// adds the loaded documents up once.
void dropDocumentTotalTriggers(db::Connection& conn);

// The summed columns, each the document column of that name but YajinHeld: the deposit once taken
// (DanjuFlags bit 8), as the order lists sum it; and OrderDue: what the order is due (OrderDueSql).
const QStringList& DocumentTotalColumns();

// The further kept sums, each a figure the store ranking or 营业总表 adds up as
// documents/server/Figures.h defines it: MemberDocs (members' documents), SettledDocs (settled ones), SealedDocs (reservations
// taken up, void or not), AffiliatedDocs (rentals of affiliated cars), UsCarDay, UsCarHour,
// UsCarMinute, UsCarNumber (the days, hours, minutes and uses, none as 0), CBSumMoney (the cost),
// UseDays (the calendar days of use, reports::figures::UseDays, none as 0) and UseDayDocs,
// ReceivableDocs and CostDocs (the documents that have days of use, a SumMoneys and a CBSumMoney:
// a group of documents none of which has one sums to NULL, and an average is over those that do).
const QStringList& DocumentTotalFigures();

// What one document (the row `row`: NEW, OLD or an alias) adds to the kept sum `column` of
// DocumentTotalColumns() or DocumentTotalFigures().
QString DocumentTotalValue(const QString& column, const QString& row);

// The steps of kDocumentTotalFiguresVersion, kAffiliatedDocsVersion and kGrossProfitFiguresVersion:
// the kept sums the totals lack added, the totals made anew with every kept sum, and their triggers.
void upgradeToDocumentTotalFigures(db::Connection& conn);

// What an order is due besides its deposit, by the one rule (documents/OrderDue.h), over the
// CarRepInfo row `a` in SQL: its total once it is settled or its total is not zero, else its rent
// and driver fee with their extensions.
QString OrderDueSql(const QString& a);

} // namespace documents::totals
