#include "reports/server/ReportsServer.h"

namespace reports::server {

void registerProcedures(db::ProcRegistry& /*registry*/) {
}

} // namespace reports::server
