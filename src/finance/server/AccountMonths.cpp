#include "finance/server/AccountMonths.h"

#include "db/Connection.h"
#include "db/Schema.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace finance::server {

namespace {

// Adds what the trigger's row (`row`: NEW or OLD) moves to its accounts' month totals, taken
// away when `sign` is "-". Two slots naming one account are added up first, so the row meets
// each total once.
QString addRowStatement(const QString& row, const QString& sign) {
    QStringList slotRows;
    for (const auto& [id, amount] : kTenderSlots)
        slotRows << u"SELECT %1.%2 AS KemuID, %1.%3 AS Amount"_s.arg(row, QString::fromUtf16(id), QString::fromUtf16(amount));
    return u"INSERT INTO FinSyAccountMonth (KemuID, SyMonth, SkMoney, FkMoney) "
           "SELECT s.KemuID, YearMonth(%1.SyDate), "
           "SUM(CASE WHEN %1.SyInout = 1 THEN 0 ELSE %2s.Amount END), "
           "SUM(CASE WHEN %1.SyInout = 1 THEN %2s.Amount ELSE 0 END) FROM ("_s.arg(row, sign)
         + slotRows.join(u" UNION ALL "_s)
         + u") s WHERE s.KemuID IS NOT NULL AND s.Amount IS NOT NULL AND %1.SyDate IS NOT NULL GROUP BY s.KemuID "
           "ON CONFLICT (KemuID, SyMonth) DO UPDATE SET SkMoney = FinSyAccountMonth.SkMoney + excluded.SkMoney, "
           "FkMoney = FinSyAccountMonth.FkMoney + excluded.FkMoney"_s.arg(row);
}

// The ledger columns a change of which moves the totals.
QStringList movingColumns() {
    QStringList columns{u"SyInout"_s, u"SyDate"_s};
    for (const auto& [id, amount] : kTenderSlots)
        columns << QString::fromUtf16(id) << QString::fromUtf16(amount);
    return columns;
}

void createSqliteTriggers(db::Connection& conn) {
    const QStringList columns = movingColumns();
    QStringList changed;
    for (const QString& c : columns)
        changed << u"OLD.%1 IS NOT NEW.%1"_s.arg(c);
    const QString insert = addRowStatement(u"NEW"_s, {});
    const QString remove = addRowStatement(u"OLD"_s, u"-"_s);
    for (const char* name : {"Insert", "Update", "Delete"})
        conn.execScript(u"DROP TRIGGER IF EXISTS trg_FinSyInfo_AccountMonth_%1"_s.arg(QLatin1String(name)));
    conn.execScript(u"CREATE TRIGGER trg_FinSyInfo_AccountMonth_Insert AFTER INSERT ON FinSyInfo FOR EACH ROW BEGIN "_s
                    + insert + u"; END"_s);
    conn.execScript(u"CREATE TRIGGER trg_FinSyInfo_AccountMonth_Update AFTER UPDATE OF %1 ON FinSyInfo FOR EACH ROW "
                    "WHEN %2 BEGIN "_s.arg(columns.join(u", "_s), changed.join(u" OR "_s))
                    + remove + u"; "_s + insert + u"; END"_s);
    conn.execScript(u"CREATE TRIGGER trg_FinSyInfo_AccountMonth_Delete AFTER DELETE ON FinSyInfo FOR EACH ROW BEGIN "_s
                    + remove + u"; END"_s);
}

void createPostgresTriggers(db::Connection& conn) {
    const QStringList columns = movingColumns();
    // Runs with its owner's rights (the tables' owner that created it), so the workstations'
    // login writes the totals only through the ledger (docs/database/logins.md).
    conn.execScript(u"CREATE OR REPLACE FUNCTION dorvane_ledger_account_months() RETURNS trigger LANGUAGE plpgsql "
                    "SECURITY DEFINER SET search_path = public AS $$ "
                    "BEGIN IF TG_OP <> 'INSERT' THEN "_s
                    + addRowStatement(u"OLD"_s, u"-"_s) + u"; END IF; IF TG_OP <> 'DELETE' THEN "_s
                    + addRowStatement(u"NEW"_s, {}) + u"; END IF; RETURN NULL; END $$"_s);
    // Deferred to the commit, so a transaction takes the totals' rows last, after every lock of
    // the lock order, and holds them only while it commits: two workstations booking on one
    // account wait for each other that long at most, and never in a circle with a document or a
    // customer they lock.
    for (const char* name : {"trg_finsyinfo_accountmonth", "trg_finsyinfo_accountmonth_update"})
        conn.execScript(u"DROP TRIGGER IF EXISTS %1 ON FinSyInfo"_s.arg(QLatin1String(name)));
    conn.execScript(u"CREATE CONSTRAINT TRIGGER trg_finsyinfo_accountmonth AFTER INSERT OR DELETE ON FinSyInfo "
                    "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION dorvane_ledger_account_months()"_s);
    QStringList before, after;
    for (const QString& c : columns) {
        before << u"OLD."_s + c;
        after << u"NEW."_s + c;
    }
    conn.execScript(u"CREATE CONSTRAINT TRIGGER trg_finsyinfo_accountmonth_update AFTER UPDATE OF %1 ON FinSyInfo "
                    "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN ((%2) IS DISTINCT FROM (%3)) "
                    "EXECUTE FUNCTION dorvane_ledger_account_months()"_s
                        .arg(columns.join(u", "_s), before.join(u", "_s), after.join(u", "_s)));
}

} // namespace

void createAccountMonths(db::Connection& conn) {
    if (conn.isSqlite())
        createSqliteTriggers(conn);
    else
        createPostgresTriggers(conn);
    QStringList slotRows;
    for (const auto& [id, amount] : kTenderSlots)
        slotRows << u"SELECT a.%1 AS KemuID, YearMonth(a.SyDate) AS SyMonth, a.SyInout, a.%2 AS Amount FROM FinSyInfo a "
                 "WHERE a.%1 IS NOT NULL AND a.%2 IS NOT NULL AND a.SyDate IS NOT NULL"_s
                     .arg(QString::fromUtf16(id), QString::fromUtf16(amount));
    conn.execScript(u"DELETE FROM FinSyAccountMonth"_s);
    conn.execScript(u"INSERT INTO FinSyAccountMonth (KemuID, SyMonth, SkMoney, FkMoney) "
                    "SELECT s.KemuID, s.SyMonth, SUM(CASE WHEN s.SyInout = 1 THEN 0 ELSE s.Amount END), "
                    "SUM(CASE WHEN s.SyInout = 1 THEN s.Amount ELSE 0 END) FROM ("_s
                    + slotRows.join(u" UNION ALL "_s) + u") s GROUP BY s.KemuID, s.SyMonth"_s);
}

void upgradeToAccountMonths(db::Connection& conn) {
    conn.execScript(db::translateTypeTokens(u"CREATE TABLE IF NOT EXISTS FinSyAccountMonth (KemuID INTEGER NOT NULL, "
                                            "SyMonth INTEGER NOT NULL, SkMoney {money} NOT NULL DEFAULT 0, "
                                            "FkMoney {money} NOT NULL DEFAULT 0, PRIMARY KEY (KemuID, SyMonth))"_s,
                                            conn.dialect()));
    createAccountMonths(conn);
}

} // namespace finance::server
