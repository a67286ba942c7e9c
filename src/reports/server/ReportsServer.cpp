#include "reports/server/ReportsServer.h"

#include "reports/server/RankingReports.h"
#include "reports/server/SummaryReports.h"

namespace reports::server {

void registerProcedures(db::ProcRegistry& registry) {
    registerRankingProcedures(registry);
    registerSummaryProcedures(registry);
}

} // namespace reports::server
