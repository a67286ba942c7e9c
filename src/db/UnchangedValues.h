#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace db {

class Connection;
struct LoadedRow;

// An editor shows a stored value the way its field can and reads back what it shows: a text
// without the blanks around it, a time without its seconds, "none" as its own kind of none (NULL,
// an empty text, an id 0, a date before 1901-01-02). A value given back that way is the stored
// value the operator left alone, and the save writes the stored value again, so an unchanged save
// leaves the row exactly as it was.
//
// Returns `values` (bound to `assignments`, "A = ?, B = ?") with each such value replaced by the
// value the row holds at the version loaded. Only plain "Column = ?" assignments are looked at;
// nothing is replaced when the row no longer carries that version (the save is refused then).
// `dayOnly` names the date-time columns the editor holds only the day of: the stored day given
// back at midnight keeps its time. Inside the caller's transaction, which on SQLite holds the
// write lock already; on PostgreSQL the row is locked as it is read.
QVariantList keepUnchangedValues(Connection& conn, const LoadedRow& row, const QString& assignments,
                                 const QVariantList& values, const QStringList& dayOnly = {});

// Whether `given`, bound for a column declared as `declaredType` (as Connection::columnTypes()
// gives it), is the stored value `stored` as an editor gives it back unchanged; `dayOnly` for a
// date-time column the editor holds only the day of.
bool givesBackUnchanged(const QString& declaredType, const QVariant& given, const QVariant& stored,
                        bool dayOnly = false);

} // namespace db
