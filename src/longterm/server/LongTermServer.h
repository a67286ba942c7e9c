#pragma once

namespace db {
class ProcRegistry;
}

namespace longterm::server {

// The long-term order's stored procedures the client calls by position.
void registerProcedures(db::ProcRegistry& registry);

// Each area registers its own.
void registerSettlementProcedures(db::ProcRegistry& registry); // return and settlement

} // namespace longterm::server
