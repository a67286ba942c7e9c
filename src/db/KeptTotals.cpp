#include "db/KeptTotals.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace db {

namespace {

QStringList columnsOf(const KeptTotals& kept) {
    QStringList columns = kept.keys + kept.sums;
    for (const KeptTotals::Extreme& e : kept.extremes)
        columns << e.column;
    return columns;
}

// Adds what the row adds (or, with sign "-", takes it away) to the totals. A removed row leaves
// the first and last values as they are: removedRowStatement finds them again.
QString addRowStatement(const KeptTotals& kept, const QString& row, const QString& sign) {
    QStringList added;
    for (const QString& s : kept.sums)
        added << QStringLiteral("%1 = %2.%1 + excluded.%1").arg(s, kept.totals);
    if (sign.isEmpty()) {
        for (const KeptTotals::Extreme& e : kept.extremes)
            added << QStringLiteral("%1 = CASE WHEN excluded.%1 IS NOT NULL AND (%2.%1 IS NULL OR excluded.%1 %3 %2.%1) "
                                    "THEN excluded.%1 ELSE %2.%1 END")
                         .arg(e.column, kept.totals, e.last ? QStringLiteral(">") : QStringLiteral("<"));
    }
    return QStringLiteral("INSERT INTO %1 (%2) ").arg(kept.totals, columnsOf(kept).join(QStringLiteral(", ")))
         + kept.rows(row, sign)
         + QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2").arg((kept.conflict.isEmpty() ? kept.keys : kept.conflict).join(QStringLiteral(", ")),
                                                                    added.join(QStringLiteral(", ")));
}

// After a row is taken away: the first and last values of its totals row found again from the
// source, when the row held one of them and `changedRow` (NEW of an update, or empty) does not
// bring the same key and values back (a change of its amounts only). Empty without kept first and
// last values. `rows` gives one row at most. The row's values are named a few times only: SQLite
// compiles a trigger's statements into every statement that fires it, so their length is paid on
// each save.
QString removedRowStatement(const KeptTotals& kept, const QString& row, const QString& changedRow) {
    if (kept.extremes.isEmpty())
        return {};
    const QString rows = kept.rows(row, QStringLiteral("-"));
    QStringList set;
    QStringList held;
    for (const KeptTotals::Extreme& e : kept.extremes) {
        set << QStringLiteral("%1 = %2").arg(e.column, kept.recompute(e, kept.totals));
        held << QStringLiteral("r.%1 = %2.%1").arg(e.column, kept.totals);
    }
    QStringList rowKeys;
    for (const QString& k : kept.keys)
        rowKeys << QStringLiteral("r.") + k;
    // The totals row is found by its whole key, compared with the row's as one value.
    QString statement = QStringLiteral("UPDATE %1 SET %2 WHERE (%3) = (SELECT %4 FROM (%5) r) "
                                       "AND EXISTS (SELECT 1 FROM (%5) r WHERE %6)")
                            .arg(kept.totals, set.join(QStringLiteral(", ")), kept.keys.join(QStringLiteral(", ")),
                                 rowKeys.join(QStringLiteral(", ")), rows, held.join(QStringLiteral(" OR ")));
    if (changedRow.isEmpty())
        return statement;
    QStringList same;
    for (const QString& c : kept.keys + columnsOf(kept).mid(kept.keys.size() + kept.sums.size()))
        same << QStringLiteral("o.%1 = n.%1").arg(c);
    return statement + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM (%1) o, (%2) n WHERE %3)")
                           .arg(rows, kept.rows(changedRow, {}), same.join(QStringLiteral(" AND ")));
}

// Everything that takes the row away: the subtraction, then the first and last values.
QString removeRowStatements(const KeptTotals& kept, const QString& row, const QString& changedRow = {}) {
    QString statements = addRowStatement(kept, row, QStringLiteral("-"));
    const QString again = removedRowStatement(kept, row, changedRow);
    if (!again.isEmpty())
        statements += QStringLiteral("; ") + again;
    return statements;
}

