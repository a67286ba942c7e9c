#pragma once

namespace db {
class ProcRegistry;
}

namespace reports::server {

// The report procedures the client calls by position.
void registerProcedures(db::ProcRegistry& registry);

} // namespace reports::server
