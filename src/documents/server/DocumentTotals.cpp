/*
 * Keeps per-month totals of the CarRepInfo documents in CarRepInfoMonth, keyed by kind, store,
 * void state and month of CarDate. db::KeptTotals triggers maintain the table. documentValues
 * builds what one document adds or removes, and documentRow wraps it for a trigger row.
 * documentTotals describes the table, its key, the columns that move the totals and the change
 * expressions. createDocumentTotals makes the table and triggers, then fills the table from
 * existing documents with grouped sums. dropDocumentTotalTriggers removes the triggers again.
 */
#include "documents/server/DocumentTotals.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace rental::server {

namespace {

// The order matters: DocumentTotalColumns lists these first, then YajinHeld and OrderDue, which is
// the order documentValues appends the values in.
const QStringList& amountColumns() {
    static const QStringList columns{u"YajinMoneys"_s,   u"YTYajinMoney"_s,  u"SyYajinMoney"_s, u"ZujinMoneys"_s,
                                     u"ZujinXZMoneys"_s, u"ZujinSJMoneys"_s, u"DaijiaMoney"_s,  u"DaijiaXZMoney"_s,
                                     u"DaijiaSJMoney"_s, u"SumMoneys"_s,     u"SumShoukMoney"_s, u"SumQKMoney"_s};
    return columns;
}

// What one document (`row`: NEW, OLD or the documents' alias) adds: its key, then 1 and its amounts,
// each with `sign` before it.
QStringList documentValues(const QString& row, const QString& sign) {
    // The four key values come first: kind, store, 1 when void bit 4 is set, and the year-month,
    // or 0 without a CarDate. Then comes the document count. With sign "-" an OLD row subtracts
    // itself.
    QStringList values{row + u".FixType"_s, row + u".DepartID"_s,
                       u"CASE WHEN (%1.DanjuFlags & 4) <> 0 THEN 1 ELSE 0 END"_s.arg(row),
                       u"COALESCE(YearMonth(%1.CarDate), 0)"_s.arg(row), sign + u"1"_s};
    for (const QString& c : amountColumns())
        values << u"%1COALESCE(%2.%3, 0)"_s.arg(sign, row, c);
    // YajinHeld counts the deposit only once bit 8 marks it as taken.
    values << u"%1(CASE WHEN (%2.DanjuFlags & 8) <> 0 THEN COALESCE(%2.YajinMoneys, 0) ELSE 0 END)"_s.arg(sign, row);
    values << u"%1COALESCE(%2, 0)"_s.arg(sign, OrderDueSql(row));
    return values;
}

QString documentRow(const QString& row, const QString& sign) {
    // Documents without a store are never counted, the same rule the initial fill applies.
    return u"SELECT "_s + documentValues(row, sign).join(u", "_s) + u" WHERE %1.DepartID IS NOT NULL"_s.arg(row);
}

const db::KeptTotals& documentTotals() {
    static const db::KeptTotals kept = [] {
        QStringList moving{u"FixType"_s, u"DepartID"_s, u"DanjuFlags"_s, u"CarDate"_s, u"JiesuanDate"_s};
        moving += amountColumns();
        // Of the flags only the void and deposit bits move the totals (a print or an audit does not).
        // The settlement's date only as far as what the order is due reads it.
        QStringList changes{u"%1.FixType"_s, u"%1.DepartID"_s, u"(%1.DanjuFlags & 12)"_s, u"%1.CarDate"_s,
                            u"(CASE WHEN %1.JiesuanDate IS NULL THEN 0 ELSE 1 END)"_s};
        for (const QString& c : amountColumns())
            changes << u"%1."_s + c;
        return db::KeptTotals{u"CarRepInfo"_s,
                              u"CarRepInfoMonth"_s,
                              {u"FixType"_s, u"DepartID"_s, u"Voided"_s, u"CarMonth"_s},
                              QStringList{u"Docs"_s} + DocumentTotalColumns(),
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
    static const QStringList columns = amountColumns() + QStringList{u"YajinHeld"_s, u"OrderDue"_s};
    return columns;
}

QString OrderDueSql(const QString& a) {
    // Example: unsettled, SumMoneys NULL, rent 1000, driver fee 200, rent addition 50: OrderDue is
    // 1250. Once settled, or once SumMoneys is nonzero, it is SumMoneys.
    return u"CASE WHEN %1.JiesuanDate IS NULL AND COALESCE(%1.SumMoneys, 0) = 0 THEN "
           "COALESCE(%1.ZujinMoneys, 0) + COALESCE(%1.DaijiaMoney, 0) + COALESCE(%1.ZujinXZMoneys, 0) + "
           "COALESCE(%1.DaijiaXZMoney, 0) ELSE %1.SumMoneys END"_s
        .arg(a);
}

void createDocumentTotals(db::Connection& conn) {
    QStringList columns;
    for (const QString& c : DocumentTotalColumns())
        columns << c + u" {money} NOT NULL DEFAULT 0"_s;
    conn.execScript(db::translateTypeTokens(
        u"CREATE TABLE IF NOT EXISTS CarRepInfoMonth (FixType INTEGER NOT NULL, DepartID INTEGER NOT NULL, "
        "Voided INTEGER NOT NULL, CarMonth INTEGER NOT NULL, Docs INTEGER NOT NULL DEFAULT 0, "_s
            + columns.join(u", "_s) + u", PRIMARY KEY (FixType, DepartID, Voided, CarMonth))"_s,
        conn.dialect()));
    db::createKeptTotalsTriggers(conn, documentTotals());
    const QStringList values = documentValues(u"d"_s, {});
    QStringList sums;
    // The first four values are the key. The fifth, the unsigned "1", sums to the Docs count, and
    // the rest sum to the money columns in table order.
    for (const QString& value : values.mid(4))
        sums << u"SUM(%1)"_s.arg(value);
    const QString key = values.mid(0, 4).join(u", "_s);
    db::fillKeptTotals(conn, documentTotals(),
                       u"SELECT %1, %2 FROM CarRepInfo d WHERE d.DepartID IS NOT NULL GROUP BY %1"_s.arg(key, sums.join(u", "_s)));
}

void dropDocumentTotalTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, documentTotals());
}

} // namespace rental::server
