/*
 * Answers whether an operator may use a right. ADMIN, in any letter case, always may; an empty id
 * never may; any other operator needs a UserPower row joined to an existing operator.
 */
#include "core/server/OperatorRights.h"

#include "db/Connection.h"

namespace core::server {

bool operatorHoldsRight(db::Connection& conn, const QString& operatorId, int powerId) {
    const QString id = operatorId.trimmed();
    if (id.isEmpty())
        return false;
    if (id.toUpper() == QStringLiteral("ADMIN"))
        return true;
    QString sql = QStringLiteral("SELECT 1 FROM UserPower p JOIN Z_sys_user u ON u.C_userid = p.UserID "
                                 "WHERE p.UserID = ? AND p.PowerID = ?");
    QVariantList params{id, powerId};
    const db::Connection::Login& login = conn.login();
    // When the connection's login is this same operator, his stored pwd must still equal the
    // login's hash, so a password changed since login denies the right.
    if (!login.pwdHash.isEmpty() && login.operatorId.trimmed() == id) {
        sql += QStringLiteral(" AND u.pwd = ?");
        params << login.pwdHash;
    }
    return conn.scalar(sql, params).isValid();
}

} // namespace core::server
