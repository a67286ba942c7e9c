/*
 * Builds the ledger's covering indexes for the summary reports and for staff lookups, one step per
 * schema version. The later steps rebuild the store and report indexes to carry more tender
 * columns. They drop and remake them because CREATE INDEX IF NOT EXISTS would keep an older,
 * narrower index of the same name.
 */
#include "finance/server/SummaryIndexes.h"

#include "db/Connection.h"

namespace finance::server {

void upgradeToVersion9SummaryReports(db::Connection& conn) {
    // Date first for a period's range, then the grouping columns and the amounts summed. The
    // reports' totals can then come from the index without reading the rows.
    conn.execScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_FinSyInfo_SyDate_Summary ON FinSyInfo (SyDate, SyType, SyInout, DepartID, "
        "ComeNote, SumMoneys, HYMoney, DJQMoney)"));
}

void upgradeToVersion10StaffIndexes(db::Connection& conn) {
    // The cashier's index takes the place of the index on the cashier alone.
    conn.execScript(QStringLiteral("DROP INDEX IF EXISTS ix_FinSyInfo_SyMan"));
    for (const char* statement : {
             "CREATE INDEX IF NOT EXISTS ix_FinSyInfo_InputMan_SyDate ON FinSyInfo (InputMan, SyDate)",
             "CREATE INDEX IF NOT EXISTS ix_FinSyInfo_SyMan_SyDate ON FinSyInfo (SyMan, SyDate)",
             "CREATE INDEX IF NOT EXISTS ix_FinSyInfo_PrintMan_Date ON FinSyInfo (PrintMan, PrintDate) WHERE PrintDate IS NOT NULL",
             "CREATE INDEX IF NOT EXISTS ix_FinSyInfo_DuizhangMan_Date ON FinSyInfo (DuizhangMan, DuizhangDate) WHERE DuizhangDate IS NOT NULL",
         })
        conn.execScript(QString::fromLatin1(statement));
}

// Store first, so a report over one store reads only that store's range of dates.
void upgradeToStoreSummaryIndex(db::Connection& conn) {
    conn.execScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_FinSyInfo_Store_Summary ON FinSyInfo (DepartID, SyDate, SyType, SyInout, "
        "ComeNote, SumMoneys, DJQMoney, CashMoney, BankMoney, BankMoney2, BankMoney3)"));
}

namespace {

// Drop then create, so the index takes the new column list even when one of this name exists.
// SQLite then analyzes the new index, since it keeps no statistics for it until analyzed.
void rebuildLedgerIndex(db::Connection& conn, const char* name, const char* columns) {
    conn.execScript(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1String(name)));
    conn.execScript(QStringLiteral("CREATE INDEX %1 ON FinSyInfo (%2)").arg(QLatin1String(name), QLatin1String(columns)));
    if (conn.isSqlite())
        conn.execScript(QStringLiteral("ANALYZE %1").arg(QLatin1String(name)));
}

} // namespace

// Runs at a later version than the step below and remakes the same two indexes with OnthName
// appended. OffsetMoney's test on the other item's name can then be read from the index too.
void upgradeToLedgerIndexesWithOffsets(db::Connection& conn) {
    rebuildLedgerIndex(conn, "ix_FinSyInfo_Store_Summary",
                       "DepartID, SyDate, SyType, SyInout, ComeNote, SumMoneys, DJQMoney, CashMoney, BankMoney, BankMoney2, "
                       "BankMoney3, HYMoney, OnthMoney, OnthName");
    rebuildLedgerIndex(conn, "ix_FinSyInfo_Reports",
                       "SyDate, DepartID, SyType, SyInout, SumMoneys, DJQMoney, CashMoney, BankMoney, BankMoney2, BankMoney3, "
                       "HYMoney, OnthMoney, OnthName");
}

void upgradeToLedgerIndexesWithEveryTender(db::Connection& conn) {
    // Binds the connection once, so each rebuild below names only the index and its columns.
    const auto rebuild = [&](const char* name, const char* columns) { rebuildLedgerIndex(conn, name, columns); };
    rebuild("ix_FinSyInfo_Store_Summary", "DepartID, SyDate, SyType, SyInout, ComeNote, SumMoneys, DJQMoney, CashMoney, "
                                          "BankMoney, BankMoney2, BankMoney3, HYMoney, OnthMoney");
    // ix_FinSyInfo_Reports leads with the date for period reports across stores; the store index
    // above leads with DepartID for one store's period.
    rebuild("ix_FinSyInfo_Reports", "SyDate, DepartID, SyType, SyInout, SumMoneys, DJQMoney, CashMoney, BankMoney, "
                                    "BankMoney2, BankMoney3, HYMoney, OnthMoney");
}

} // namespace finance::server
