#pragma once

#include <QPair>
#include <QSet>
#include <QVector>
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

// Whether a save may give a record the store `departId` where it holds `storedId` now (none for a
// new record): a store of the operator's, or the one the record already holds (a record of another
// store saved unchanged keeps its store).
bool mayKeepOrUseStore(db::Connection& conn, const QString& operatorId, std::optional<int> departId,
                       std::optional<int> storedId);

// The first store of `given` (a list of stores ticked for a record) that the operator may not give
// it: one neither his nor among `held`, the stores the record holds already; none when he may give
// them all. The saves ask it as they write, since the list he ticked from was filled earlier.
std::optional<int> firstStoreNotGivable(db::Connection& conn, const QString& operatorId, const QVector<int>& given,
                                        const QVector<int>& held);

// The stores an operator may give a record, as a list of stores to tick offers them: his stores,
// and the stores of `kept` (those the record holds already, so that a save keeps them), each with
// its name (trimmed), sorted by name.
QVector<QPair<QString, int>> storeChoices(db::Connection& conn, const QString& operatorId, const QVector<int>& kept);

// The refusal of a store outside the operator's stores: "“<label>”不在操作员的门店权限内：<store>".
QString storeOutsideText(const QString& label, const QString& store);
// The same, the store named by its name (its number when no store has it).
QString storeOutsideText(db::Connection& conn, const QString& label, int departId);

} // namespace core::server
