#include "documents/totals/CarOrderTotals.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"
#include "documents/server/DocumentFlags.h"
#include "documents/server/Figures.h"
#include "documents/totals/DocumentTotals.h"
#include "documents/totals/PersonTotals.h"

using namespace Qt::StringLiterals;

namespace documents::totals {

using server::FlagVoid;

namespace {

namespace f = reports::figures;

// The key as the trigger's rows give it.
const QStringList& carOrderKeys() {
    static const QStringList k{u"CarMonth"_s, u"FixType"_s, u"Voided"_s, u"DepartID"_s, u"Car"_s};
    return k;
}

// The kept amounts of a document column each; the other sums are counts, and the reservations'
// rental amount.
const QStringList& amountSums() {
    static const QStringList a{u"SumMoneys"_s,   u"SumShoukMoney"_s, u"SumQKMoney"_s, u"YajinMoneys"_s,
                               u"YTYajinMoney"_s, u"SyYajinMoney"_s,  u"CBSumMoney"_s};
    return a;
}

const QString kRentalAmount = u"ZujinMoneys"_s;

// What one document (`row`) adds to the kept sum `column`.
QString carOrderValue(const QString& column, const QString& row) {
    return column == kRentalAmount ? ReservationRentalAmount(row) : DocumentTotalValue(column, row);
}

// The sums of a document column each (none as 0): the time, the uses and the amounts.
const QStringList& columnSums() {
    static const QStringList c =
        QStringList{u"UsCarDay"_s, u"UsCarHour"_s, u"UsCarMinute"_s, u"UsCarNumber"_s} + amountSums();
    return c;
}

// What an order (`row`: NEW, OLD or the documents' alias) adds: its key, then 1 and its sums, each
// with `sign` before it.
QStringList orderValues(const QString& row, const QString& sign) {
    QStringList values{u"YearMonth(%1.CarDate)"_s.arg(row), row + u".FixType"_s,
                       u"CASE WHEN "_s + f::NotVoid(row) + u" THEN 0 ELSE 1 END"_s, row + u".DepartID"_s,
                       u"COALESCE(%1, '')"_s.arg(f::CarKey(row)), sign + u"1"_s};
    for (const QString& s : CarOrderTotalSums())
        values << u"%1(%2)"_s.arg(sign, carOrderValue(s, row));
    return values;
}

// The orders and reservations kept: nothing of a document of another kind or without a store or a
// date.
QString keptOrder(const QString& row) {
    return KeptDatedDocument(row);
}

QString orderRow(const QString& row, const QString& sign) {
    return u"SELECT "_s + orderValues(row, sign).join(u", "_s) + u" WHERE "_s + keptOrder(row);
}

const db::KeptTotals& carOrderTotals() {
    static const db::KeptTotals kept = [] {
        const QStringList useDayColumns{u"CarBeginDate"_s, u"CarEndDate"_s, u"XuzuDate"_s, u"XuzuEndDate"_s,
                                        u"HuanCarDate"_s};
        QStringList moving{u"CarCPH"_s, u"CarName"_s, u"FixType"_s, u"DepartID"_s, u"DanjuFlags"_s, u"CarDate"_s};
        // Of the flags only the void bit moves the totals, of the document date only its month,
        // of the dates of the rental period and the return only the days of use.
        QStringList changes{u"%1.CarCPH"_s, u"%1.CarName"_s, u"%1.FixType"_s, u"%1.DepartID"_s,
                            u"(%1.DanjuFlags & "_s + QString::number(FlagVoid) + u")"_s, u"YearMonth(%1.CarDate)"_s,
                            u"("_s + f::UseDays(u"%1"_s) + u")"_s};
        for (const QString& s : columnSums()) {
            moving << s;
            changes << u"%1."_s + s;
        }
        moving += useDayColumns;
        moving << kRentalAmount;
        changes << ReservationRentalAmount(u"%1"_s);
        return db::KeptTotals{u"CarRepInfo"_s,
                              u"CarRepInfoCarOrders"_s,
                              carOrderKeys(),
                              QStringList{u"Docs"_s} + CarOrderTotalSums(),
                              &orderRow,
                              moving,
                              u"trg_CarRepInfo_CarOrders"_s,
                              u"dorvane_document_car_orders"_s,
                              changes};
    }();
    return kept;
}

} // namespace

const QStringList& CarOrderTotalSums() {
    static const QStringList sums =
        columnSums()
        + QStringList{u"UseDays"_s, u"UseDayDocs"_s, u"ReceivableDocs"_s, u"CostDocs"_s, kRentalAmount};
    return sums;
}

QString CarOrderGroupKey(const QString& t) {
    return u"NULLIF(%1.Car, '')"_s.arg(t);
}

void createCarOrderTotals(db::Connection& conn) {
    QStringList columns{u"Docs BIGINT NOT NULL DEFAULT 0"_s};
    for (const QString& s : CarOrderTotalSums())
        columns << s + (amountSums().contains(s) || s == kRentalAmount ? u" {money} NOT NULL DEFAULT 0"_s
                                                                        : u" BIGINT NOT NULL DEFAULT 0"_s);
    // On SQLite keyed by the car first, without a rowid (the key is the table and holds the sums):
    // the cars are read one after another, each car's months of a period one range of it, and
    // summed as they come without sorting the period's rows. PostgreSQL sums them in a hash, and
    // reads a period's months as one range of a key led by the month.
    const QString primaryKey = conn.isSqlite() ? u"Car, CarMonth, FixType, Voided, DepartID"_s
                                               : u"CarMonth, FixType, Voided, DepartID, Car"_s;
    conn.execScript(db::translateTypeTokens(
        u"CREATE TABLE IF NOT EXISTS CarRepInfoCarOrders (CarMonth INTEGER NOT NULL, FixType INTEGER NOT NULL, "
        "Voided INTEGER NOT NULL, DepartID INTEGER NOT NULL, Car {text} NOT NULL, "_s
            + columns.join(u", "_s) + u", PRIMARY KEY (%1))%2"_s.arg(primaryKey, conn.isSqlite() ? u" WITHOUT ROWID"_s : QString()),
        conn.dialect()));
    db::createKeptTotalsTriggers(conn, carOrderTotals());
    db::fillKeptTotalsFromRows(conn, carOrderTotals(), orderValues(u"d"_s, {}), u"CarRepInfo d"_s, keptOrder(u"d"_s));
}

// The step may meet the column already (a database made from today's schema and marked older).
void upgradeToReservationCarTotals(db::Connection& conn) {
    conn.forgetColumnTypes();
    if (!conn.columnTypes().value(kRentalAmount.toLower()).contains(u"carrepinfocarorders"_s))
        conn.execScript(db::translateTypeTokens(
            u"ALTER TABLE CarRepInfoCarOrders ADD COLUMN ZujinMoneys {money} NOT NULL DEFAULT 0"_s, conn.dialect()));
    conn.forgetColumnTypes();
    createCarOrderTotals(conn);
}

void dropCarOrderTotalTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, carOrderTotals());
}

} // namespace documents::totals
