#include "longterm/server/LongTermServer.h"

namespace longterm::server {

void registerGuakaoProcedures(db::ProcRegistry&) {}

} // namespace longterm::server
