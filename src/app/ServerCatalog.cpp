/*
 * Builds the database plan for every subsystem and prepares a connection with it. schemaModules
 * walks kSubsystems in order and makes one SchemaModule per name, filling it with the bundled
 * schema and seed files that exist. It also adds any seed hook, upgrade steps and PostgreSQL-only
 * hook the subsystem has, plus the versioned and guarded tables from the two lookup functions.
 * prepareDatabase hands that list to db::SchemaRunner and only then registers the server
 * procedures, which happens once per process. schemaModules builds a fresh list on every call, and
 * core::schemaFieldKind also reads it to learn the column kinds.
 */
#include "app/ServerCatalog.h"

#include "core/server/CoreServer.h"
#include "core/server/LogClearing.h"
#include "customers/server/CustomerBalances.h"
#include "customers/server/CustomersServer.h"
#include "finance/server/KeptLedgerTotals.h"
#include "finance/server/LedgerDays.h"
#include "finance/server/FinanceServer.h"
#include "finance/server/LedgerGuard.h"
#include "finance/server/LedgerIndexes.h"
#include "db/Connection.h"
#include "db/ProcRegistry.h"
#include "longterm/server/LongTermServer.h"
#include "organisation/server/OrganisationServer.h"
#include "documents/totals/KeptDocumentTotals.h"
#include "documents/totals/RoleCounts.h"
#include "rental/server/RentalServer.h"
#include "reports/server/RankingReports.h"
#include "reports/server/ReportsServer.h"
#include "reports/server/SummaryReports.h"

#include <QFile>
#include <mutex>

