/*
 * Hands the schema runner the finance module's server side: its procedures, its upgrade steps
 * keyed by the schema version each brings a database to, and the tables whose rows carry a write
 * version. The runner calls the steps by version. Where a version has several steps, a lambda runs
 * them in the order written, and some steps do nothing on SQLite. The invoice register and the
 * income and expense documents version only the listed columns their editors save.
 */
#include "finance/server/FinanceServer.h"

#include "db/Connection.h"
#include "db/WriteGuard.h"
#include "db/Schema.h"
#include "finance/server/AccountMonths.h"
#include "finance/server/Commission.h"
#include "finance/server/KeptLedgerTotals.h"
#include "finance/server/LedgerGuard.h"
#include "finance/server/LedgerDays.h"
#include "finance/server/LedgerIndexes.h"
#include "finance/server/ReceiptKeys.h"
#include "finance/server/SummaryIndexes.h"

namespace finance::server {

void registerProcedures(db::ProcRegistry& registry) {
    registerCommissionProcedures(registry);
}

// std::map keeps the steps in version order. createLedgerGuard sits under two versions; it
// replaces its function and trigger, so the second run remakes them with the full column list.
std::map<int, std::function<void(db::Connection&)>> upgradeSteps() {
    // Version 9 brings the commission procedures' tables, the summary report index and the
    // per-tender account indexes, in that order.
    return {{9, [](db::Connection& conn) {
                 upgradeToVersion9Commission(conn);
                 upgradeToVersion9SummaryReports(conn);
                 upgradeToVersion9LedgerIndexes(conn);
             }},
            {10, &upgradeToVersion10StaffIndexes},
            {11, &upgradeToVersion11ReceiptKeys},
            {12, &upgradeToVersion12CustomerCodeIndex},
            {14, [](db::Connection& conn) {
                 upgradeToVersion14LedgerIndexes(conn);
                 // The trigram index and month statistics exist only on PostgreSQL; ANALYZE
                 // afterwards lets the planner use the new statistics at once rather than at the
                 // next automatic analyze.
                 if (conn.dialect() == db::Dialect::Postgres) {
                     createPostgresIndexes(conn);
                     conn.execScript(QStringLiteral("ANALYZE FinSyInfo"));
                 }
             }},
            {15, &createLedgerGuard},
            {18, [](db::Connection& conn) {
                 if (conn.dialect() != db::Dialect::Postgres)
                     return;
                 createMonthStatistics(conn);
                 conn.execScript(QStringLiteral("ANALYZE FinSyInfo"));
             }},
            {kStoreSummaryVersion, &upgradeToStoreSummaryIndex},
            {kAccountMonthsVersion, [](db::Connection& conn) {
                 upgradeToAccountMonths(conn);
                 upgradeToLedgerIndexesWithEveryTender(conn);
             }},
            {db::kWriteGuardVersion, &createLedgerGuard},
            {db::kSearchedStatisticsVersion, [](db::Connection& conn) {
                 if (conn.dialect() != db::Dialect::Postgres)
                     return;
                 createPostgresIndexes(conn);
                 conn.execScript(QStringLiteral("ANALYZE FinSyInfo"));
             }},
            {kLedgerDaysVersion, &upgradeToLedgerDays},
            {kLedgerDaysOfEveryRowVersion, &upgradeToLedgerDaysOfEveryRow},
            {db::kKeptTotalsAtCommitVersion, [](db::Connection& conn) {
                 // Engines other than SQLite remake each trigger-kept totals set in the list's
                 // order; SQLite's stay as they are.
                 if (!conn.isSqlite())
                     for (const db::KeptTotalsTable& kept : KeptLedgerTotals())
                         kept.create(conn);
             }},
            {kLedgerDaysWithOffsetsVersion, [](db::Connection& conn) {
                 // The day totals get their offset column and triggers before the report indexes
                 // are rebuilt with OnthName, the column OffsetMoney reads.
                 upgradeToLedgerDaysWithOffsets(conn);
                 upgradeToLedgerIndexesWithOffsets(conn);
             }}};
}

std::vector<db::VersionedTable> versionedTables() {
    // Turns a list of Latin-1 column names into the QStringList a VersionedTable takes.
    const auto columns = [](std::initializer_list<const char*> names) {
        QStringList list;
        for (const char* name : names)
            list << QString::fromLatin1(name);
        return list;
    };
    // The ledger is listed with an empty column list at its own version; the other two tables list
    // the columns their editors write, at version 13.
    return {
        {QStringLiteral("FinSyInfo"), {}, db::kListRowsVersionedVersion},
        {QStringLiteral("FinInvoiceInOut"),
         columns({"InvoiceCode", "InvoiceDate", "InvoiceType", "InvoiceInout", "Summary", "ClientID", "YewuCode", "UserName",
                  "SumMoneys", "DepartID", "InputMan", "Notes"}),
         13},
        {QStringLiteral("qtsk"),
         columns({"InOutType", "InOutDate", "SKtite", "SkNote", "SKMoneys", "DikouMoneys", "SjbxMoneys", "Danjutype",
                  "SKtype", "DepartID", "ClientID", "SellMan", "ZDMan", "Note"}),
         13},
    };
}

} // namespace finance::server
