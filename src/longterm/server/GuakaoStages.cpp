#include "longterm/server/LongTermServer.h"

namespace longterm::server {

void registerGuakaoStageProcedures(db::ProcRegistry&) {}

} // namespace longterm::server