namespace app {

namespace {

// Subsystems in the order their tables are created; the seeds of all of them run afterwards.
const char* const kSubsystems[] = {
    "core", "rental", "reservations", "finance", "longterm", "fleet", "customers", "organisation", "reports",
};

// Turns a brace list of Latin-1 literals into a QStringList, kept in the given order; the column
// lists below are built with it.
QStringList names(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* name : list)
        out << QString::fromLatin1(name);
    return out;
}

// The schema version whose step gave every other table an editor saves its row version.
constexpr int kEveryEditorVersioned = 27;

// A table an editor saves since kEveryEditorVersioned: its version raised by every update, or
// only by writes of `columns` (a print or a mark of the row refuses no editor).
db::VersionedTable editorTable(const char* table, const QStringList& columns = {}) {
    // Fills the VersionedTable in field order: name, columns, then schema version 27. Tables
    // written elsewhere as a bare `{QStringLiteral("...")}` keep the struct's defaults for the
    // other fields.
    return {QString::fromLatin1(table), columns, kEveryEditorVersioned};
}

// The tables of each subsystem whose rows editors load and save (db/RowVersion.h).
std::vector<db::VersionedTable> versionedTables(const QString& subsystem) {
    // The subsystem is compared with UTF-16 literals. A name with no branch here, such as
    // reservations, longterm or reports, falls through to the empty list at the end.
    if (subsystem == u"core")
        return {editorTable("CanshuInit"), editorTable("CanshuMulu"), editorTable("Diqu"), editorTable("SBItemValue"),
                editorTable("sysinfo"),    editorTable("SysSetInfo"), editorTable("Sysbase"), editorTable("UserSysOk"),
                editorTable("ExcelInsertList")};
    // CarRepInfo is listed by name alone, without the version-27 start that its change table gets.
    if (subsystem == u"rental")
        return {{QStringLiteral("CarRepInfo")}, editorTable("CarRepInfo_Change")};
    // Tscl and dx are column-limited, so only writes of the listed columns raise their version.
    // The other customer tables are raised by every update.
    if (subsystem == u"customers")
        return {{QStringLiteral("CustomInfo")},
                editorTable("CustomInfo_Type"),
                editorTable("CustomInfo_Hmd"),
                editorTable("Tscl", names({"FixCode", "TsDate", "TsMan", "TsTel", "TsNote", "BToushuMan", "ZDMan", "DepartID",
                                           "ChuliMan", "ChuliDate", "ChuliFangan", "ChuliMoney", "ChuliNote"})),
                editorTable("dx", names({"haoma", "nr"}))};
    if (subsystem == u"fleet")
        return {{QStringLiteral("CarListInfo")}, {QStringLiteral("CarFuzhuInfo")}};
    if (subsystem == u"organisation")
        return {{QStringLiteral("DepartPeson")},
                {QStringLiteral("ClientInfo")},
                editorTable("Department"),
                editorTable("TYClient"),
                editorTable("Workplan", names({"InputMan", "PlanDate", "JihuaType", "MailTile", "BeginDate", "EndDate",
                                               "DepartID", "ZherenMan", "Notes", "ResultFlag", "ResultNote",
                                               "SjWanchengDate"})),
                editorTable("WorkKaohe", names({"InputMan", "InoutType", "DanDate", "WorkDayType", "WorkTimeDuan", "C_code",
                                                "DepartID", "BeginDate", "EndDate", "HourAmount", "BuZhuMoneys",
                                                "KouMoneys", "Notes"}))};
    // Finance starts from the subsystem's own list and adds the coupon table at the end.
    if (subsystem == u"finance") {
        auto tables = finance::server::versionedTables();
        tables.push_back(editorTable("CashCouponInfo", names({"DjCode", "FabuDate", "Moneys", "DepartID", "JsrMan", "Notes",
                                                              "BeginDate", "EndDate", "InputMan"})));
        return tables;
    }
    return {};
}

// The tables of each subsystem that only its sanctioned writers change (db/WriteGuard.h; the
// writers are listed in docs/decisions.md "The gate held from outside").
std::vector<db::GuardedTable> guardedTables(const QString& subsystem) {
    // The three print columns are shared by the finance ledger rows and the customer spending rows
    // below.
    const QStringList printMarks{QStringLiteral("PrintNum"), QStringLiteral("PrintMan"), QStringLiteral("PrintDate")};
    if (subsystem == u"rental")
        return {{QStringLiteral("CarRepInfo")}};
    // Reconciliation and print are marks of the lists, each raising the row's version. Made again
    // when the ledger rows got their version (the guard names the table's columns).
    if (subsystem == u"finance")
        return {{QStringLiteral("FinSyInfo"), {}, {},
                 printMarks + QStringList{QStringLiteral("DuizhangMan"), QStringLiteral("DuizhangDate"),
                                          QStringLiteral("RowVersion")},
                 db::kListRowsVersionedVersion}};
    // The customer guard applies only while the condition holds. COALESCE counts NULL as 0, so a
    // row with DanJifen NULL and DanMoneys 5 matches, while one with both NULL or both 0 does not.
    // The condition's %1 is a placeholder, not a table name.
    if (subsystem == u"customers")
        return {{QStringLiteral("CustomInfo"), {QStringLiteral("DanJifen"), QStringLiteral("DanMoneys")},
                 QStringLiteral("COALESCE(%1.DanJifen, 0) <> 0 OR COALESCE(%1.DanMoneys, 0) <> 0")},
                {QStringLiteral("CustomInfo_Xf"), {}, {}, printMarks}};
    // When GuakaoFlag is NULL, its comparison is unknown in SQL. A row with a NULL flag and a NULL
    // GuakaoCode therefore does not match.
    if (subsystem == u"fleet")
        return {{QStringLiteral("CarListInfo"),
                 {QStringLiteral("GuakaoFlag"), QStringLiteral("GuakaoCode"), QStringLiteral("GuakaBeginDate"),
                  QStringLiteral("GuakaEndDate"), QStringLiteral("GuakaoBl"), QStringLiteral("GuakaoFee"),
                  QStringLiteral("GuakaoCxPrice")},
                 QStringLiteral("%1.GuakaoFlag <> 0 OR %1.GuakaoCode IS NOT NULL")}};
    return {};
}

// A subsystem without a bundled file gets an empty list rather than a path to nothing. FieldKinds
// still checks whether each listed file opens.
QStringList existing(const QString& path) {
    return QFile::exists(path) ? QStringList{path} : QStringList{};
}

} // namespace

