#include "db/KeptTotals.h"

#include "db/Connection.h"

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

void createPostgresTriggers(Connection& conn, const KeptTotals& kept) {
    // Runs with its owner's rights (the tables' owner that created it), so the workstations'
    // login writes the totals only through the source table (docs/database/logins.md).
    conn.execScript(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                                   "SECURITY DEFINER SET search_path = public AS $$ "
                                   "BEGIN IF TG_OP <> 'INSERT' THEN ")
                        .arg(kept.function)
                    + removeRowStatements(kept, QStringLiteral("OLD"), QStringLiteral("NEW"))
                    + QStringLiteral("; END IF; IF TG_OP <> 'DELETE' THEN ")
                    + addRowStatement(kept, QStringLiteral("NEW"), {})
                    + QStringLiteral("; END IF; RETURN NULL; END $$"));
    conn.execScript(QStringLiteral("CREATE CONSTRAINT TRIGGER %1 AFTER INSERT OR DELETE ON %2 "
                                   "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION %3()")
                        .arg(kept.triggerName, kept.source, kept.function));
    const QStringList before = changing(kept, QStringLiteral("OLD"));
    const QStringList after = changing(kept, QStringLiteral("NEW"));
    conn.execScript(QStringLiteral("CREATE CONSTRAINT TRIGGER %1 AFTER UPDATE OF %2 ON %3 "
                                   "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN ((%4) IS DISTINCT FROM (%5)) "
                                   "EXECUTE FUNCTION %6()")
                        .arg(postgresUpdateTrigger(kept), kept.moving.join(QStringLiteral(", ")), kept.source,
                             before.join(QStringLiteral(", ")), after.join(QStringLiteral(", ")), kept.function));
}

} // namespace

void dropKeptTotalsTriggers(Connection& conn, const KeptTotals& kept) {
    if (conn.isSqlite()) {
        for (const char* event : {"Insert", "Update", "Delete"})
            conn.execScript(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(sqliteTrigger(kept, event)));
        return;
    }
    for (const QString& name : {kept.triggerName, postgresUpdateTrigger(kept)})
        conn.execScript(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, kept.source));
}

void createKeptTotalsTriggers(Connection& conn, const KeptTotals& kept) {
    dropKeptTotalsTriggers(conn, kept);
    if (conn.isSqlite())
        createSqliteTriggers(conn, kept);
    else
        createPostgresTriggers(conn, kept);
}

void fillKeptTotals(Connection& conn, const KeptTotals& kept, const QString& select) {
    conn.execScript(QStringLiteral("DELETE FROM ") + kept.totals);
    conn.execScript(QStringLiteral("INSERT INTO %1 (%2) ").arg(kept.totals, columnsOf(kept).join(QStringLiteral(", ")))
                    + select);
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
