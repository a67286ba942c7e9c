#include "finance/server/LedgerDays.h"

#include "db/Connection.h"
#include "db/KeptTotals.h"
#include "db/Schema.h"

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
    return values;
}

QString kept(const QString& row) {
    return u"%1.DepartID IS NOT NULL AND %1.SyDate IS NOT NULL"_s.arg(row);
}

const db::KeptTotals& ledgerDays(db::Dialect dialect) {
    const auto make = [](db::Dialect d) {
        const auto rows = [d](const QString& row, const QString& sign) {
            return u"SELECT "_s + dayValues(d, row, sign).join(u", "_s) + u" WHERE "_s + kept(row);
        };
        return db::KeptTotals{u"FinSyInfo"_s,
                              u"FinSyInfoDay"_s,
                              {u"SyDate"_s, u"DepartID"_s, u"SyType"_s, u"SyInout"_s, u"ComeNote"_s},
                              QStringList{u"RowsBooked"_s} + LedgerDayAmounts(),
                              rows,
                              QStringList{u"SyDate"_s, u"DepartID"_s, u"SyType"_s, u"SyInout"_s, u"ComeNote"_s}
                                  + LedgerDayAmounts(),
                              u"trg_FinSyInfo_Day"_s,
                              u"dorvane_ledger_days"_s};
    };
    static const db::KeptTotals sqlite = make(db::Dialect::Sqlite);
    static const db::KeptTotals postgres = make(db::Dialect::Postgres);
    return dialect == db::Dialect::Sqlite ? sqlite : postgres;
}

} // namespace

const QStringList& LedgerDayAmounts() {
    static const QStringList amounts{u"SumMoneys"_s, u"CashMoney"_s, u"BankMoney"_s, u"BankMoney2"_s, u"BankMoney3"_s,
                                     u"HYMoney"_s,   u"DJQMoney"_s,  u"OnthMoney"_s};
    return amounts;
}

void createLedgerDays(db::Connection& conn) {
    const db::KeptTotals& days = ledgerDays(conn.dialect());
    db::createKeptTotalsTriggers(conn, days);
    const QStringList values = dayValues(conn.dialect(), u"f"_s, {});
    QStringList sums;
    for (const QString& value : values.mid(5))
        sums << u"SUM(%1)"_s.arg(value);
    const QString key = values.mid(0, 5).join(u", "_s);
    db::fillKeptTotals(conn, days,
                       u"SELECT %1, %2 FROM FinSyInfo f WHERE %3 GROUP BY %1"_s.arg(key, sums.join(u", "_s), kept(u"f"_s)));
}

void dropLedgerDayTriggers(db::Connection& conn) {
    db::dropKeptTotalsTriggers(conn, ledgerDays(conn.dialect()));
}

void upgradeToLedgerDays(db::Connection& conn) {
    QStringList amounts;
    for (const QString& amount : LedgerDayAmounts())
        amounts << amount + u" {money} NOT NULL DEFAULT 0"_s;
    conn.execScript(db::translateTypeTokens(
        u"CREATE TABLE IF NOT EXISTS FinSyInfoDay (SyDate {datetime} NOT NULL, DepartID INTEGER NOT NULL, "
        "SyType INTEGER NOT NULL, SyInout INTEGER NOT NULL, ComeNote {text} NOT NULL, "
        "RowsBooked INTEGER NOT NULL DEFAULT 0, "_s
            + amounts.join(u", "_s) + u", PRIMARY KEY (SyDate, DepartID, SyType, SyInout, ComeNote))"_s,
        conn.dialect()));
    createLedgerDays(conn);
}

} // namespace finance::server
