#include "db/KeptTotals.h"

#include "db/Connection.h"

namespace db {

namespace {

// Adds what the row adds (or, with sign "-", takes it away) to the totals.
QString addRowStatement(const KeptTotals& kept, const QString& row, const QString& sign) {
    QStringList added;
    for (const QString& s : kept.sums)
        added << QStringLiteral("%1 = %2.%1 + excluded.%1").arg(s, kept.totals);
    return QStringLiteral("INSERT INTO %1 (%2) ").arg(kept.totals, (kept.keys + kept.sums).join(QStringLiteral(", ")))
         + kept.rows(row, sign)
         + QStringLiteral(" ON CONFLICT (%1) DO UPDATE SET %2").arg((kept.conflict.isEmpty() ? kept.keys : kept.conflict).join(QStringLiteral(", ")),
                                                                    added.join(QStringLiteral(", ")));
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
    const QString remove = addRowStatement(kept, QStringLiteral("OLD"), QStringLiteral("-"));
    conn.execScript(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW BEGIN %3; END")
                        .arg(sqliteTrigger(kept, "Insert"), kept.source, add));
    conn.execScript(QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5; %6; END")
                        .arg(sqliteTrigger(kept, "Update"), kept.moving.join(QStringLiteral(", ")), kept.source,
                             changed.join(QStringLiteral(" OR ")), remove, add));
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
                    + addRowStatement(kept, QStringLiteral("OLD"), QStringLiteral("-"))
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
    conn.execScript(QStringLiteral("INSERT INTO %1 (%2) ").arg(kept.totals, (kept.keys + kept.sums).join(QStringLiteral(", ")))
                    + select);
}

} // namespace db
