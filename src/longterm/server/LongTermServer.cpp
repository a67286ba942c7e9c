/*
 * Registers each area's procedures and decides whether an operator may save a sealed document.
 */
#include "longterm/server/LongTermServer.h"

#include "db/Connection.h"

namespace longterm::server {

void registerProcedures(db::ProcRegistry& registry) {
    registerSettlementProcedures(registry);
    registerGuakaoProcedures(registry);
    registerGuakaoStageProcedures(registry);
}

} // namespace longterm::server

namespace longterm::server {

bool MayEditSealed(db::Connection& conn, const QString& operatorId, int right) {
    // ADMIN passes in any letter case or padding; anyone else needs a UserPower row granting the
    // right.
    if (operatorId.trimmed().toUpper() == QStringLiteral("ADMIN"))
        return true;
    return conn.scalar(QStringLiteral("SELECT 1 FROM UserPower WHERE UserID = ? AND PowerID = ?"),
                       {operatorId.trimmed(), right})
        .isValid();
}

} // namespace longterm::server
