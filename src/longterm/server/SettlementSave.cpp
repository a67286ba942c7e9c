#include "longterm/server/LongTermServer.h"

namespace longterm::server {

void registerSettlementProcedures(db::ProcRegistry&) {}

} // namespace longterm::server
