#include "db/RowVersion.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/KeyArray.h"
#include "db/Query.h"
#include "db/UnchangedValues.h"

#include <algorithm>

namespace db {

void createRowVersionTrigger(Connection& conn, const QString& table, const QStringList& columns) {
    const QString trigger = QStringLiteral("trg_%1_RowVersion").arg(table);
    // Both engines fire an UPDATE OF trigger when the statement's SET names one of the columns.
    // A statement that writes the version itself fires it too, so no write sets the version.
    const QString event = columns.isEmpty()
                              ? QStringLiteral("UPDATE")
                              : QStringLiteral("UPDATE OF ") + (columns + QStringList{QStringLiteral("RowVersion")})
                                                                     .join(QStringLiteral(", "));
    if (conn.isSqlite()) {
        // SQLite cannot change NEW: after the update the row gets its old version + 1, whatever
        // the statement wrote into the column (kept, set back or set ahead). The trigger's own
        // update does not fire it again: recursive triggers are off, as SQLite starts.
        conn.execScript(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(trigger));
        conn.execScript(QStringLiteral("CREATE TRIGGER %1 AFTER %3 ON %2 FOR EACH ROW "
                                       "WHEN NEW.RowVersion IS NOT OLD.RowVersion + 1 BEGIN "
                                       "UPDATE %2 SET RowVersion = OLD.RowVersion + 1 WHERE rowid = NEW.rowid; END")
                            .arg(trigger, table, event));
        return;
    }
    // PostgreSQL sets the version before the row is written, whatever the statement wrote.
    conn.execScript(QStringLiteral("CREATE OR REPLACE FUNCTION dorvane_next_row_version() RETURNS trigger "
                                   "LANGUAGE plpgsql AS $$ BEGIN NEW.rowversion := OLD.rowversion + 1; "
                                   "RETURN NEW; END $$"));
    conn.execScript(QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE %3 ON %2 FOR EACH ROW "
                                   "EXECUTE FUNCTION dorvane_next_row_version()")
                        .arg(trigger.toLower(), table.toLower(), event.toLower()));
}

bool lockRow(Connection& conn, const QString& table, const QString& keyColumn, const QVariant& key) {
    return lockAndReadRow(conn, table, keyColumn, key, {QStringLiteral("1")}).has_value();
}

std::optional<QVariantList> lockAndReadRow(Connection& conn, const QString& table, const QString& keyColumn,
                                           const QVariant& key, const QStringList& columns) {
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns.join(QStringLiteral(", ")), table, keyColumn);
    if (conn.isSqlite()) {
        // A write statement takes the write lock even when it matches no row.
        conn.exec(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE 1 = 0").arg(table, keyColumn));
    } else {
        sql += QStringLiteral(" FOR UPDATE");
    }
    Query q(conn, sql);
    q.bind(key).exec();
    if (!q.next())
        return std::nullopt;
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i)
        values << q.value(i);
    return values;
}

