#include "reports/server/ReportsServer.h"

#include "reports/server/RankingReports.h"

namespace reports::server {

void registerProcedures(db::ProcRegistry& registry) {
    registerRankingProcedures(registry);
}

} // namespace reports::server
