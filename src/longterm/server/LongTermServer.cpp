#include "longterm/server/LongTermServer.h"

namespace longterm::server {

void registerProcedures(db::ProcRegistry& registry) {
    registerSettlementProcedures(registry);
    registerGuakaoProcedures(registry);
    registerGuakaoStageProcedures(registry);
}

} // namespace longterm::server
