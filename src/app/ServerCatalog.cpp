#include "app/ServerCatalog.h"

#include "core/server/CoreServer.h"
#include "customers/server/CustomersServer.h"
#include "finance/server/AccountMonths.h"
#include "finance/server/FinanceServer.h"
#include "finance/server/LedgerGuard.h"
#include "finance/server/LedgerIndexes.h"
#include "db/Connection.h"
#include "db/ProcRegistry.h"
#include "longterm/server/LongTermServer.h"
#include "organisation/server/OrganisationServer.h"
#include "documents/server/DocumentTotals.h"
#include "rental/server/RentalServer.h"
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

// The tables of each subsystem whose rows editors save whole (db/RowVersion.h).
std::vector<db::VersionedTable> versionedTables(const QString& subsystem) {
    if (subsystem == u"rental")
        return {{QStringLiteral("CarRepInfo")}};
    if (subsystem == u"customers")
        return {{QStringLiteral("CustomInfo")}};
    if (subsystem == u"fleet")
        return {{QStringLiteral("CarListInfo")}, {QStringLiteral("CarFuzhuInfo")}};
    if (subsystem == u"organisation")
        return {{QStringLiteral("DepartPeson")}, {QStringLiteral("ClientInfo")}};
    if (subsystem == u"finance")
        return finance::server::versionedTables();
    return {};
}

QStringList existing(const QString& path) {
    return QFile::exists(path) ? QStringList{path} : QStringList{};
}

} // namespace

std::vector<db::SchemaModule> schemaModules() {
    std::vector<db::SchemaModule> modules;
    for (const char* name : kSubsystems) {
        const QString sub = QString::fromLatin1(name);
        db::SchemaModule m;
        m.name = sub;
        m.schemaFiles = existing(QStringLiteral(":/schema/%1/server/schema.sql").arg(sub));
        m.seedFiles = existing(QStringLiteral(":/schema/%1/server/seed.sql").arg(sub));
        if (sub == u"core") {
            m.seed = &core::server::seedCore;
            m.upgrades = core::server::upgradeSteps();
        }
        if (sub == u"customers") {
            m.upgrades = customers::server::upgradeSteps();
            m.postgresSchema = &customers::server::createPostgresStatistics;
        }
        if (sub == u"rental") {
            m.upgrades = rental::server::upgradeSteps();
            // The documents' kept totals, their table and triggers (both engines).
            m.seed = &rental::server::createDocumentTotals;
            m.postgresSchema = &rental::server::createPostgresIndexes;
        }
        if (sub == u"finance") {
            m.upgrades = finance::server::upgradeSteps();
            // The ledger's triggers of the accounts' month totals (both engines).
            m.seed = &finance::server::createAccountMonths;
            m.postgresSchema = [](db::Connection& conn) {
                finance::server::createPostgresIndexes(conn);
                finance::server::createLedgerGuard(conn);
            };
        }
        if (sub == u"reports") {
            m.upgrades = {{9, &reports::server::upgradeToVersion9Reports},
                          {10, &reports::server::upgradeToVersion10Reports},
                          {13, &reports::server::upgradeToVersion13Reports},
                          {16, &reports::server::upgradeToVersion16Reports},
                          {reports::server::kPeriodStatisticsVersion, &reports::server::upgradeToPeriodStatistics}};
            m.postgresSchema = &reports::server::createPeriodStatistics;
        }
        if (sub == u"organisation")
            m.upgrades = organisation::server::upgradeSteps();
        m.versionedTables = versionedTables(sub);
        modules.push_back(std::move(m));
    }
    return modules;
}

void registerServerProcedures() {
    static std::once_flag once;
    std::call_once(once, [] {
        core::server::registerProcedures(db::ProcRegistry::instance());
        organisation::server::registerProcedures(db::ProcRegistry::instance());
        rental::server::registerProcedures(db::ProcRegistry::instance());
        longterm::server::registerProcedures(db::ProcRegistry::instance());
        finance::server::registerProcedures(db::ProcRegistry::instance());
        customers::server::registerProcedures(db::ProcRegistry::instance());
        reports::server::registerProcedures(db::ProcRegistry::instance());
    });
}

void prepareDatabase(db::Connection& conn) {
    db::SchemaRunner(schemaModules()).ensure(conn);
    registerServerProcedures();
}

} // namespace app
