#include "longterm/server/LongTermServer.h"

namespace longterm::server {

void registerProcedures(db::ProcRegistry& registry) {
    registerSettlementProcedures(registry);
}

} // namespace longterm::server
