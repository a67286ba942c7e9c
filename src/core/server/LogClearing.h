#pragma once

#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace core::server {

// The right that clears rows of the operation log (权限分配: whoever holds it can grant himself
// any right already, so clearing the trail gives him nothing more).
inline constexpr int kClearLogRight = 101030;

// Removes the operation-log rows `ids` (清除 of the rows listed, 删除 of the rows selected) and
// writes, in the same transaction, a row that names the period of the rows removed and their
// count. The operator's own rows are never removed: nobody erases the trail of his own actions.
// Refused (db::Refused) unless the operator holds kClearLogRight when it runs. Returns the count
// removed. On PostgreSQL the rows go through the server function dorvane_clear_log, the only way
// the workstations' login may delete them (docs/database/logins.md).
int clearLog(db::Connection& conn, const QString& operatorId, const QList<qint64>& ids);

// The remark of the row clearLog writes.
QString clearedLogRemark(int count, const QString& first, const QString& last);

// PostgreSQL: the function dorvane_clear_log, owned by the tables' owner (schema version 52).
void createLogClearing(db::Connection& conn);

} // namespace core::server
