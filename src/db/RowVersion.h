#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

class Connection;

// The row version of a table whose rows editors load and save whole: RowVersion starts at 0 and
// the database raises it on every UPDATE of the row, whoever writes it (a save, a stage, a receipt,
// a batch action). It is a trigger rather than a rule every writer follows, so no statement can
// forget it. A save then writes the row only while it still carries the version it was loaded
// with (RecordMap's versioned update, or a comparison under the row lock).

// The trigger that raises RowVersion of `table` by one on every update, whatever the statement
// writes into the column (the column must exist), or, with `columns`, on every update that writes
// one of them or the version itself (the columns the table's editors write: a print or
// reconciliation of the row then refuses no editor). Replaces an older one.
void createRowVersionTrigger(Connection& conn, const QString& table, const QStringList& columns = {});
// An older database: the column (0 for every row) when missing, and the trigger.
void addRowVersion(Connection& conn, const QString& table, const QStringList& columns = {});

// Locks the row whose `keyColumn` is `key` for the rest of the caller's transaction without
// writing it (a write would raise its version): PostgreSQL locks the row, SQLite takes the
// database's write lock. False when there is no such row. Table and column are the caller's own
// names, never input.
bool lockRow(Connection& conn, const QString& table, const QString& keyColumn, const QVariant& key);

} // namespace db
