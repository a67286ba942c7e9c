#include "reports/server/ReportsServer.h"

#include "reports/server/SummaryReports.h"

namespace reports::server {

void registerProcedures(db::ProcRegistry& registry) {
    registerSummaryProcedures(registry);
}

} // namespace reports::server
