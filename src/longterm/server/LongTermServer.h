#pragma once

#include <QString>

namespace db {
class Connection;
class ProcRegistry;
} // namespace db

namespace longterm::server {

// The long-term order's stored procedures the client calls by position.
void registerProcedures(db::ProcRegistry& registry);

// Each area registers its own.
void registerSettlementProcedures(db::ProcRegistry& registry); // return and settlement
void registerGuakaoProcedures(db::ProcRegistry& registry);      // the affiliation contract's save
void registerGuakaoStageProcedures(db::ProcRegistry& registry); // termination, owner settlement rows

// The rights to save a sealed long-term order and a sealed affiliation contract (封单后修改).
inline constexpr int kChangzuEditSealedRight = 800106;
inline constexpr int kGuakaoEditSealedRight = 800406;

// Whether the operator may save a sealed document: ADMIN, or an operator granted `right`. The
// save procedures ask it under the document's row lock, as the windows ask before they save.
bool MayEditSealed(db::Connection& conn, const QString& operatorId, int right);

} // namespace longterm::server