// The row's values whose change moves the totals (`row`: NEW or OLD).
QStringList changing(const KeptTotals& kept, const QString& row) {
    QStringList values;
    if (kept.changes.isEmpty()) {
        for (const QString& c : kept.moving)
            values << row + QLatin1Char('.') + c;
        return values;
    }
    for (const QString& c : kept.changes)
        values << c.arg(row);
    return values;
}

QString sqliteTrigger(const KeptTotals& kept, const char* event) {
    return kept.triggerName + QLatin1Char('_') + QLatin1String(event);
}

QString postgresUpdateTrigger(const KeptTotals& kept) {
    return kept.triggerName + QStringLiteral("_update");
}

void createSqliteTriggers(Connection& conn, const KeptTotals& kept) {
    const QStringList before = changing(kept, QStringLiteral("OLD"));
    const QStringList after = changing(kept, QStringLiteral("NEW"));
    QStringList changed;
    for (int i = 0; i < before.size(); ++i)
        changed << QStringLiteral("%1 IS NOT %2").arg(before[i], after[i]);
    const QString add = addRowStatement(kept, QStringLiteral("NEW"), {});
    const QString remove = removeRowStatements(kept, QStringLiteral("OLD"));
    const QString change = removeRowStatements(kept, QStringLiteral("OLD"), QStringLiteral("NEW"));
    conn.execScript(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW BEGIN %3; END")
                        .arg(sqliteTrigger(kept, "Insert"), kept.source, add));
    conn.execScript(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5; %6; END")
                        .arg(sqliteTrigger(kept, "Update"), kept.moving.join(QStringLiteral(", ")), kept.source,
                             changed.join(QStringLiteral(" OR ")), change, add));
    conn.execScript(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN %3; END")
                        .arg(sqliteTrigger(kept, "Delete"), kept.source, remove));
}

// PostgreSQL: the changes of a transaction wait in a table of their own (one per kept table, in
// the schema kept_pending, which the workstations' login cannot reach) as its rows are written,
// and are added to the totals at the commit by one function for every kept table, each table in one
// statement with its keys in order. Two committing transactions then take the totals' rows in one
// order, table by table and key by key, and never wait for each other in a circle (a store move
// takes its old store's row and its new one; another, crossed, takes them the other way round).
const QString kPendingSchema = QStringLiteral("kept_pending");
const QString kApplyFunction = QStringLiteral("dorvane_apply_kept_totals");
const QString kRegistry = QStringLiteral("kept_pending.kept_totals");
// Transaction-local: some changes are waiting.
const QString kPendingSetting = QStringLiteral("dorvane.kept_pending");

QString pendingTable(const KeptTotals& kept) {
    return kPendingSchema + QLatin1Char('.') + kept.totals;
}

QString applyTrigger(const QString& source) {
    return QStringLiteral("trg_%1_kept_apply").arg(source);
}

