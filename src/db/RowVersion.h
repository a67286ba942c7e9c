#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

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
// Locks the row as lockRow does and reads `columns` of it (the caller's own expressions, never
// input), on PostgreSQL in the same statement. Nothing when there is no such row.
std::optional<QVariantList> lockAndReadRow(Connection& conn, const QString& table, const QString& keyColumn,
                                           const QVariant& key, const QStringList& columns);

// lockAndReadRow for many rows of single-column keys at once, locked in the order of their keys
// (so two workstations locking overlapping sets never wait for each other crosswise): `columns`
// of each row found, by its key as text. A key that names no row is missing from the result.
// `columnValues` are bound to the "?" of `columns`, before the keys.
QHash<QString, QVariantList> lockAndReadRows(Connection& conn, const QString& table, const QString& keyColumn,
                                             const QVariantList& keys, const QStringList& columns,
                                             const QVariantList& columnValues = {});

// PostgreSQL, before a read transaction takes its snapshot: the first transaction (its full id,
// as text) whose writes the read may not see. Every transaction of this database still running
// then, and any begun later, is as late or later; one that finished before the snapshot but
// after that one began is too (never the other way round), so a row it wrote counts as changed.
QString FirstUnseenWriter(Connection& conn);
// PostgreSQL: a column of lockAndReadRows, 1 when the row's last writer (xmin) is the transaction
// `?` (FirstUnseenWriter, bound) or a later one, else 0. A row only locked since keeps its writer.
QString WrittenSinceColumn();

// An existing row as an editor loaded it: where it is (table and key column are the caller's own
// names, never input) and the RowVersion it carried then. A key of several columns names them
// joined by ", " ("ItemID, ValueOrder") with their values as a QVariantList.
struct LoadedRow {
    QString table;
    QString keyColumn;
    QVariant key;
    qint64 version = 0;

    // "A = ? AND B = ?" of the key columns, and their values in that order.
    QString keyCondition() const;
    QVariantList keyValues() const;
};

// What else the stored row must still meet for a save (an edit only of a record not yet
// approved): a condition on its columns with its values, and the refusal when it no longer does
// (NoLongerMet; without one, a row that no longer meets it counts as changed elsewhere).
struct SaveCondition {
    QString sql;
    QVariantList params;
    QString refusal;
};

// The one save of an existing row an editor loaded: writes `assignments` ("A = ?, B = ?" with
// `values`) into the row only while it still carries the version loaded (and meets `condition`),
// and checks that the statement changed that one row. Otherwise nothing is written and the save is
// refused: RowGone when the row was deleted meanwhile, the condition's refusal when it no longer
// meets the condition, ChangedElsewhere when it was changed. A value the editor gives back as it
// showed the stored one (db/UnchangedValues.h) is written as stored; `dayOnly` names the date-time
// columns the editor holds only the day of. Returns the version the row carries after the write,
// for an editor that stays open and saves again.
qint64 updateLoadedRow(Connection& conn, const LoadedRow& row, const QString& assignments, const QVariantList& values,
                       const SaveCondition& condition = {}, const QStringList& dayOnly = {});

// A batch move of the rows whose `keyColumn` holds one of `keys` (the ticked rows of a list):
// `assignments` with `values` written into every one of them, or into none. Refused with RowGone,
// nothing written, when a key names no row (deleted meanwhile) or more than one. Returns the rows
// moved.
int updateEveryRow(Connection& conn, const QString& table, const QString& keyColumn, const QVariantList& keys,
                   const QString& assignments, const QVariantList& values);

} // namespace db
