#pragma once

namespace db {
class ProcRegistry;
}

namespace longterm::server {

// The long-term order's stored procedures the client calls by position.
void registerProcedures(db::ProcRegistry& registry);

// Each area registers its own.
void registerSettlementProcedures(db::ProcRegistry& registry); // return and settlement
void registerGuakaoProcedures(db::ProcRegistry& registry);      // the affiliation contract's save
void registerGuakaoStageProcedures(db::ProcRegistry& registry); // termination, owner settlement rows

} // namespace longterm::server
