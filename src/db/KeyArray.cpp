/*
 * Builds the key condition of a statement that reads rows by a list of keys, and the values it
 * binds. On SQLite each key gets its own mark; on PostgreSQL all keys go into one quoted array
 * literal bound to ANY, so the statement text stays the same for any count.
 * PlannedOnceForAnyValues sets plan_cache_mode for its own lifetime and restores the value it
 * found.
 */
#include "db/KeyArray.h"

#include "db/Connection.h"
#include "db/Error.h"

#include <QStringList>

namespace db {

QString keyArray(const QVariantList& keys) {
    QStringList elements;
    elements.reserve(keys.size());
    for (const QVariant& key : keys) {
        if (key.isNull()) {
            elements << QStringLiteral("NULL");
            continue;
        }
        QString text = key.toString();
        // Backslashes are doubled before quotes are escaped; in the other order the backslash
        // added before each quote would itself be doubled. Example: a"b becomes "a\"b".
        text.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        elements << u'"' + text + u'"';
    }
    return u'{' + elements.join(u',') + u'}';
}

QString keysCondition(const Connection& conn, qsizetype count) {
    if (!conn.isSqlite())
        return QStringLiteral(" = ANY(?)");
    return QStringLiteral(" IN (") + QStringList(count, QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
}

QVariantList keysValues(const Connection& conn, const QVariantList& keys) {
    return conn.isSqlite() ? keys : QVariantList{QVariant(keyArray(keys))};
}

PlannedOnceForAnyValues::PlannedOnceForAnyValues(Connection& conn) : conn_(conn) {
    if (conn.isSqlite())
        return;
    // set_config's last argument makes the setting local, so inside a transaction it ends with
    // that transaction.
    local_ = conn.transactionDepth() > 0;
    // One statement both reads the current value and sets the new one; on SQLite previous_ is
    // never set, so the destructor does nothing.
    previous_ = conn.scalar(QStringLiteral("SELECT current_setting('plan_cache_mode'), "
                                           "set_config('plan_cache_mode', 'force_generic_plan', ?)"),
                            {local_})
                    .toString();
}

PlannedOnceForAnyValues::~PlannedOnceForAnyValues() {
    if (previous_.isEmpty())
        return;
    try {
        conn_.scalar(QStringLiteral("SELECT set_config('plan_cache_mode', ?, ?)"), {previous_, local_});
    } catch (const Error&) {
        // The transaction failed (its end restores the setting) or the connection is lost (a new
        // one starts with the session's settings).
    }
}

} // namespace db
