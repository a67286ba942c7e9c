#pragma once

#include <QString>
#include <QVariantList>

namespace db {

class Connection;

// PostgreSQL: keys as one array value, bound to "column = ANY(?)" (the engine takes the array's
// type from the column). Each key is quoted, so that any key is read as written; a null key is
// NULL. A statement that takes its keys so is the same text for any number of keys.
QString keyArray(const QVariantList& keys);

// The condition on a key column for `count` keys: " IN (?, ...)" with a mark each on SQLite,
// " = ANY(?)" on PostgreSQL (the same text for any number of keys); and the values it binds.
QString keysCondition(const Connection& conn, qsizetype count);
QVariantList keysValues(const Connection& conn, const QVariantList& keys);

// PostgreSQL: while it lives, the connection's statements are planned once for any values
// (plan_cache_mode force_generic_plan), for statements whose plan their values do not change (rows
// read by their keys); then as before. Inside a transaction the setting is the transaction's own.
// Nothing on SQLite.
class PlannedOnceForAnyValues {
public:
    explicit PlannedOnceForAnyValues(Connection& conn);
    ~PlannedOnceForAnyValues();
    PlannedOnceForAnyValues(const PlannedOnceForAnyValues&) = delete;
    PlannedOnceForAnyValues& operator=(const PlannedOnceForAnyValues&) = delete;

private:
    Connection& conn_;
    QString previous_;
    bool local_ = false;
};

} // namespace db
