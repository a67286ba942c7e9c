#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace core {

// What a list column holds, for display formats, totals, filters and quick locate.
enum class FieldKind { Unknown, Text, Integer, Float, Money, Date, DateTime, Blob };

// The kind a column is declared with in the database, looked up by its name in any table
// (letter case ignored). Unknown when no table declares it, or tables declare it differently.
FieldKind schemaFieldKind(db::Connection& conn, const QString& column);
// The same on the program's connection; Unknown while none is open.
FieldKind schemaFieldKind(const QString& column);

// The longest number a column of this name commonly holds, as the operator reads it: an identity,
// engine or chassis number (18 characters), a phone, a document or customer number. Empty for a
// column of any other name. Lists and forms size their fields by it.
QString LongestNumberText(const QString& column);

// The kind a database driver reports for a result column (QMetaType id).
FieldKind kindFromMetaType(int metaTypeId);

inline bool isNumericKind(FieldKind k) {
    return k == FieldKind::Integer || k == FieldKind::Float || k == FieldKind::Money;
}
inline bool isDateKind(FieldKind k) {
    return k == FieldKind::Date || k == FieldKind::DateTime;
}

} // namespace core
