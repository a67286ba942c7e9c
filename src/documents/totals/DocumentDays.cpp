/*
 * Keeps per-day figures of the documents in CarRepInfoDayDocs, one row per day, store, kind and
 * void or not. dayDocValues builds the SQL for one document's key and signed figures, and
 * dayDocRow wraps it in a SELECT that skips documents without a store or a date. documentDayTotals
 * puts these, the table, its columns, the watched columns and the trigger name into one static
 * db::KeptTotals. createDocumentDays and dropDocumentDayTriggers both use that same object, so
 * both name the same triggers.
 */
#include "documents/totals/DocumentDays.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"
#include "documents/server/Figures.h"

using namespace Qt::StringLiterals;

namespace documents::totals {

namespace {

namespace f = reports::figures;

// The key columns, matched by position to the first four values of dayDocValues.
const QStringList& dayDocKeys() {
    static const QStringList k{u"CarDay"_s, u"DepartID"_s, u"FixType"_s, u"Voided"_s};
    return k;
}

// The summed columns, matched by position to the last five values of dayDocValues.
const QStringList& dayDocSums() {
    static const QStringList s{u"Docs"_s, u"MemberDocs"_s, u"SealedDocs"_s, u"AffiliatedDocs"_s, u"SyYajinMoney"_s};
    return s;
}

// YearMonth gives year * 100 + month, so scaling by 100 and adding the day gives the header's
// CarDay; one month's days then lie between YearMonth * 100 + 1 and YearMonth * 100 + 31.
QString dayNumberOf(const QString& row) {
    return u"YearMonth(%1.CarDate) * 100 + DayOfMonth(%1.CarDate)"_s.arg(row);
}

// Turns a condition into 1 or 0 so it can be summed; callers wrap it in parentheses so the sign
// applies to the whole CASE.
QString countedIf(const QString& condition) {
    return u"CASE WHEN %1 THEN 1 ELSE 0 END"_s.arg(condition);
}

// What one document (`row`: NEW, OLD or the documents' alias) adds: its key, then its figures,
// each with `sign` before it.
QStringList dayDocValues(const QString& row, const QString& sign) {
    // The key values take no sign, and Voided is 1 or 0 from bit 4 of DanjuFlags. Docs is the sign
    // before 1. The deposit is COALESCEd so that a NULL adds 0 instead of making the sum NULL.
    return {dayNumberOf(row),
            row + u".DepartID"_s,
            row + u".FixType"_s,
            u"CASE WHEN (%1.DanjuFlags & 4) <> 0 THEN 1 ELSE 0 END"_s.arg(row),
            sign + u"1"_s,
            sign + u"("_s + countedIf(f::MemberDocument(row)) + u")"_s,
            sign + u"("_s + countedIf(f::ReservationTakenUp(row)) + u")"_s,
            sign + u"("_s + countedIf(f::AffiliatedCar(row)) + u")"_s,
            u"%1COALESCE(%2.SyYajinMoney, 0)"_s.arg(sign, row)};
}

// DepartID and CarDay are NOT NULL keys, so a document without a store or a date gets no row; the
// trigger rows and the fill both use this condition.
QString keptDayDocument(const QString& row) {
    return u"%1.DepartID IS NOT NULL AND %1.CarDate IS NOT NULL"_s.arg(row);
}

QString dayDocRow(const QString& row, const QString& sign) {
    return u"SELECT "_s + dayDocValues(row, sign).join(u", "_s) + u" WHERE "_s + keptDayDocument(row);
}

const db::KeptTotals& documentDayTotals() {
    static const db::KeptTotals kept = [] {
        // Of the flags only the void and taken-up bits, of the affiliation's only the affiliated
        // car, of the customer's code whether there is one, of the date its day.
        const QStringList moving{u"FixType"_s,    u"DepartID"_s,   u"DanjuFlags"_s,
                                 u"CarDate"_s,    u"CustomCode"_s, u"GuakaoFlag"_s, u"SyYajinMoney"_s};
        // Templates with %1 for the row: the flags are masked and the date is reduced to its day
        // number, so a change of other bits or within the same day moves nothing.
        const QStringList changes{u"%1.FixType"_s,
                                  u"%1.DepartID"_s,
                                  u"(%1.DanjuFlags & 68)"_s,
                                  u"("_s + dayNumberOf(u"%1"_s) + u")"_s,
                                  u"("_s + countedIf(f::MemberDocument(u"%1"_s)) + u")"_s,
                                  u"(%1.GuakaoFlag & 1)"_s,
                                  u"%1.SyYajinMoney"_s};
        return db::KeptTotals{u"CarRepInfo"_s,       u"CarRepInfoDayDocs"_s,          dayDocKeys(), dayDocSums(), &dayDocRow,
                              moving,                u"trg_CarRepInfo_DayDocs"_s,     u"dorvane_document_day_docs"_s,
                              changes};
    }();
    return kept;
}

} // namespace

// Makes the table first, then the triggers, then the fill from the documents as they are.
void createDocumentDays(db::Connection& conn) {
    // Keyed by the day first: a period's days are one range of it.
    conn.execScript(db::translateTypeTokens(
        u"CREATE TABLE IF NOT EXISTS CarRepInfoDayDocs (CarDay INTEGER NOT NULL, DepartID INTEGER NOT NULL, "
        "FixType INTEGER NOT NULL, Voided INTEGER NOT NULL, Docs BIGINT NOT NULL DEFAULT 0, "
        "MemberDocs BIGINT NOT NULL DEFAULT 0, SealedDocs BIGINT NOT NULL DEFAULT 0, "
        "AffiliatedDocs BIGINT NOT NULL DEFAULT 0, SyYajinMoney {money} NOT NULL DEFAULT 0, "
        "PRIMARY KEY (CarDay, DepartID, FixType, Voided))"_s,
        conn.dialect()));
    db::createKeptTotalsTriggers(conn, documentDayTotals());
    // The fill uses the same values over the alias d with no sign, and the same condition as
    // dayDocRow.
    db::fillKeptTotalsFromRows(conn, documentDayTotals(), dayDocValues(u"d"_s, {}), u"CarRepInfo d"_s,
                               keptDayDocument(u"d"_s));
}

// Only the triggers go; the table and its rows stay.
void dropDocumentDayTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, documentDayTotals());
}

} // namespace documents::totals
