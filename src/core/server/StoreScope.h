#pragma once

#include <QSet>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace core::server {

// The stores an operator may choose and act in: his store jurisdiction (DataGuanxia rows of
// Typeflag 0), the same rows his lists are filtered by. No rows: every store (nullopt).
std::optional<QSet<int>> operatorStores(db::Connection& conn, const QString& operatorId);

// Whether the operator may choose the store; a document without a store is no store's.
bool mayUseStore(db::Connection& conn, const QString& operatorId, std::optional<int> departId);

} // namespace core::server
