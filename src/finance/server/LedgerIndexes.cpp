/*
 * Holds the ledger's index and statistics steps that the upgrade map calls by version. They either
 * use IF NOT EXISTS or drop first, so running one again leaves the same indexes.
 */
#include "finance/server/LedgerIndexes.h"

#include "db/Connection.h"
#include "db/Schema.h"

using namespace Qt::StringLiterals;

namespace finance::server {

void upgradeToVersion9LedgerIndexes(db::Connection& conn) {
    // Each index leads with one tender slot's account and direction, then the date, and ends with
    // that slot's amount. An account's movements over a period can then be summed from the index
    // alone.
    const char16_t* const statements[] = {
        u"CREATE INDEX IF NOT EXISTS ix_FinSyInfo_CashID_SyInout_SyDate ON FinSyInfo (CashID, SyInout, SyDate, CashMoney)",
        u"CREATE INDEX IF NOT EXISTS ix_FinSyInfo_BankID_SyInout_SyDate ON FinSyInfo (BankID, SyInout, SyDate, BankMoney)",
        u"CREATE INDEX IF NOT EXISTS ix_FinSyInfo_BankID2_SyInout_SyDate "
        "ON FinSyInfo (BankID2, SyInout, SyDate, BankMoney2)",
        u"CREATE INDEX IF NOT EXISTS ix_FinSyInfo_BankID3_SyInout_SyDate "
        "ON FinSyInfo (BankID3, SyInout, SyDate, BankMoney3)",
    };
    for (const char16_t* sql : statements)
        conn.execScript(QString::fromUtf16(sql));
}

void upgradeToVersion12CustomerCodeIndex(db::Connection& conn) {
    conn.execScript(u"CREATE INDEX IF NOT EXISTS ix_FinSyInfo_CustomCode ON FinSyInfo (CustomCode)"_s);
}

void upgradeToVersion14LedgerIndexes(db::Connection& conn) {
    // The drop replaces an index of this name that may exist with other columns; the CREATE below
    // has no IF NOT EXISTS and would fail on one.
    conn.execScript(u"DROP INDEX IF EXISTS ix_FinSyInfo_SyDate_SyRecnum"_s);
    conn.execScript(u"CREATE INDEX ix_FinSyInfo_SyDate_SyRecnum ON FinSyInfo (SyDate, SyRecnum, DepartID, UserName)"_s);
}

void createMonthStatistics(db::Connection& conn) {
    // The statistics are on the expression YearMonth(SyDate), so they only help queries that group
    // by that same expression.
    conn.execScript(u"CREATE STATISTICS IF NOT EXISTS st_FinSyInfo_YearMonth ON (YearMonth(SyDate)) FROM FinSyInfo"_s);
}

void createPostgresIndexes(db::Connection& conn) {
    createMonthStatistics(conn);
    // The ledger's searches of a customer's name and code (db/Schema.h).
    db::setStatisticsTarget(conn, u"FinSyInfo"_s, {u"UserName"_s, u"CustomCode"_s});
    // Without pg_trgm the gin_trgm_ops operator class does not exist and the CREATE would fail, so
    // only the statistics are made.
    if (conn.scalar(u"SELECT COUNT(*) FROM pg_extension WHERE extname = 'pg_trgm'"_s).toInt() == 0)
        return;
    // Indexing LOWER(UserName) matches the search's LOWER(UserName) LIKE, which lets the planner
    // use the index for it.
    conn.execScript(u"CREATE INDEX IF NOT EXISTS ix_FinSyInfo_UserName_Trigram ON FinSyInfo USING gin (LOWER(UserName) gin_trgm_ops)"_s);
    db::setIndexStatisticsTarget(conn, u"ix_FinSyInfo_UserName_Trigram"_s);
}

} // namespace finance::server
