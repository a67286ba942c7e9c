#include "core/server/StoreScope.h"

#include "db/Connection.h"
#include "db/Query.h"

namespace core::server {

std::optional<QSet<int>> operatorStores(db::Connection& conn, const QString& operatorId) {
    db::Query q(conn, QStringLiteral("SELECT DepartID FROM DataGuanxia WHERE C_code = ? AND Typeflag = 0"));
    q.bind(operatorId.trimmed()).exec();
    QSet<int> stores;
    while (q.next())
        stores.insert(q.integer(0));
    if (stores.isEmpty())
        return std::nullopt;
    return stores;
}

bool mayUseStore(db::Connection& conn, const QString& operatorId, std::optional<int> departId) {
    if (!departId || *departId == 0)
        return true;
    const std::optional<QSet<int>> stores = operatorStores(conn, operatorId);
    return !stores || stores->contains(*departId);
}

} // namespace core::server
