/*
 * Decides which stores (DepartID) an operator may choose or give. The answer comes from his
 * DataGuanxia rows of Typeflag 0, read by operatorStores, on which every other check here builds.
 * Having no rows means no limit. Each call queries afresh, so a check made while saving sees the
 * rows as they are then. The two storeOutsideText overloads build the refusal text for a store
 * that fails the check.
 */
#include "core/server/StoreScope.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <algorithm>

namespace core::server {

std::optional<QSet<int>> operatorStores(db::Connection& conn, const QString& operatorId) {
    db::Query q(conn, QStringLiteral("SELECT DepartID FROM DataGuanxia WHERE C_code = ? AND Typeflag = 0"));
    // The code is trimmed, so an operator code with padding blanks still finds its rows.
    q.bind(operatorId.trimmed()).exec();
    QSet<int> stores;
    while (q.next())
        stores.insert(q.integer(0));
    // No rows yields nullopt, which callers read as every store, not as none.
    if (stores.isEmpty())
        return std::nullopt;
    return stores;
}

bool mayUseStore(db::Connection& conn, const QString& operatorId, std::optional<int> departId) {
    // A missing store or store 0 counts as no store and passes without touching the database.
    if (!departId || *departId == 0)
        return true;
    const std::optional<QSet<int>> stores = operatorStores(conn, operatorId);
    return !stores || stores->contains(*departId);
}

bool mayKeepOrUseStore(db::Connection& conn, const QString& operatorId, std::optional<int> departId,
                       std::optional<int> storedId) {
    // An unchanged store passes even outside his stores. An operator of stores {1,2} may save a
    // record of store 5 that stays 5, but may not move a record from 3 to 5.
    if (departId && storedId && *departId == *storedId)
        return true;
    return mayUseStore(conn, operatorId, departId);
}

std::optional<int> firstStoreNotGivable(db::Connection& conn, const QString& operatorId, const QVector<int>& given,
                                        const QVector<int>& held) {
    const std::optional<QSet<int>> stores = operatorStores(conn, operatorId);
    if (!stores)
        return std::nullopt;
    for (int id : given)
        if (id != 0 && !stores->contains(id) && !held.contains(id))
            return id;
    return std::nullopt;
}

QVector<QPair<QString, int>> storeChoices(db::Connection& conn, const QString& operatorId, const QVector<int>& kept) {
    const std::optional<QSet<int>> stores = operatorStores(conn, operatorId);
    db::Query q(conn, QStringLiteral("SELECT DepartName, DepartID FROM Department ORDER BY DepartID"));
    q.exec();
    QVector<QPair<QString, int>> out;
    while (q.next()) {
        const int id = static_cast<int>(q.integer(1));
        // All departments are fetched and filtered here. Stores in `kept` are offered even outside
        // his stores, so ticks the record already holds are not lost.
        if (!stores || stores->contains(id) || kept.contains(id))
            out.append({q.text(0).trimmed(), id});
    }
    // A stable sort keeps stores with equal names in the DepartID order of the query.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.first, b.first) < 0;
    });
    return out;
}

QString storeOutsideText(const QString& label, const QString& store) {
    return QStringLiteral("“") + label + QStringLiteral("”不在操作员的门店权限内：") + store;
}

QString storeOutsideText(db::Connection& conn, const QString& label, int departId) {
    const QVariant name = conn.scalar(QStringLiteral("SELECT DepartName FROM Department WHERE DepartID = ?"), {departId});
    // An invalid result or a blank name falls back to the number, e.g. "12".
    const QString shown = name.isValid() && !name.toString().trimmed().isEmpty() ? name.toString().trimmed()
                                                                                 : QString::number(departId);
    return storeOutsideText(label, shown);
}

} // namespace core::server