// The modules come out in kSubsystems order, one per name, including subsystems that have neither
// files nor hooks.
std::vector<db::SchemaModule> schemaModules() {
    std::vector<db::SchemaModule> modules;
    for (const char* name : kSubsystems) {
        const QString sub = QString::fromLatin1(name);
        db::SchemaModule m;
        m.name = sub;
        // The ":/" prefix is a Qt resource path, so the SQL files are looked up among the
        // program's compiled-in resources.
        m.schemaFiles = existing(QStringLiteral(":/schema/%1/server/schema.sql").arg(sub));
        m.seedFiles = existing(QStringLiteral(":/schema/%1/server/seed.sql").arg(sub));
        if (sub == u"core") {
            // The core module uses a function for its seed and also keeps its seed.sql if one
            // exists; the module carries both.
            m.seed = &core::server::seedCore;
            m.upgrades = core::server::upgradeSteps();
            // Clearing the operation log, the one way the workstations' login deletes its rows.
            m.postgresSchema = &core::server::createLogClearing;
        }
        if (sub == u"customers") {
            m.upgrades = customers::server::upgradeSteps();
            // The balances follow the movements (both engines).
            m.seed = &customers::server::createCustomerBalanceTriggers;
            m.postgresSchema = &customers::server::createPostgresStatistics;
        }
        if (sub == u"rental") {
            m.upgrades = rental::server::upgradeSteps();
            // The documents' kept totals, their tables and triggers (both engines).
            m.seed = [](db::Connection& conn) {
                for (const db::KeptTotalsTable& kept : documents::totals::KeptDocumentTotals())
                    kept.create(conn);
            };
            // On PostgreSQL, the rental indexes are created before the documents are adjusted for
            // heap-only updates.
            m.postgresSchema = [](db::Connection& conn) {
                rental::server::createPostgresIndexes(conn);
                rental::server::fitDocumentsForHeapOnlyUpdates(conn);
            };
        }
        if (sub == u"finance") {
            m.upgrades = finance::server::upgradeSteps();
            // The ledger's kept totals: the accounts' month totals and the day totals (both engines).
            m.seed = [](db::Connection& conn) {
                for (const db::KeptTotalsTable& kept : finance::server::KeptLedgerTotals())
                    kept.create(conn);
            };
            m.postgresSchema = [](db::Connection& conn) {
                finance::server::createPostgresIndexes(conn);
                finance::server::createLedgerGuard(conn);
            };
        }
        if (sub == u"reports") {
            // Each pair maps a schema version to the step that brings the reports to it.
            // createRankingIndexes is listed at three versions and also serves as the seed, so new
            // and upgraded databases get the same indexes.
            m.upgrades = {{9, &reports::server::upgradeToVersion9Reports},
                          {10, &reports::server::upgradeToVersion10Reports},
                          {13, &reports::server::upgradeToVersion13Reports},
                          {16, &reports::server::upgradeToVersion16Reports},
                          {reports::server::kPeriodStatisticsVersion, &reports::server::upgradeToPeriodStatistics},
                          {finance::server::kLedgerDaysVersion, &reports::server::upgradeToLedgerDayStatistics},
                          {reports::server::kRankingIndexesVersion, &reports::server::createRankingIndexes},
                          {reports::server::kCarReportsIndexVersion, &reports::server::createRankingIndexes},
                          {reports::server::kSecondSalesmanIndexVersion, &reports::server::createRankingIndexes},
                          {documents::totals::kRoleCountsVersion, &reports::server::upgradeToStaffRecordsIndex}};
            m.postgresSchema = &reports::server::createPeriodStatistics;
            // The rankings' indexes by customer and salesman (SQLite).
            m.seed = &reports::server::createRankingIndexes;
        }
        // Organisation contributes only upgrade steps here; its tables come from its schema file.
        if (sub == u"organisation")
            m.upgrades = organisation::server::upgradeSteps();
        // Both lists are set for every module and are empty for subsystems that have no branch in
        // the lookups.
        m.versionedTables = versionedTables(sub);
        m.guardedTables = guardedTables(sub);
        modules.push_back(std::move(m));
    }
    return modules;
}

// std::call_once makes a second call, including one from a later prepareDatabase, return without
// registering the same procedures again. It also holds when two threads call at once.
void registerServerProcedures() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Every subsystem registers into the single ProcRegistry instance, core first and reports
        // last.
        core::server::registerProcedures(db::ProcRegistry::instance());
        organisation::server::registerProcedures(db::ProcRegistry::instance());
        rental::server::registerProcedures(db::ProcRegistry::instance());
        longterm::server::registerProcedures(db::ProcRegistry::instance());
        finance::server::registerProcedures(db::ProcRegistry::instance());
        customers::server::registerProcedures(db::ProcRegistry::instance());
        reports::server::registerProcedures(db::ProcRegistry::instance());
    });
}

// main passes this function to core::SetDatabasePreparer. The schema is ensured before the
// procedures are registered, so an exception out of ensure skips registration for that call.
void prepareDatabase(db::Connection& conn) {
    db::SchemaRunner(schemaModules()).ensure(conn);
    registerServerProcedures();
}

} // namespace app
