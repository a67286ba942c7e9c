/*
 * Creates triggers that refuse writes to a guarded table unless the writer's mark is set, and
 * gives a sanctioned writer that mark for the lifetime of an object. createWriteGuard chooses by
 * engine. On SQLite, three row triggers per table have a WHEN clause that calls the connection's
 * registered function. On PostgreSQL, one shared plpgsql function checks a transaction setting and
 * is called from a statement trigger and, for column-guarded tables, from row triggers on insert
 * and delete. Each run drops or replaces the triggers of the same names.
 */
#include "db/WriteGuard.h"

#include "db/Connection.h"

namespace db {

namespace {

QString refusal(const QString& table) {
    return QStringLiteral("%1 只能由程序的写入闸门写入，此写入未经闸门！").arg(table);
}

// Every column of the table but the free ones.
QStringList guardedColumns(Connection& conn, const GuardedTable& g) {
    QStringList columns;
    // The cached types are forgotten first, so a column added since the last read is included.
    conn.forgetColumnTypes();
    const auto& types = conn.columnTypes();
    // Takes every column whose table set holds the guarded table, minus the free ones, sorted by
    // name.
    for (auto c = types.begin(); c != types.end(); ++c)
        if (c.value().contains(g.table.toLower()) && !g.freeColumns.contains(c.key(), Qt::CaseInsensitive))
            columns << c.key();
    columns.sort();
    return columns;
}

// The update event of the guard: every update, or one that names a guarded column.
QString updateEvent(Connection& conn, const GuardedTable& g) {
    // A column-guarded table fires on updates of its named columns only; a whole table without
    // free columns fires on every update.
    if (!g.columns.isEmpty())
        return QStringLiteral("UPDATE OF ") + g.columns.join(QStringLiteral(", "));
    if (g.freeColumns.isEmpty())
        return QStringLiteral("UPDATE");
    return QStringLiteral("UPDATE OF ") + guardedColumns(conn, g).join(QStringLiteral(", "));
}

void createSqliteGuard(Connection& conn, const GuardedTable& g) {
    const QString unmarked = QStringLiteral("NOT %1()").arg(QLatin1String(kSanctionedFunction));
    const bool whole = g.columns.isEmpty();
    // For a column-guarded table, an insert or delete is refused only when the row holds a value:
    // a holds of "%1.X <> 0" reads "NEW.X <> 0" for insert and "OLD.X <> 0" for delete.
    const struct {
        const char* name;
        QString event;
        QString when;
    } triggers[] = {
        {"Insert", QStringLiteral("INSERT"), whole ? unmarked : QStringLiteral("(%1) AND %2").arg(g.holds.arg(u"NEW"), unmarked)},
        {"Update", updateEvent(conn, g), unmarked},
        {"Delete", QStringLiteral("DELETE"), whole ? unmarked : QStringLiteral("(%1) AND %2").arg(g.holds.arg(u"OLD"), unmarked)},
    };
    for (const auto& t : triggers) {
        // Names such as trg_<table>_GuardInsert, so a rerun drops exactly the earlier trigger
        // before creating it again.
        const QString name = QStringLiteral("trg_%1_Guard%2").arg(g.table, QLatin1String(t.name));
        conn.execScript(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
        conn.execScript(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW WHEN %4 BEGIN "
                                       "SELECT RAISE(ABORT, '%5'); END")
                            .arg(name, t.event, g.table, t.when, refusal(g.table)));
    }
}

void createPostgresGuard(Connection& conn, const GuardedTable& g) {
    // One function serves every guarded table and is replaced on each call; with true as its
    // second argument, current_setting gives NULL for an unset setting, which is distinct from
    // 'on' and so refuses.
    conn.execScript(QStringLiteral(
        "CREATE OR REPLACE FUNCTION dorvane_refuse_unsanctioned() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF current_setting('dorvane.sanctioned', true) IS DISTINCT FROM 'on' THEN "
        "RAISE EXCEPTION '% 只能由程序的写入闸门写入，此写入未经闸门！', TG_TABLE_NAME; END IF; "
        "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$"));
    // Unquoted PostgreSQL names fold to lower case, so the table and trigger names use the
    // lower-cased form.
    const QString table = g.table.toLower();
    const QString function = QStringLiteral("EXECUTE FUNCTION dorvane_refuse_unsanctioned()");
    // Once per statement where the statement says enough: a bulk load pays one check.
    if (g.columns.isEmpty()) {
        // The one statement trigger also covers TRUNCATE, which row triggers do not see.
        conn.execScript(QStringLiteral("CREATE OR REPLACE TRIGGER trg_%1_guard BEFORE INSERT OR DELETE OR TRUNCATE OR %2 "
                                       "ON %1 FOR EACH STATEMENT %3")
                            .arg(table, updateEvent(conn, g), function));
        return;
    }
    // Here the statement trigger fires only for updates that name a guarded column.
    conn.execScript(QStringLiteral("CREATE OR REPLACE TRIGGER trg_%1_guard BEFORE %2 ON %1 FOR EACH STATEMENT %3")
                        .arg(table, updateEvent(conn, g), function));
    // An insert or delete is refused by the row it writes: the condition runs in the executor and
    // calls the function only to refuse.
    const QString unmarked = QStringLiteral("current_setting('dorvane.sanctioned', true) IS DISTINCT FROM 'on'");
    // Creates trg_<table>_guard_insert and trg_<table>_guard_delete, with the holds condition read
    // on NEW and OLD respectively.
    for (const auto& [event, row] : {std::pair{QStringLiteral("insert"), QStringLiteral("NEW")},
                                     std::pair{QStringLiteral("delete"), QStringLiteral("OLD")}})
        conn.execScript(QStringLiteral("CREATE OR REPLACE TRIGGER trg_%1_guard_%2 BEFORE %2 ON %1 FOR EACH ROW "
                                       "WHEN ((%3) AND %4) %5")
                            .arg(table, event, g.holds.arg(row), unmarked, function));
}

} // namespace

SanctionedWrites::SanctionedWrites(Connection& conn) : conn_(conn) {
    // The mark is set on construction and taken off in the destructor, so it covers just the
    // statements run while this object lives.
    conn_.markStatements();
}

SanctionedWrites::~SanctionedWrites() {
    conn_.unmarkStatements();
}

void createWriteGuard(Connection& conn, const GuardedTable& guarded) {
    if (conn.isSqlite())
        createSqliteGuard(conn, guarded);
    else
        createPostgresGuard(conn, guarded);
}

} // namespace db
