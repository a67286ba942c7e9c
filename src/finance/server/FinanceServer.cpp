#include "finance/server/FinanceServer.h"

#include "finance/server/Commission.h"

namespace finance::server {

void registerProcedures(db::ProcRegistry& registry) {
    registerCommissionProcedures(registry);
}

std::map<int, std::function<void(db::Connection&)>> upgradeSteps() {
    return {{9, &upgradeToVersion9Commission}};
}

} // namespace finance::server
