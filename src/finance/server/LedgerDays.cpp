#include "finance/server/LedgerDays.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"
#include "finance/server/DrawerMoney.h"

using namespace Qt::StringLiterals;

namespace finance::server {

namespace {

// The day of a ledger date at midnight, as the engine stores a date and time.
QString dayOf(db::Dialect dialect, const QString& date) {
    return dialect == db::Dialect::Sqlite ? u"substr(%1, 1, 10) || ' 00:00:00'"_s.arg(date)
                                          : u"date_trunc('day', %1)"_s.arg(date);
}

// What a ledger row (`row`: NEW, OLD or the ledger's alias) adds: its key, then 1 and its
// amounts, each with `sign` before it.
QStringList dayValues(db::Dialect dialect, const QString& row, const QString& sign) {
    QStringList values{dayOf(dialect, row + u".SyDate"_s), row + u".DepartID"_s, row + u".SyType"_s,
                       row + u".SyInout"_s, u"COALESCE(%1.ComeNote, '')"_s.arg(row), sign + u"1"_s};
    for (const QString& amount : LedgerDayAmounts())
        values << u"%1COALESCE(%2.%3, 0)"_s.arg(sign, row, amount);
    values << u"%1COALESCE(%2, 0)"_s.arg(sign, OffsetMoney(row));
    return values;
}

// The totals' unique key: a ledger row without a store or a ledger date is kept too (账务统计 counts
// it), under a NULL that the key reads as a value no row holds.
const QStringList& dayKey() {
    static const QStringList key{u"COALESCE(SyDate, '0001-01-01 00:00:00')"_s, u"COALESCE(DepartID, -1)"_s, u"SyType"_s,
                                 u"SyInout"_s, u"ComeNote"_s};
    return key;
}

const db::KeptTotals& ledgerDays(db::Dialect dialect) {
    const auto make = [](db::Dialect d) {
        const auto rows = [d](const QString& row, const QString& sign) {
            // Every row adds to a total; the WHERE keeps SQLite from reading the upsert's ON as a join's.
            return u"SELECT "_s + dayValues(d, row, sign).join(u", "_s) + u" WHERE 1 = 1"_s;
        };
        return db::KeptTotals{u"FinSyInfo"_s,
                              u"FinSyInfoDay"_s,
                              {u"SyDate"_s, u"DepartID"_s, u"SyType"_s, u"SyInout"_s, u"ComeNote"_s},
                              QStringList{u"RowsBooked"_s} + LedgerDayAmounts() + QStringList{kOffsetMoney},
                              rows,
                              QStringList{u"SyDate"_s, u"DepartID"_s, u"SyType"_s, u"SyInout"_s, u"ComeNote"_s}
                                  + LedgerDayAmounts() + QStringList{u"OnthName"_s},
                              u"trg_FinSyInfo_Day"_s,
                              u"dorvane_ledger_days"_s,
                              {},
                              dayKey()};
    };
    static const db::KeptTotals sqlite = make(db::Dialect::Sqlite);
    static const db::KeptTotals postgres = make(db::Dialect::Postgres);
    return dialect == db::Dialect::Sqlite ? sqlite : postgres;
}

void createLedgerDaysIndexes(db::Connection& conn) {
    QStringList key;
    for (const QString& k : dayKey())
        key << u"(%1)"_s.arg(k);
    conn.execScript(u"CREATE UNIQUE INDEX IF NOT EXISTS ux_FinSyInfoDay_Key ON FinSyInfoDay (%1)"_s.arg(key.join(u", "_s)));
    // The reports read a period's days in date order.
    conn.execScript(u"CREATE INDEX IF NOT EXISTS ix_FinSyInfoDay_SyDate ON FinSyInfoDay (SyDate, DepartID, SyType, SyInout, ComeNote)"_s);
}

// The table of the day totals as the newest version has it (createLedgerDays gives it its key).
void createLedgerDaysTable(db::Connection& conn) {
    QStringList amounts;
    for (const QString& amount : LedgerDayAmounts())
        amounts << amount + u" {money} NOT NULL DEFAULT 0"_s;
    amounts << kOffsetMoney + u" {money} NOT NULL DEFAULT 0"_s;
    conn.execScript(db::translateTypeTokens(
        u"CREATE TABLE FinSyInfoDay (SyDate {datetime}, DepartID INTEGER, SyType INTEGER NOT NULL, "
        "SyInout INTEGER NOT NULL, ComeNote {text} NOT NULL, RowsBooked INTEGER NOT NULL DEFAULT 0, "_s
            + amounts.join(u", "_s) + u")"_s,
        conn.dialect()));
}

// A table of an older version gets the settled parts' column before the triggers of today's
// layout are made over it (each earlier step makes them anew).
void addOffsetColumn(db::Connection& conn) {
    conn.forgetColumnTypes();
    if (!conn.columnTypes().value(kOffsetMoney.toLower()).contains(u"finsyinfoday"_s))
        conn.execScript(db::translateTypeTokens(
            u"ALTER TABLE FinSyInfoDay ADD COLUMN %1 {money} NOT NULL DEFAULT 0"_s.arg(kOffsetMoney), conn.dialect()));
    conn.forgetColumnTypes();
}

} // namespace

const QStringList& LedgerDayAmounts() {
    static const QStringList amounts{u"SumMoneys"_s, u"CashMoney"_s, u"BankMoney"_s, u"BankMoney2"_s, u"BankMoney3"_s,
                                     u"HYMoney"_s,   u"DJQMoney"_s,  u"OnthMoney"_s};
    return amounts;
}

void createLedgerDays(db::Connection& conn) {
    const db::KeptTotals& days = ledgerDays(conn.dialect());
    createLedgerDaysIndexes(conn);
    db::createKeptTotalsTriggers(conn, days);
    db::fillKeptTotalsFromRows(conn, days, dayValues(conn.dialect(), u"f"_s, {}), u"FinSyInfo f"_s);
}

void dropLedgerDayTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, ledgerDays(conn.dialect()));
}

void upgradeToLedgerDays(db::Connection& conn) {
    if (!db::SchemaRunner::tableExists(conn, u"FinSyInfoDay"_s))
        createLedgerDaysTable(conn);
    else
        addOffsetColumn(conn);
    createLedgerDays(conn);
}

// The table keeps its rights and statistics; an earlier step that made it anew (SQLite) made it
// with the column already.
void upgradeToLedgerDaysWithOffsets(db::Connection& conn) {
    dropLedgerDayTriggers(conn);
    addOffsetColumn(conn);
    createLedgerDays(conn);
}

void upgradeToLedgerDaysOfEveryRow(db::Connection& conn) {
    dropLedgerDayTriggers(conn);
    if (conn.isSqlite()) {
        conn.execScript(u"DROP TABLE FinSyInfoDay"_s);
        createLedgerDaysTable(conn);
    } else {
        // Altered in place, so the reports' statistics of its days stay.
        conn.execScript(u"ALTER TABLE FinSyInfoDay DROP CONSTRAINT IF EXISTS finsyinfoday_pkey, ALTER COLUMN SyDate DROP NOT NULL, "
                        "ALTER COLUMN DepartID DROP NOT NULL"_s);
        addOffsetColumn(conn);
    }
    createLedgerDays(conn);
}

} // namespace finance::server