// What the commit does for one kept table: the waiting changes taken out and added to the totals
// grouped by key, in key order; with first and last values, those a taken-away row held are
// found again from the source.
QString applyStatements(const KeptTotals& kept) {
    const QString pending = pendingTable(kept);
    const QString keys = kept.keys.join(QStringLiteral(", "));
    QStringList values = kept.keys;
    for (const QString& s : kept.sums)
        values << QStringLiteral("SUM(%1)").arg(s);
    for (const KeptTotals::Extreme& e : kept.extremes)
        values << QStringLiteral("%1(%2) FILTER (WHERE NOT Removed)").arg(e.last ? QStringLiteral("MAX") : QStringLiteral("MIN"), e.column);
    QStringList added;
    for (const QString& s : kept.sums)
        added << QStringLiteral("%1 = %2.%1 + excluded.%1").arg(s, kept.totals);
    for (const KeptTotals::Extreme& e : kept.extremes)
        added << QStringLiteral("%1 = CASE WHEN excluded.%1 IS NOT NULL AND (%2.%1 IS NULL OR excluded.%1 %3 %2.%1) "
                                "THEN excluded.%1 ELSE %2.%1 END")
                     .arg(e.column, kept.totals, e.last ? QStringLiteral(">") : QStringLiteral("<"));
    const QString upsert = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 GROUP BY %5 ORDER BY %5 "
                                          "ON CONFLICT (%6) DO UPDATE SET %7")
                               .arg(kept.totals, columnsOf(kept).join(QStringLiteral(", ")),
                                    values.join(QStringLiteral(", ")), QStringLiteral("%1"), keys,
                                    (kept.conflict.isEmpty() ? kept.keys : kept.conflict).join(QStringLiteral(", ")),
                                    added.join(QStringLiteral(", ")));
    if (kept.extremes.isEmpty())
        return QStringLiteral("WITH d AS (DELETE FROM %1 RETURNING *) ").arg(pending) + upsert.arg(QStringLiteral("d")) + u';';
    QStringList set, sameKey, held;
    for (const KeptTotals::Extreme& e : kept.extremes) {
        set << QStringLiteral("%1 = %2").arg(e.column, kept.recompute(e, kept.totals));
        held << QStringLiteral("p.%1 = %2.%1").arg(e.column, kept.totals);
    }
    // The totals rows are found from the waiting removals (a row joined by several is updated once,
    // and the new values read no waiting row). Keys that make the primary key are never NULL:
    // compared by =, the rows are found along it (IS NOT DISTINCT FROM would read the whole table at
    // every commit); a key that may be NULL (a unique key on expressions) is compared as one.
    const bool nullableKeys = !kept.conflict.isEmpty();
    for (const QString& k : kept.keys)
        sameKey << (nullableKeys ? QStringLiteral("p.%1 IS NOT DISTINCT FROM %2.%1") : QStringLiteral("p.%1 = %2.%1"))
                       .arg(k, kept.totals);
    return upsert.arg(pending) + u';'
         + QStringLiteral(" UPDATE %1 SET %2 FROM %3 p WHERE p.Removed AND %4 AND (%5);")
               .arg(kept.totals, set.join(QStringLiteral(", ")), pending, sameKey.join(QStringLiteral(" AND ")),
                    held.join(QStringLiteral(" OR ")))
         + QStringLiteral(" DELETE FROM %1;").arg(pending);
}

// The commit's function anew, from every kept table registered: a table kept from another's totals
// after that one, else by name.
void createApplyFunction(Connection& conn) {
    struct Entry {
        QString totals, source, statements;
    };
    QList<Entry> entries;
    {
        QSqlQuery q(conn.database());
        if (!q.exec(QStringLiteral("SELECT TotalsTable, SourceTable, Statements FROM %1").arg(kRegistry)))
            throwEngineError(QStringLiteral("kept totals"), q.lastError());
        while (q.next())
            entries.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    }
    const auto depth = [&entries](const Entry& e) {
        int d = 0;
        QString source = e.source;
        for (bool found = true; found && d <= entries.size();) {
            found = false;
            for (const Entry& other : entries)
                if (other.totals.compare(source, Qt::CaseInsensitive) == 0) {
                    ++d;
                    source = other.source;
                    found = true;
                    break;
                }
        }
        return d;
    };
    std::sort(entries.begin(), entries.end(), [&depth](const Entry& a, const Entry& b) {
        const int da = depth(a), db = depth(b);
        return da != db ? da < db : a.totals.toLower() < b.totals.toLower();
    });
    QString body;
    for (const Entry& e : entries)
        body += e.statements + u' ';
    conn.execScript(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                                   "SECURITY DEFINER SET search_path = public AS $$ BEGIN "
                                   "IF current_setting('%2', true) IS DISTINCT FROM 'on' THEN RETURN NULL; END IF; ")
                        .arg(kApplyFunction, kPendingSetting)
                    + body
                    + QStringLiteral("PERFORM set_config('%1', 'off', true); RETURN NULL; END $$").arg(kPendingSetting));
}

