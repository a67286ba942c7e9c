#pragma once

namespace db {
class ProcRegistry;
}

namespace finance::server {

// The finance's stored procedures the client calls by position.
void registerProcedures(db::ProcRegistry& registry);

} // namespace finance::server
