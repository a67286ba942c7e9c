#include "finance/server/FinanceServer.h"

namespace finance::server {

void registerProcedures(db::ProcRegistry& /*registry*/) {
}

} // namespace finance::server