// The commit's one call for the source's rows (the function returns at once when nothing waits),
// queued by every row written that may move a kept table: each insert and delete, and each update
// of a column some kept table's update trigger names. An update of other columns only (a row's
// version, a print or approval date) queues no call, which a batch over ten thousand rows would
// otherwise pay at its commits. Where any row trigger after an update names no columns, every
// update queues one.
void createApplyTrigger(Connection& conn, const QString& source) {
    const QString name = applyTrigger(source);
    conn.execScript(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, source));
    // The row triggers of the source after an update, but the commit's own call.
    const QString afterUpdate = QStringLiteral(
        "t.tgrelid = CAST(? AS regclass) AND NOT t.tgisinternal AND (t.tgtype & 1) = 1 AND (t.tgtype & 2) = 0 "
        "AND (t.tgtype & 16) = 16 AND t.tgname <> LOWER(?)");
    const QVariantList values{source, name};
    const bool everyUpdate =
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_trigger t WHERE %1 AND t.tgattr = ''").arg(afterUpdate), values)
            .toInt()
        > 0;
    QStringList columns;
    if (!everyUpdate) {
        Query q(conn, QStringLiteral("SELECT DISTINCT a.attname FROM pg_trigger t "
                                     "CROSS JOIN LATERAL unnest(CAST(t.tgattr AS int2[])) AS k(n) "
                                     "JOIN pg_attribute a ON a.attrelid = t.tgrelid AND a.attnum = k.n "
                                     "WHERE %1 ORDER BY a.attname")
                          .arg(afterUpdate));
        q.bindAll(values).exec();
        while (q.next())
            columns << q.text(0);
    }
    const QString update = columns.isEmpty() ? QStringLiteral("UPDATE")
                                             : QStringLiteral("UPDATE OF ") + columns.join(QStringLiteral(", "));
    conn.execScript(QStringLiteral("CREATE CONSTRAINT TRIGGER %1 AFTER INSERT OR DELETE OR %2 ON %3 "
                                   "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION %4()")
                        .arg(name, update, source, kApplyFunction));
}

void createPostgresTriggers(Connection& conn, const KeptTotals& kept) {
    const QString pending = pendingTable(kept);
    conn.execScript(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + kPendingSchema);
    conn.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (TotalsTable TEXT PRIMARY KEY, SourceTable TEXT NOT NULL, "
                                   "Statements TEXT NOT NULL)")
                        .arg(kRegistry));
    // Empty outside a transaction: made anew with the totals' columns as they are now.
    conn.execScript(QStringLiteral("DROP TABLE IF EXISTS ") + pending);
    conn.execScript(QStringLiteral("CREATE UNLOGGED TABLE %1 AS SELECT %2 FROM %3 WITH NO DATA")
                        .arg(pending, columnsOf(kept).join(QStringLiteral(", ")), kept.totals));
    conn.execScript(QStringLiteral("ALTER TABLE %1 ADD COLUMN Removed BOOLEAN NOT NULL DEFAULT FALSE").arg(pending));
    {
        QSqlQuery q(conn.database());
        q.prepare(QStringLiteral("INSERT INTO %1 (TotalsTable, SourceTable, Statements) VALUES (?, ?, ?) "
                                 "ON CONFLICT (TotalsTable) DO UPDATE SET SourceTable = excluded.SourceTable, "
                                 "Statements = excluded.Statements")
                      .arg(kRegistry));
        q.addBindValue(kept.totals);
        q.addBindValue(kept.source);
        q.addBindValue(applyStatements(kept));
        if (!q.exec())
            throwEngineError(QStringLiteral("kept totals"), q.lastError());
    }
    createApplyFunction(conn);
    const QString columns = columnsOf(kept).join(QStringLiteral(", "));
    // Runs with its owner's rights (the tables' owner that created it), so the workstations'
    // login writes the totals only through the source table (docs/database/logins.md).
    conn.execScript(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                                   "SECURITY DEFINER SET search_path = public AS $$ "
                                   "BEGIN IF TG_OP <> 'INSERT' THEN INSERT INTO %2 (%3, Removed) SELECT r.*, TRUE FROM (")
                        .arg(kept.function, pending, columns)
                    + kept.rows(QStringLiteral("OLD"), QStringLiteral("-"))
                    + QStringLiteral(") r; END IF; IF TG_OP <> 'DELETE' THEN INSERT INTO %1 (%2) ").arg(pending, columns)
                    + kept.rows(QStringLiteral("NEW"), {})
                    + QStringLiteral("; END IF; PERFORM set_config('%1', 'on', true); RETURN NULL; END $$").arg(kPendingSetting));
    conn.execScript(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %3()")
                        .arg(kept.triggerName, kept.source, kept.function));
    const QStringList before = changing(kept, QStringLiteral("OLD"));
    const QStringList after = changing(kept, QStringLiteral("NEW"));
    conn.execScript(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 "
                                   "FOR EACH ROW WHEN ((%4) IS DISTINCT FROM (%5)) EXECUTE FUNCTION %6()")
                        .arg(postgresUpdateTrigger(kept), kept.moving.join(QStringLiteral(", ")), kept.source,
                             before.join(QStringLiteral(", ")), after.join(QStringLiteral(", ")), kept.function));
    createApplyTrigger(conn, kept.source);
}

} // namespace

