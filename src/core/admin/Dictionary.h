#pragma once

#include <QString>
#include <QVector>
#include <optional>

namespace db {
class Connection;
}

// The data dictionary: the numbered lists of SBItem and their values in SBItemValue. A value's
// ValueOrder is its place and its number; numbers are issued once per list and never again.
namespace core::dictionary {

struct List {
    int itemId = 0;
    QString name;
};

struct Value {
    int order = 0;
    QString text;
    qint64 rowVersion = 0;
};

QVector<List> lists(db::Connection& conn);
QVector<Value> values(db::Connection& conn, int itemId);

// Whether the list holds the text already (compared trimmed), other than the value `except`.
bool contains(db::Connection& conn, int itemId, const QString& text, int except = -1);

enum class Outcome { Done, Duplicate, NoSuchList };

struct AddResult {
    Outcome outcome = Outcome::Done;
    int order = 0;
};

// Adds a value as typed, with the next number of the list (largest issued plus one, 1 for a new
// list), checked and numbered inside one transaction. Database errors propagate.
AddResult addValue(db::Connection& conn, int itemId, const QString& text);
// Renames the value as loaded (db::updateLoadedRow: one renamed or deleted since is refused,
// nothing written); a text the list holds already is a Duplicate. Returns the value as stored.
Outcome renameValue(db::Connection& conn, int itemId, Value& value, const QString& text);
// Deletes a value no record uses; refused (core::Refusal, nothing changed) while a column
// registered for the list (core::RecordReferences) holds its number or its text.
void deleteValue(db::Connection& conn, int itemId, int order);

} // namespace core::dictionary
