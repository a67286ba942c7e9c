/*
 * Keeps per-month counts and sums of the documents in CarRepInfoMonth. amountColumns and
 * keptFigures define the summed columns. DocumentTotalValue turns a column name into the SQL for
 * one document's share, documentValues lines those shares up after the key, and documentRow wraps
 * them for the trigger rows. documentTotals puts all of it into one static db::KeptTotals.
 * createDocumentTotals uses that object to make the table, the triggers and the fill, and
 * dropDocumentTotalTriggers uses it to drop the triggers. upgradeToDocumentTotalFigures adds any
 * missing figure columns before calling createDocumentTotals.
 */
#include "documents/totals/DocumentTotals.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"
#include "documents/server/Figures.h"

using namespace Qt::StringLiterals;

namespace documents::totals {

namespace {

// Document columns summed as they are, with NULL as 0; documentTotals both watches these columns
// and compares them raw.
const QStringList& amountColumns() {
    static const QStringList columns{u"YajinMoneys"_s,   u"YTYajinMoney"_s,  u"SyYajinMoney"_s, u"ZujinMoneys"_s,
                                     u"ZujinXZMoneys"_s, u"ZujinSJMoneys"_s, u"DaijiaMoney"_s,  u"DaijiaXZMoney"_s,
                                     u"DaijiaSJMoney"_s, u"SumMoneys"_s,     u"SumShoukMoney"_s, u"SumQKMoney"_s};
    return columns;
}

// A kept sum of DocumentTotalFigures(): what one document adds, over the row `row`.
struct KeptFigure {
    QString column;
    // Builds the SQL for one document's share, given the row's name.
    std::function<QString(const QString& row)> value;
    // Chooses the money type over BIGINT in columnDefinition.
    bool amount;
};

// This order fixes the order of DocumentTotalFigures, and with it the order of the table's figure
// columns and of each document's values.
const std::vector<KeptFigure>& keptFigures() {
    namespace f = reports::figures;
    // Wraps a condition into a 1-or-0 CASE. The captureless lambdas for UseDayDocs and the others
    // below convert to this function pointer.
    const auto countOf = [](QString (*condition)(const QString&)) {
        return [condition](const QString& row) { return u"CASE WHEN %1 THEN 1 ELSE 0 END"_s.arg(condition(row)); };
    };
    const auto columnOf = [](const QString& column) {
        return [column](const QString& row) { return u"COALESCE(%1.%2, 0)"_s.arg(row, column); };
    };
    // Built once on the first call; countOf and columnOf matter only then.
    static const std::vector<KeptFigure> figures{
        {u"MemberDocs"_s, countOf(&f::MemberDocument), false},
        {u"SettledDocs"_s, countOf(&f::Settled), false},
        {u"SealedDocs"_s, countOf(&f::ReservationTakenUp), false},
        {u"AffiliatedDocs"_s, countOf(&f::AffiliatedCar), false},
        {u"UsCarDay"_s, columnOf(u"UsCarDay"_s), false},
        {u"UsCarHour"_s, columnOf(u"UsCarHour"_s), false},
        {u"UsCarMinute"_s, columnOf(u"UsCarMinute"_s), false},
        {u"UsCarNumber"_s, columnOf(u"UsCarNumber"_s), false},
        {u"CBSumMoney"_s, columnOf(u"CBSumMoney"_s), true},
        {u"UseDays"_s, [](const QString& row) { return u"COALESCE(%1, 0)"_s.arg(f::UseDays(row)); }, false},
        {u"UseDayDocs"_s, countOf([](const QString& row) { return f::UseDays(row) + u" IS NOT NULL"_s; }), false},
        {u"ReceivableDocs"_s, countOf([](const QString& row) { return row + u".SumMoneys IS NOT NULL"_s; }), false},
        {u"CostDocs"_s, countOf([](const QString& row) { return row + u".CBSumMoney IS NOT NULL"_s; }), false},
    };
    return figures;
}

// The {money} token is left for translateTypeTokens to turn into the dialect's type.
QString columnDefinition(const KeptFigure& f) {
    return f.column + (f.amount ? u" {money} NOT NULL DEFAULT 0"_s : u" BIGINT NOT NULL DEFAULT 0"_s);
}

// What one document (`row`: NEW, OLD or the documents' alias) adds: its key, then 1, its amounts and
// its kept figures, each with `sign` before it.
QStringList documentValues(const QString& row, const QString& sign) {
    // The first four values match the keys FixType, DepartID, Voided and CarMonth by position.
    // CarMonth falls back to 0 because it is a NOT NULL key.
    QStringList values{row + u".FixType"_s, row + u".DepartID"_s,
                       u"CASE WHEN (%1.DanjuFlags & 4) <> 0 THEN 1 ELSE 0 END"_s.arg(row),
                       u"COALESCE(YearMonth(%1.CarDate), 0)"_s.arg(row), sign + u"1"_s};
    // Same order as the sums after Docs in documentTotals. The parentheses make the sign cover the
    // whole expression.
    for (const QString& c : DocumentTotalColumns() + DocumentTotalFigures())
        values << u"%1(%2)"_s.arg(sign, DocumentTotalValue(c, row));
    return values;
}

// Only documents with a store, the same condition as the fill.
QString documentRow(const QString& row, const QString& sign) {
    return u"SELECT "_s + documentValues(row, sign).join(u", "_s) + u" WHERE %1.DepartID IS NOT NULL"_s.arg(row);
}

const db::KeptTotals& documentTotals() {
    static const db::KeptTotals kept = [] {
        QStringList moving{u"FixType"_s,    u"DepartID"_s,     u"DanjuFlags"_s,  u"CarDate"_s,     u"JiesuanDate"_s,
                           u"CustomCode"_s,  u"UsCarDay"_s,     u"UsCarHour"_s,   u"UsCarMinute"_s, u"UsCarNumber"_s,
                           u"CBSumMoney"_s,  u"GuakaoFlag"_s,   u"CarBeginDate"_s, u"CarEndDate"_s, u"XuzuDate"_s,
                           u"XuzuEndDate"_s, u"HuanCarDate"_s};
        moving += amountColumns();
        // Of the flags only the void, deposit and taken-up bits move the totals (a print or an audit
        // does not), and of the affiliation's only the affiliated car. The settlement's date and the
        // customer's code only as far as whether there is one. The dates of the rental period and
        // the return only as far as the days of use.
        QStringList changes{u"%1.FixType"_s, u"%1.DepartID"_s, u"(%1.DanjuFlags & 76)"_s, u"%1.CarDate"_s,
                            u"(CASE WHEN %1.JiesuanDate IS NULL THEN 0 ELSE 1 END)"_s,
                            u"(CASE WHEN %1 THEN 1 ELSE 0 END)"_s.arg(reports::figures::MemberDocument(u"%1"_s)),
                            u"%1.UsCarDay"_s, u"%1.UsCarHour"_s, u"%1.UsCarMinute"_s, u"%1.UsCarNumber"_s,
                            u"%1.CBSumMoney"_s, u"(%1.GuakaoFlag & 1)"_s,
                            u"("_s + reports::figures::UseDays(u"%1"_s) + u")"_s};
        // Each amount is compared raw, so any change to it moves the totals.
        for (const QString& c : amountColumns())
            changes << u"%1."_s + c;
        // The sums list is Docs, then DocumentTotalColumns, then DocumentTotalFigures, in the
        // order that documentValues follows.
        return db::KeptTotals{u"CarRepInfo"_s,
                              u"CarRepInfoMonth"_s,
                              {u"FixType"_s, u"DepartID"_s, u"Voided"_s, u"CarMonth"_s},
                              QStringList{u"Docs"_s} + DocumentTotalColumns() + DocumentTotalFigures(),
                              &documentRow,
                              moving,
                              u"trg_CarRepInfo_Month"_s,
                              u"dorvane_document_months"_s,
                              changes};
    }();
    return kept;
}

} // namespace

const QStringList& DocumentTotalColumns() {
    // The twelve plain amounts, then two derived columns that DocumentTotalValue builds specially.
    static const QStringList columns = amountColumns() + QStringList{u"YajinHeld"_s, u"OrderDue"_s};
    return columns;
}

const QStringList& DocumentTotalFigures() {
    static const QStringList columns = [] {
        QStringList out;
        for (const KeptFigure& f : keptFigures())
            out << f.column;
        return out;
    }();
    return columns;
}

// Checks the two derived columns first, then the kept figures, then plain amounts. For example,
// "SumMoneys" is no kept figure and gives COALESCE(row.SumMoneys, 0), while "CBSumMoney" is found
// among the kept figures.
QString DocumentTotalValue(const QString& column, const QString& row) {
    if (column == u"YajinHeld"_s)
        return u"CASE WHEN (%1.DanjuFlags & 8) <> 0 THEN COALESCE(%1.YajinMoneys, 0) ELSE 0 END"_s.arg(row);
    if (column == u"OrderDue"_s)
        return u"COALESCE(%1, 0)"_s.arg(OrderDueSql(row));
    for (const KeptFigure& f : keptFigures())
        if (f.column == column)
            return f.value(row);
    // Q_ASSERT stops debug builds on any other name; release builds go on to COALESCE whatever
    // column was named.
    Q_ASSERT(amountColumns().contains(column));
    return u"COALESCE(%1.%2, 0)"_s.arg(row, column);
}

// For example, a document that is not settled, with SumMoneys NULL, ZujinMoneys 100, DaijiaMoney
// 20 and both extensions NULL, gives 120. Once it is settled, SumMoneys comes back as is, possibly
// NULL, and DocumentTotalValue COALESCEs it.
QString OrderDueSql(const QString& a) {
    return u"CASE WHEN %1.JiesuanDate IS NULL AND COALESCE(%1.SumMoneys, 0) = 0 THEN "
           "COALESCE(%1.ZujinMoneys, 0) + COALESCE(%1.DaijiaMoney, 0) + COALESCE(%1.ZujinXZMoneys, 0) + "
           "COALESCE(%1.DaijiaXZMoney, 0) ELSE %1.SumMoneys END"_s
        .arg(a);
}

// Every DocumentTotalColumns column is money, while each figure takes its own type.
void createDocumentTotals(db::Connection& conn) {
    QStringList columns;
    for (const QString& c : DocumentTotalColumns())
        columns << c + u" {money} NOT NULL DEFAULT 0"_s;
    for (const KeptFigure& f : keptFigures())
        columns << columnDefinition(f);
    // IF NOT EXISTS leaves an existing table's columns untouched, so any missing figure columns
    // have to be added first.
    conn.execScript(db::translateTypeTokens(
        u"CREATE TABLE IF NOT EXISTS CarRepInfoMonth (FixType INTEGER NOT NULL, DepartID INTEGER NOT NULL, "
        "Voided INTEGER NOT NULL, CarMonth INTEGER NOT NULL, Docs INTEGER NOT NULL DEFAULT 0, "_s
            + columns.join(u", "_s) + u", PRIMARY KEY (FixType, DepartID, Voided, CarMonth))"_s,
        conn.dialect()));
    db::createKeptTotalsTriggers(conn, documentTotals());
    // The fill over the alias d has no sign and uses the same store condition as documentRow.
    db::fillKeptTotalsFromRows(conn, documentTotals(), documentValues(u"d"_s, {}), u"CarRepInfo d"_s,
                               u"d.DepartID IS NOT NULL"_s);
}

void dropDocumentTotalTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, documentTotals());
}

// The table keeps its rights (the workstations' login only reads it); the step may meet the
// columns already (a database made from today's schema and marked older).
void upgradeToDocumentTotalFigures(db::Connection& conn) {
    // Clears the cached column types so that columnTypes reads the table as it is now.
    conn.forgetColumnTypes();
    for (const KeptFigure& f : keptFigures()) {
        // columnTypes is looked up by the lower-case column name and checked for the lower-case
        // table name. A figure already present is skipped, so running the step again adds nothing
        // twice.
        if (!conn.columnTypes().value(f.column.toLower()).contains(u"carrepinfomonth"_s))
            conn.execScript(db::translateTypeTokens(u"ALTER TABLE CarRepInfoMonth ADD COLUMN "_s + columnDefinition(f),
                                                    conn.dialect()));
    }
    // Cleared again because the ALTERs changed the columns.
    conn.forgetColumnTypes();
    // Only the figure columns are checked; the amount columns, YajinHeld and OrderDue must already
    // exist from kDocumentTotalsVersion's step.
    createDocumentTotals(conn);
}

} // namespace documents::totals