namespace {

void dropRowTriggers(Connection& conn, const KeptTotals& kept) {
    if (conn.isSqlite()) {
        for (const char* event : {"Insert", "Update", "Delete"})
            conn.execScript(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(sqliteTrigger(kept, event)));
        return;
    }
    for (const QString& name : {kept.triggerName, postgresUpdateTrigger(kept)})
        conn.execScript(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, kept.source));
}

} // namespace

void dropKeptTotalsTriggers(Connection& conn, const KeptTotals& kept) {
    dropRowTriggers(conn, kept);
    // The commit's call goes with them: a bulk load would otherwise leave one call per row it
    // writes waiting for its commit. Every kept table of the source puts it back.
    if (!conn.isSqlite())
        conn.execScript(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(applyTrigger(kept.source), kept.source));
}

void refitKeptTotalsCommitCalls(Connection& conn) {
    if (conn.isSqlite())
        return;
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                   "WHERE n.nspname = ? AND c.relname = 'kept_totals'"),
                    {kPendingSchema})
            .toInt()
        == 0)
        return;
    QStringList sources;
    {
        Query q(conn, QStringLiteral("SELECT DISTINCT SourceTable FROM %1 ORDER BY SourceTable").arg(kRegistry));
        q.exec();
        while (q.next())
            sources << q.text(0);
    }
    for (const QString& source : sources)
        createApplyTrigger(conn, source);
}

void createKeptTotalsTriggers(Connection& conn, const KeptTotals& kept) {
    dropRowTriggers(conn, kept);
    if (conn.isSqlite())
        createSqliteTriggers(conn, kept);
    else
        createPostgresTriggers(conn, kept);
}

namespace {
thread_local bool wholeTableRefill = false;
}

WholeTableRefill::WholeTableRefill() : outer_(!wholeTableRefill) {
    wholeTableRefill = true;
}

WholeTableRefill::~WholeTableRefill() {
    if (outer_)
        wholeTableRefill = false;
}

bool WholeTableRefill::active() {
    return wholeTableRefill;
}

void fillKeptTotals(Connection& conn, const KeptTotals& kept, const QString& select) {
    const bool whole = WholeTableRefill::active() && !conn.isSqlite();
    conn.execScript((whole ? QStringLiteral("TRUNCATE ") : QStringLiteral("DELETE FROM ")) + kept.totals);
    conn.execScript(QStringLiteral("INSERT INTO %1 (%2) ").arg(kept.totals, columnsOf(kept).join(QStringLiteral(", ")))
                    + select);
    if (whole)
        conn.execScript(QStringLiteral("ANALYZE ") + kept.totals);
}

void fillKeptTotalsFromRows(Connection& conn, const KeptTotals& kept, const QStringList& values, const QString& from,
                            const QString& where) {
    const qsizetype keys = kept.keys.size();
    QStringList sums;
    for (const QString& value : values.mid(keys))
        sums << QStringLiteral("SUM(%1)").arg(value);
    const QString key = values.mid(0, keys).join(QStringLiteral(", "));
    fillKeptTotals(conn, kept,
                   QStringLiteral("SELECT %1, %2 FROM %3%4 GROUP BY %1")
                       .arg(key, sums.join(QStringLiteral(", ")), from,
                            where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
}

} // namespace db