QHash<QString, QVariantList> lockAndReadRows(Connection& conn, const QString& table, const QString& keyColumn,
                                             const QVariantList& keys, const QStringList& columns,
                                             const QVariantList& columnValues) {
    QHash<QString, QVariantList> rows;
    if (keys.isEmpty())
        return rows;
    // SQLite names every key; PostgreSQL takes them as one array, in a statement the same for any
    // keys that is planned once (weighing the documents' forty-odd indexes took longer than the
    // read, for every group of a batch).
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1").arg(keyColumn, columns.join(QStringLiteral(", ")), table)
                + keysCondition(conn, keys.size()) + QStringLiteral(" ORDER BY ") + keyColumn;
    std::optional<PlannedOnceForAnyValues> planned;
    if (conn.isSqlite()) {
        conn.exec(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE 1 = 0").arg(table, keyColumn));
    } else {
        sql += QStringLiteral(" FOR UPDATE");
        planned.emplace(conn);
    }
    Query q(conn, sql);
    q.bindAll(columnValues).bindAll(keysValues(conn, keys)).exec();
    while (q.next()) {
        QVariantList values;
        for (int i = 0; i < columns.size(); ++i)
            values << q.value(i + 1);
        rows.insert(q.value(0).toString(), values);
    }
    return rows;
}

namespace {

// A transaction id of 32 bits (`xid`, an expression) as a full one: placed in the epoch of `newest`
// (a full id no transaction has reached yet), one epoch back where it would lie ahead of it. A
// writer or running transaction is never two billion transactions old: the server freezes rows
// long before.
QString fullTransactionId(const QString& xid, const QString& newest) {
    return QStringLiteral("(%2 - MOD(MOD(%2, 4294967296) - CAST(CAST(%1 AS TEXT) AS BIGINT) + 4294967296, 4294967296))")
        .arg(xid, newest);
}

} // namespace

QString FirstUnseenWriter(Connection& conn) {
    // The next transaction id first: a transaction given its id after it is later still.
    const QString next = conn.scalar(QStringLiteral("SELECT CAST(pg_snapshot_xmax(pg_current_snapshot()) AS TEXT)")).toString();
    // Then every transaction writing in this database: those still running when the snapshot is
    // taken had their id already or get a later one. Sessions of another login whose transactions
    // this one may not see leave the oldest running transaction of the whole server instead.
    const QString nextId = QStringLiteral("CAST(? AS BIGINT)");
    Query q(conn, QStringLiteral("SELECT MIN(%1), COUNT(*) FILTER (WHERE state IS NULL AND backend_type = 'client backend'), "
                                 "CAST(CAST(pg_snapshot_xmin(pg_current_snapshot()) AS TEXT) AS BIGINT) "
                                 "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()")
                      .arg(fullTransactionId(QStringLiteral("backend_xid"), nextId)));
    q.bindAll({next, next}).exec();
    if (!q.next())
        return next;
    if (q.integer(1) > 0)
        return q.text(2);
    return q.value(0).isNull() ? next : QString::number(std::min(q.value(0).toLongLong(), next.toLongLong()));
}

QString WrittenSinceColumn() {
    static const QString sql =
        QStringLiteral("CASE WHEN %1 >= CAST(? AS BIGINT) THEN 1 ELSE 0 END")
            .arg(fullTransactionId(QStringLiteral("xmin"),
                                   // Once per statement, not per row.
                                   QStringLiteral("(SELECT CAST(CAST(pg_snapshot_xmax(pg_current_snapshot()) AS TEXT) AS BIGINT))")));
    return sql;
}

QString LoadedRow::keyCondition() const {
    return keyColumn.split(QStringLiteral(", ")).join(QStringLiteral(" = ? AND ")) + QStringLiteral(" = ?");
}

QVariantList LoadedRow::keyValues() const {
    return key.typeId() == QMetaType::QVariantList ? key.toList() : QVariantList{QVariant(key)};
}

qint64 updateLoadedRow(Connection& conn, const LoadedRow& row, const QString& assignments, const QVariantList& values,
                       const SaveCondition& condition, const QStringList& dayOnly) {
    const QString operation = QStringLiteral("save ") + row.table;
    const QString key = row.keyCondition();
    const QString versionSql = QStringLiteral("SELECT RowVersion FROM %1 WHERE %2").arg(row.table, key);
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND RowVersion = ?").arg(row.table, assignments, key);
    Transaction tx(conn);
    if (conn.isSqlite()) // the write lock before the stored values are read (as lockRow takes it)
        conn.exec(QStringLiteral("UPDATE %1 SET %2 = %2 WHERE 1 = 0")
                      .arg(row.table, row.keyColumn.section(QStringLiteral(", "), 0, 0)));
    QVariantList params = keepUnchangedValues(conn, row, assignments, values, dayOnly) + row.keyValues();
    params << row.version;
    if (!condition.sql.isEmpty()) {
        sql += QStringLiteral(" AND (") + condition.sql + QLatin1Char(')');
        params += condition.params;
    }
    const int changed = conn.exec(sql, params);
    if (changed == 1) {
        const qint64 version = conn.scalar(versionSql, row.keyValues()).toLongLong();
        tx.commit();
        return version;
    }
    if (changed > 1)
        throw Error(operation, QStringLiteral("%1 rows carry the key").arg(changed));
    // Why not: the row is gone, no longer meets the condition (its own refusal says more than a
    // change would), or carries another version.
    const QString met = condition.sql.isEmpty() ? QStringLiteral("1") : QStringLiteral("CASE WHEN ") + condition.sql
                                                                             + QStringLiteral(" THEN 1 ELSE 0 END");
    Query q(conn, QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(met, row.table, key));
    q.bindAll(condition.params).bindAll(row.keyValues()).exec();
    if (!q.next())
        throw RowGone(operation);
    if (q.integer(0) == 0 && !condition.refusal.isEmpty())
        throw NoLongerMet(operation, condition.refusal);
    throw ChangedElsewhere(operation);
}

int updateEveryRow(Connection& conn, const QString& table, const QString& keyColumn, const QVariantList& keys,
                   const QString& assignments, const QVariantList& values) {
    QVariantList distinct;
    for (const QVariant& key : keys)
        if (!distinct.contains(key))
            distinct << key;
    if (distinct.isEmpty())
        return 0;
    Transaction tx(conn);
    const int changed = conn.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 IN (%4)")
                                      .arg(table, assignments, keyColumn,
                                           QStringList(distinct.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                                  values + distinct);
    if (changed != distinct.size())
        throw RowGone(QStringLiteral("move ") + table);
    tx.commit();
    return changed;
}

void addRowVersion(Connection& conn, const QString& table, const QStringList& columns) {
    conn.forgetColumnTypes();
    if (!conn.columnTypes().value(QStringLiteral("rowversion")).contains(table.toLower()))
        conn.execScript(QStringLiteral("ALTER TABLE %1 ADD COLUMN RowVersion INTEGER NOT NULL DEFAULT 0").arg(table));
    conn.forgetColumnTypes();
    createRowVersionTrigger(conn, table, columns);
}

} // namespace db
