#include "finance/server/FinanceServer.h"

#include "finance/server/Commission.h"

namespace finance::server {

void registerProcedures(db::ProcRegistry& registry) {
    registerCommissionProcedures(registry);
}

} // namespace finance::server
