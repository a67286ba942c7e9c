#include "support/PostgresPool.h"

#include "app/ServerCatalog.h"
#include "db/Error.h"
#include "db/ServerSettingsText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>
#include <chrono>
#include <cstdio>
#include <deque>
#include <future>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

namespace {

// The name the pool's own sessions show the server.
constexpr const char* kPoolApplicationName = "dorvane test pool";

QString processTag() {
    return QString::number(QCoreApplication::applicationPid());
}

// A libpq session of the pool's own: its housekeeping needs COPY, which the Qt driver lacks.
// The pool keeps its sessions for the next put-back, copy or drop: a new session costs the server
// more than a put-back's statements. A kept session parses and plans each of its statements once.
// It writes as a replica does (see TemplateContents::restore) from its start: changing that
// setting would drop every plan the session keeps.
class PgSession {
public:
    explicit PgSession(const QString& dbname) {
        const db::ConnectionSettings s = postgresTestSettings(dbname);
        const QByteArray host = s.host.toUtf8(), port = QByteArray::number(s.port), user = s.user.toUtf8(),
                         password = s.password.toUtf8(), name = dbname.toUtf8();
        const char* keys[] = {"host", "port", "user", "password", "dbname", "application_name", "options", nullptr};
        const char* values[] = {host.constData(), port.constData(), user.constData(),
                                password.isEmpty() ? nullptr : password.constData(), name.constData(),
                                kPoolApplicationName,
                                "-c plan_cache_mode=force_generic_plan -c session_replication_role=replica", nullptr};
        conn_ = PQconnectdbParams(keys, values, 0);
        if (PQstatus(conn_) != CONNECTION_OK)
            fail(QStringLiteral("connect to ") + dbname);
        PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    }
    ~PgSession() { PQfinish(conn_); }
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;

    // The rows of `sql` as text, its parameters given as text.
    std::vector<QStringList> rows(const QString& sql, const QStringList& params = {}) {
        const Result result = run(sql, params);
        std::vector<QStringList> rows;
        for (int r = 0; r < PQntuples(result.get()); ++r) {
            QStringList row;
            for (int c = 0; c < PQnfields(result.get()); ++c)
                row << QString::fromUtf8(PQgetvalue(result.get(), r, c));
            rows.push_back(row);
        }
        return rows;
    }

    QString scalar(const QString& sql, const QStringList& params = {}) {
        const auto all = rows(sql, params);
        return all.empty() || all.front().isEmpty() ? QString() : all.front().front();
    }

    void exec(const QString& sql) { run(sql, {}); }
    // A statement that names a database: run once, not kept.
    void execOnce(const QString& sql) {
        const Result result(PQexec(conn_, sql.toUtf8().constData()), &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            fail(sql.left(80));
    }

    bool connected() const { return PQstatus(conn_) == CONNECTION_OK; }

    QByteArray copyOut(const QString& table) {
        startCopy(QStringLiteral("COPY %1 TO STDOUT").arg(table), PGRES_COPY_OUT);
        QByteArray data;
        char* chunk = nullptr;
        int size = 0;
        while ((size = PQgetCopyData(conn_, &chunk, 0)) > 0) {
            data.append(chunk, size);
            PQfreemem(chunk);
        }
        finishCopy(table);
        return data;
    }

    void copyIn(const QString& table, const QByteArray& data) {
        startCopy(QStringLiteral("COPY %1 FROM STDIN").arg(table), PGRES_COPY_IN);
        if (PQputCopyData(conn_, data.constData(), int(data.size())) != 1 || PQputCopyEnd(conn_, nullptr) != 1)
            fail(QStringLiteral("copy rows into ") + table);
        finishCopy(table);
    }

private:
    using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

    Result run(const QString& sql, const QStringList& params) {
        std::vector<QByteArray> texts;
        for (const QString& p : params)
            texts.push_back(p.toUtf8());
        std::vector<const char*> values;
        for (const QByteArray& t : texts)
            values.push_back(t.constData());
        const QByteArray statement = prepared(sql);
        Result result(PQexecPrepared(conn_, statement.constData(), int(values.size()), values.data(), nullptr, nullptr, 0),
                      &PQclear);
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            fail(sql.left(80));
        return result;
    }

    // The name of the session's prepared statement for `sql`, prepared at its first run.
    QByteArray prepared(const QString& sql) {
        const auto it = statements_.find(sql);
        if (it != statements_.end())
            return it->second;
        const QByteArray name = "pool_" + QByteArray::number(qulonglong(statements_.size()));
        const Result result(PQprepare(conn_, name.constData(), sql.toUtf8().constData(), 0, nullptr), &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            fail(sql.left(80));
        statements_.emplace(sql, name);
        return name;
    }

    void startCopy(const QString& sql, ExecStatusType expected) {
        const Result result(PQexec(conn_, sql.toUtf8().constData()), &PQclear);
        if (PQresultStatus(result.get()) != expected)
            fail(sql);
    }

    void finishCopy(const QString& table) {
        while (PGresult* result = PQgetResult(conn_)) {
            const Result owned(result, &PQclear);
            if (PQresultStatus(result) != PGRES_COMMAND_OK)
                fail(QStringLiteral("copy ") + table);
        }
    }

    [[noreturn]] void fail(const QString& what) {
        throw db::Error(QStringLiteral("test database housekeeping"),
                        what + QStringLiteral(": ") + QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
    }

    PGconn* conn_ = nullptr;
    std::map<QString, QByteArray> statements_;
};

// The pool's sessions on the server's own database, which create and drop the tests' databases:
// each is kept for the next copy or drop, and several threads may need one at once.
class AdminSessions {
public:
    static AdminSessions& instance() {
        static AdminSessions sessions;
        return sessions;
    }

    std::unique_ptr<PgSession> take() {
        {
            const std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                auto session = std::move(idle_.back());
                idle_.pop_back();
                return session;
            }
        }
        return std::make_unique<PgSession>(QStringLiteral("postgres"));
    }

    void giveBack(std::unique_ptr<PgSession> session) {
        if (!session->connected())
            return;
        const std::lock_guard lock(mutex_);
        idle_.push_back(std::move(session));
    }

    void closeAll() {
        const std::lock_guard lock(mutex_);
        idle_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<PgSession>> idle_;
};

// An admin session for the length of a scope.
class AdminSession {
public:
    AdminSession() : session_(AdminSessions::instance().take()) {}
    ~AdminSession() { AdminSessions::instance().giveBack(std::move(session_)); }
    AdminSession(const AdminSession&) = delete;
    AdminSession& operator=(const AdminSession&) = delete;
    PgSession& operator*() { return *session_; }
    PgSession* operator->() { return session_.get(); }

private:
    std::unique_ptr<PgSession> session_;
};

void adminExec(const QString& sql) {
    AdminSession()->execOnce(sql);
}

// The pool learns which tables a test wrote from the server's counts of written rows, which a
// session hands over when told to from PostgreSQL 15 on (TemplateContents::restore); an older
// server takes them in late, through its statistics collector.
void requireCountsOnTime() {
    static const int version =
        AdminSession()->scalar(QStringLiteral("SELECT current_setting('server_version_num')")).toInt();
    if (version < 150000)
        throw db::Error(QStringLiteral("test databases"),
                        QStringLiteral("the tests need PostgreSQL 15 or newer, the server is version %1").arg(version));
}

// A fresh database `name`, a copy of `source` (the process's template unless named), made on the
// session `admin`.
QString copyOfTemplate(PgSession& admin, const QString& name, const QString& source = postgresPool::templateName()) {
    admin.execOnce(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    // PostgreSQL 15 copies a database block by block through the write-ahead log unless told to
    // copy its files, which is twice as fast for a small database like a test's.
    admin.execOnce(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, source));
    return name;
}

QString copyOfTemplate(const QString& name, const QString& source = postgresPool::templateName()) {
    return copyOfTemplate(*AdminSession(), name, source);
}

void dropQuietly(const QString& name) {
    try {
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dropping the test database %s failed: %s\n", qPrintable(name), e.what());
    }
}

// The test run the process belongs to (DORVANE_TEST_PG_RUN, set by scripts/test on its throwaway
// server): the programs and shards of one run build the schema and the larger test databases
// once between them. Empty when unset or not a plain tag: every process builds its own.
QString runTag() {
    static const QString tag = [] {
        const QString value = qEnvironmentVariable("DORVANE_TEST_PG_RUN");
        static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,16}$"));
        return plain.match(value).hasMatch() ? value : QString();
    }();
    return tag;
}

// The database `name`, shared by every process of the run: the first that needs it builds it
// under another name with `build` (given that name) and renames it when done, while the others
// wait on a lock the server holds for them. No session ever stays on a shared database, so any
// process may copy it at once.
void ensureShared(const QString& name, const std::function<void(const QString&)>& build) {
    AdminSession admin;
    const auto exists = [&] {
        return admin->scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = $1"), {name}) != QLatin1String("0");
    };
    if (exists())
        return;
    const QString lock = QStringLiteral("SELECT count(*) FROM pg_advisory_lock(hashtext($1))");
    const QString unlock = QStringLiteral("SELECT count(*) FROM pg_advisory_unlock(hashtext($1))");
    admin->scalar(lock, {name});
    try {
        if (!exists()) {
            const QString building = name + QStringLiteral("_building");
            admin->execOnce(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
            build(building);
            // The builder's sessions have closed; the rename waits for the server to end them.
            admin->execOnce(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name));
        }
    } catch (...) {
        admin->scalar(unlock, {name});
        throw;
    }
    admin->scalar(unlock, {name});
}

// The table of the pool's own where a test's database notes that a definition changed.
constexpr const char* kDefinitionsChanged = "dorvane_pool.definitions_changed";

// The catalogues a test may write without a statement that changes a definition: the tables'
// own entries (emptied, rewritten or reindexed), statistics (ANALYZE), event triggers (which fire
// no event trigger) and large objects.
constexpr const char* kUnwatchedCatalogues[] = {"pg_class", "pg_statistic", "pg_statistic_ext_data", "pg_event_trigger",
                                                "pg_largeobject_metadata"};

// Makes the database `conn` is on note every statement that creates, changes or drops a
// definition (temporary ones aside, which go with their session) in kDefinitionsChanged, in the
// statement's own transaction: one rolled back leaves no note, as it leaves no definition. The
// catalogues such statements write are large (the server's own definitions fill most of them),
// and reading them all after every test cost the server more than most tests do. The note is
// written with the pool's rights, whatever login the test uses.
void watchDefinitions(db::Connection& conn) {
    conn.execScript(QStringLiteral("CREATE SCHEMA dorvane_pool"));
    conn.execScript(QStringLiteral("CREATE TABLE %1 (at xid8 NOT NULL DEFAULT pg_current_xact_id())")
                        .arg(QLatin1String(kDefinitionsChanged)));
    conn.execScript(QStringLiteral(
        "CREATE FUNCTION dorvane_pool.note_definitions() RETURNS event_trigger LANGUAGE plpgsql SECURITY DEFINER "
        "SET search_path = pg_catalog AS $$ BEGIN "
        "IF TG_EVENT = 'sql_drop' THEN "
        "  IF NOT EXISTS (SELECT FROM pg_event_trigger_dropped_objects() WHERE NOT is_temporary) THEN RETURN; END IF; "
        // A drop's own list is the one above; any other statement that lists no definition is noted.
        "ELSIF EXISTS (SELECT FROM pg_event_trigger_ddl_commands()) "
        "  AND NOT EXISTS (SELECT FROM pg_event_trigger_ddl_commands() "
        "                  WHERE schema_name IS NULL OR schema_name NOT LIKE 'pg\\_temp%') THEN RETURN; "
        "ELSIF NOT EXISTS (SELECT FROM pg_event_trigger_ddl_commands()) AND TG_TAG LIKE 'DROP %' THEN RETURN; "
        "END IF; "
        "INSERT INTO %1 DEFAULT VALUES; END $$").arg(QLatin1String(kDefinitionsChanged)));
    for (const char* event : {"ddl_command_end", "sql_drop"}) {
        const QString trigger = QStringLiteral("dorvane_pool_%1").arg(QLatin1String(event));
        conn.execScript(QStringLiteral("CREATE EVENT TRIGGER %1 ON %2 EXECUTE FUNCTION dorvane_pool.note_definitions()")
                            .arg(trigger, QLatin1String(event)));
        // Also when a test writes as a replica does.
        conn.execScript(QStringLiteral("ALTER EVENT TRIGGER %1 ENABLE ALWAYS").arg(trigger));
    }
}

// The newest transaction id so far: a row whose xmin is younger was written after it.
QString currentTransaction(PgSession& session) {
    return session.scalar(QStringLiteral("SELECT (pg_current_xact_id()::text::bigint % 4294967296)::text"));
}

// What a fresh copy of the template holds beyond its definitions: every table's rows, and every
// sequence's position; read from the template once.
class TemplateContents {
public:
    explicit TemplateContents(PgSession& tpl) {
        QStringList tableOids; // the same in every copy of the template
        for (const QStringList& row : tpl.rows(QStringLiteral(
                 "SELECT c.oid::regclass::text, c.oid::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                 "WHERE c.relkind = 'r' AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
                 "AND n.nspname NOT LIKE 'pg\\_toast%' AND n.nspname NOT LIKE 'pg\\_temp%' ORDER BY 1"))) {
            Table table{row[0], tpl.copyOut(row[0]), 0};
            table.rowCount = int(table.rows.count('\n'));
            tables_.push_back(table);
            tableOids << row[1];
        }
        // pg_sequences shows no position for a sequence whose next value is its last one: each is read.
        QStringList positions;
        for (const QStringList& row : tpl.rows(QStringLiteral("SELECT oid::regclass::text FROM pg_class WHERE relkind = 'S'")))
            positions << tpl.scalar(QStringLiteral("SELECT format('setval(%L, %s, %L)', $1::text, last_value, is_called) FROM ")
                                        + row.front(),
                                    {row.front()});
        resetSequences_ = positions.isEmpty() ? QString() : QStringLiteral("SELECT ") + positions.join(QStringLiteral(", "));
        // Definitions changed note themselves (see watchDefinitions). The catalogues written
        // without such a note changed when one holds a row written since, or fewer rows (one
        // removed) or more than the template's: one pass over each.
        QStringList catalogueCounts;
        for (const char* catalogue : kUnwatchedCatalogues)
            catalogueCounts << QStringLiteral("SELECT '%1', count(*) FROM %1").arg(QLatin1String(catalogue));
        QStringList catalogueChecks;
        for (const QStringList& row : tpl.rows(catalogueCounts.join(QStringLiteral(" UNION ALL "))))
            catalogueChecks << QStringLiteral("SELECT count(*) FILTER (WHERE age(xmin) < age($1::xid)) > 0 OR count(*) <> %2 "
                                              "FROM %1").arg(row[0], row[1]);
        catalogueChanged_ = QStringLiteral("SELECT EXISTS (SELECT FROM %1) OR bool_or(c) FROM (%2) changed(c)")
                                .arg(QLatin1String(kDefinitionsChanged), catalogueChecks.join(QStringLiteral(" UNION ALL ")));
        tableOids_ = QStringLiteral("{%1}").arg(tableOids.join(QLatin1Char(',')));
        QStringList sizes;
        for (const QStringList& row : tpl.rows(QStringLiteral(
                 "SELECT format('(%s, %s, %s::real, %s)', c.oid, c.relpages, c.reltuples, c.relallvisible) "
                 "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                 "WHERE c.relkind IN ('r', 'i', 't', 'm') AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
                 "AND n.nspname NOT LIKE 'pg\\_temp%'")))
            sizes << row.front();
        // The sizes the planner reads: emptying a table resets them, and so does ANALYZE of an empty
        // table, in place, leaving no younger row behind.
        resetSizes_ = QStringLiteral(
            "UPDATE pg_class c SET relpages = t.relpages, reltuples = t.reltuples, relallvisible = t.relallvisible "
            "FROM (VALUES %1) t(oid, relpages, reltuples, relallvisible) WHERE c.oid = t.oid::oid "
            "AND (c.relpages, c.reltuples, c.relallvisible) IS DISTINCT FROM (t.relpages, t.reltuples, t.relallvisible)")
                          .arg(sizes.join(QStringLiteral(", ")));
        owner_ = tpl.scalar(QStringLiteral("SELECT datdba::text FROM pg_database WHERE datname = current_database()"));
    }

    // True when the database's own settings are still those of a new copy: its owner, its
    // rights, its connection settings, no settings of its own.
    bool databaseAsCopied(PgSession& session) const {
        return session.scalar(QStringLiteral(
                   "SELECT datallowconn AND datconnlimit = -1 AND datacl IS NULL AND NOT datistemplate "
                   "AND datdba::text = $1 AND NOT EXISTS (SELECT FROM pg_db_role_setting WHERE setdatabase = d.oid) "
                   "FROM pg_database d WHERE datname = current_database()"), {owner_}) == QLatin1String("t");
    }

    // True when a definition, a right or a statistic was written after transaction `since`, or
    // one of the template's was removed.
    bool catalogueChangedSince(PgSession& session, const QString& since) const {
        return session.scalar(catalogueChanged_, {since}) == QLatin1String("t");
    }

    // Gives the tables written since their counts of written rows were `writes` (empty: a fresh
    // copy, nothing written) their template rows again, and every sequence its template position;
    // `writes` becomes the counts after that. The database's new starting point is returned.
    //
    // The server counts the rows each table had inserted, updated or deleted, also by transactions
    // rolled back; a table whose count moved was written. Reading the tables themselves instead
    // cost each new session of the pool's some 70 ms before its first answer, most of it opening
    // every table once. A session hands its counts to the server when it ends, and when it next waits
    // for a statement if told to (pg_stat_force_next_flush): the pool waits for the tests'
    // sessions to end, tells the one it keeps (TestSession), and tells its own after writing.
    QString restore(PgSession& session, QStringList& writes) const {
        QStringList counts = writeCounts(session);
        std::vector<const Table*> written;
        for (size_t i = 0; i < tables_.size(); ++i) {
            if (counts[int(i)] != (writes.isEmpty() ? QStringLiteral("0") : writes[int(i)]))
                written.push_back(&tables_[i]);
        }
        session.exec(QStringLiteral("BEGIN"));
        const QString start = currentTransaction(session);
        if (!written.empty()) {
            // The template's rows go back as they are: no trigger or foreign key may add to them,
            // refuse them or follow their deletion (the session writes as a replica). Deleting
            // leaves the table's files as they are, where emptying it (TRUNCATE) makes new ones for
            // it, its indexes and every table whose foreign keys point at it, at many times the cost.
            for (const Table* t : written) {
                session.exec(QStringLiteral("DELETE FROM ") + t->name);
                if (t->rowCount > 0)
                    session.copyIn(t->name, t->rows);
            }
        }
        if (!resetSequences_.isEmpty())
            session.exec(resetSequences_);
        session.exec(resetSizes_);
        session.exec(QStringLiteral("COMMIT"));
        if (!written.empty()) {
            session.exec(QStringLiteral("SELECT pg_stat_force_next_flush()"));
            counts = writeCounts(session);
        }
        writes = counts;
        return start;
    }

private:
    struct Table {
        QString name;
        QByteArray rows; // COPY text
        int rowCount;
    };

    // The count of rows written in each table of the template, in the order of tables_.
    QStringList writeCounts(PgSession& session) const {
        QStringList counts;
        for (const QStringList& row : session.rows(
                 QStringLiteral("SELECT pg_stat_get_tuples_inserted(t) + pg_stat_get_tuples_updated(t) "
                                "+ pg_stat_get_tuples_deleted(t) FROM unnest($1::oid[]) WITH ORDINALITY u(t, i) "
                                "ORDER BY i"),
                 {tableOids_}))
            counts << row.front();
        return counts;
    }

    std::vector<Table> tables_;
    QString resetSequences_;
    QString catalogueChanged_;
    QString tableOids_; // the tables' array, as text
    QString resetSizes_;
    QString owner_;
};

// Waits for the other sessions on the session's database to end (a test's connections close on
// the server a moment after the test closes them), but for the test session the pool keeps on it
// (`keptSession`, a server process id, 0 for none); false when some are still there after 5 s.
bool waitUntilAlone(PgSession& session, int keptSession) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(5);
    while (session.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() "
                                         "AND pid <> pg_backend_pid() AND pid <> $1::int"),
                          {QString::number(keptSession)}) != QLatin1String("0")) {
        if (steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

// A database of the pool, the transaction after which anything written in it is a test's, and
// the pool's own session on it, open from its first put-back on, also while a test uses it.
struct PooledDatabase {
    QString name;
    QString since;
    // The count of rows written in each table when it was last put back (empty: never).
    QStringList writes;
    std::shared_ptr<PgSession> session;
    // The server process of the test session kept on the database while it is put back (0: none).
    int keptSession = 0;
    // The database this one was copied to replace, whose kept test session has been ended.
    QString replaces;
};

// Ends the server's side of a test session kept on a database that is dropped instead of put
// back: the drop would wait for it.
void endKeptSession(const PooledDatabase& db) {
    if (db.keptSession == 0)
        return;
    try {
        AdminSession()->scalar(QStringLiteral("SELECT pg_terminate_backend($1::int, 5000)"),
                               {QString::number(db.keptSession)});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ending a test session on %s failed: %s\n", qPrintable(db.name), e.what());
    }
}

// A test's own session, kept open on its database from one test to the next: a new session costs
// the server more than most tests' statements, and a kept one keeps what it prepared and the
// server's caches of the catalogue. The next test must find it as a new session would be. What
// the pool itself puts back (the database's rows, sequences and planner sizes) and what makes it
// drop the database (a changed catalogue, whose session goes with it) it leaves to the put-back;
// the session's own state it compares with the state it had when it was new, and a session
// whose state differs is closed instead of kept.
class TestSession {
public:
    // The session for a test on the database `name`: the kept one, or a new one, its schema
    // checked as for any test.
    std::unique_ptr<db::Connection> handOut(const QString& name) {
        if (!conn_) {
            conn_ = std::make_unique<db::Connection>(postgresTestSettings(name));
            conn_->open();
            app::prepareDatabase(*conn_);
            asNew_ = state(*conn_).second;
        }
        generation_ = conn_->keptStatementsGeneration();
        return std::move(conn_);
    }

    // Takes back the session a test is done with: its server process id when it is as it was new
    // and kept, 0 when it was closed.
    int takeBack(std::unique_ptr<db::Connection> conn) {
        const int pid = reusable(*conn);
        if (pid != 0)
            conn_ = std::move(conn);
        return pid;
    }

private:
    // The server process of the session, and its state: its settings, its role, and what it holds
    // beyond a transaction (advisory locks, open cursors, prepared statements not the driver's,
    // channels listened to, temporary tables). The server lists no setting of an extension's
    // or a program's own name (dorvane.*): the program's one is read by name, empty once a
    // transaction's own value of it ended. Which sequences the session read (currval, lastval)
    // the server does not show either: that is forgotten first.
    static std::pair<int, QString> state(db::Connection& conn) {
        // Through the driver, which first reads the rest of what the server sent for the last
        // statement; not through the connection, which drops its statements before any DISCARD.
        // The select begins a transaction of its own (now() is when its statement began) unless
        // one was open.
        QSqlQuery query(conn.database());
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("DISCARD SEQUENCES")))
            return {0, QString()};
        if (!query.exec(QStringLiteral(
                "SELECT pg_backend_pid(), concat_ws(' | ', now() = statement_timestamp(), current_user, session_user, "
                "(SELECT string_agg(name || '=' || setting, ', ' ORDER BY name) FROM pg_settings WHERE source <> 'default'), "
                "coalesce(current_setting('dorvane.sanctioned', true), ''), "
                "(SELECT count(*) FROM pg_locks WHERE pid = pg_backend_pid() AND locktype = 'advisory'), "
                "(SELECT count(*) FROM pg_cursors), "
                "(SELECT count(*) FROM pg_prepared_statements WHERE name NOT LIKE 'qpsqlpstmt_%'), "
                "(SELECT count(*) FROM pg_listening_channels()), "
                "(SELECT count(*) FROM pg_class WHERE relnamespace = pg_my_temp_schema()))"))
            || !query.next())
            return {0, QString()};
        return {query.value(0).toInt(), query.value(1).toString()};
    }

    // The session's server process id when the next test may have it, else 0: open and idle, no
    // transaction of the program's or the server's open, no statement run since it was handed
    // out that may have changed the tables (a definition changed and rolled back leaves nothing in
    // the catalogue for the put-back to find, but may leave the connection's statements and
    // column types made for it), and its state as when it was new.
    int reusable(db::Connection& conn) const {
        if (!conn.isOpen() || conn.transactionDepth() != 0 || conn.keptStatementsGeneration() != generation_)
            return 0;
        // The rows the session wrote are counted for the put-back (TemplateContents::restore) by
        // the time its next statement, the first of state(), runs; a session closed instead hands
        // them over as it ends.
        if (!QSqlQuery(conn.database()).exec(QStringLiteral("SELECT pg_stat_force_next_flush()")))
            return 0;
        const auto [pid, now] = state(conn);
        return now == asNew_ ? pid : 0;
    }

    std::unique_ptr<db::Connection> conn_;
    QString asNew_;
    quint64 generation_ = 0;
};

// Drops a database of the pool, its session closed first.
void dropQuietly(PooledDatabase db) {
    db.session.reset();
    dropQuietly(db.name);
}

class Pool {
public:
    static Pool& instance() {
        if (!g_pool)
            g_pool = new Pool;
        return *g_pool;
    }

    static void finish() {
        delete g_pool;
        g_pool = nullptr;
    }

    QString take() {
        const QString name = takeDatabase();
        testSessions_.erase(name);
        return name;
    }

    std::unique_ptr<db::Connection> takeConnection() {
        const QString name = takeDatabase();
        return testSessions_[name].handOut(name);
    }

    void release(std::unique_ptr<db::Connection> conn) {
        const QString name = conn->settings().name;
        const auto session = testSessions_.find(name);
        int kept = 0;
        if (session != testSessions_.end() && handedOut_.count(name) > 0)
            kept = session->second.takeBack(std::move(conn));
        if (kept == 0 && session != testSessions_.end())
            testSessions_.erase(session);
        conn.reset();
        release(name, kept);
    }

    QString takeBuilt(const QString& name, const std::function<void(db::Connection&)>& build) {
        ensureTemplate();
        const auto buildFromTemplate = [&](const QString& target) {
            copyOfTemplate(target);
            db::Connection conn(postgresTestSettings(target));
            conn.open();
            build(conn);
        };
        if (!runTag().isEmpty()) {
            const QString shared = sharedName(QStringLiteral("built_") + name);
            ensureShared(shared, buildFromTemplate);
            return copyOfTemplate(newName(), shared);
        }
        const QString built = postgresPool::templateName() + QStringLiteral("_") + name;
        if (!built_.contains(built)) {
            buildFromTemplate(built);
            built_ << built;
        }
        return copyOfTemplate(newName(), built);
    }

    // Gives back the database `name`, on which the test session with the server process id
    // `keptSession` stays open (0: none).
    void release(const QString& name, int keptSession = 0) {
        const auto it = handedOut_.find(name);
        if (it == handedOut_.end()) {
            forgetFinishedDrops();
            drops_.push_back(std::async(std::launch::async, [name] { dropQuietly(name); }));
            return;
        }
        PooledDatabase used = std::move(it->second);
        handedOut_.erase(it);
        used.keptSession = keptSession;
        const QString replacement = newName();
        ready_.push_back(std::async(std::launch::async, [this, used = std::move(used), replacement]() mutable {
            if (putBack(used))
                return used;
            endKeptSession(used);
            const QString dropped = used.name;
            dropQuietly(std::move(used));
            PooledDatabase fresh = copy(replacement);
            fresh.replaces = dropped;
            return fresh;
        }));
    }

    bool putBackNow(const QString& name) {
        const auto it = handedOut_.find(name);
        if (it == handedOut_.end())
            return false;
        PooledDatabase used = std::move(it->second);
        handedOut_.erase(it);
        if (putBack(used)) {
            std::promise<PooledDatabase> done;
            done.set_value(std::move(used));
            ready_.push_front(done.get_future());
            return true;
        }
        dropQuietly(std::move(used));
        return false;
    }

    // The databases still being put back, copied or dropped are finished; then the pool's
    // databases, the built ones and the template are dropped.
    ~Pool() {
        testSessions_.clear();
        drops_.clear();
        for (auto& next : ready_) {
            try {
                dropQuietly(next.get());
            } catch (...) {
            }
        }
        for (const QString& built : built_)
            dropQuietly(built);
        if (contents_)
            dropQuietly(postgresPool::templateName());
        AdminSessions::instance().closeAll();
    }

private:
    // The name of a database equal to a fresh copy of the template, handed out.
    QString takeDatabase() {
        ensureTemplate();
        if (ready_.empty())
            ready_.push_back(beginCopy());
        PooledDatabase db = ready_.front().get();
        ready_.pop_front();
        if (ready_.empty())
            ready_.push_back(beginCopy());
        if (!db.replaces.isEmpty())
            testSessions_.erase(db.replaces);
        const QString name = db.name;
        handedOut_[name] = std::move(db);
        return name;
    }

    void ensureTemplate() {
        if (contents_)
            return;
        requireCountsOnTime();
        const QString name = postgresPool::templateName();
        if (runTag().isEmpty()) {
            adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
            buildSchema(name);
        } else {
            const QString shared = sharedName(QStringLiteral("schema"));
            ensureShared(shared, buildSchema);
            copyOfTemplate(name, shared);
        }
        PgSession tpl(name);
        contents_ = std::make_unique<TemplateContents>(tpl);
    }

    // A new database `name` with the program's schema and nothing else.
    static void buildSchema(const QString& name) {
        adminExec(QStringLiteral("CREATE DATABASE %1").arg(name));
        db::Connection conn(postgresTestSettings(name));
        conn.open();
        app::prepareDatabase(conn);
        watchDefinitions(conn);
    }

    static QString sharedName(const QString& what) { return QStringLiteral("dorvane_run_%1_%2").arg(runTag(), what); }

    QString newName() { return QStringLiteral("dorvane_t_%1_%2").arg(processTag()).arg(++counter_); }

    std::future<PooledDatabase> beginCopy() {
        return std::async(std::launch::async, [name = newName()] { return copy(name); });
    }

    static PooledDatabase copy(const QString& name) {
        AdminSession admin;
        copyOfTemplate(*admin, name);
        PooledDatabase copied;
        copied.name = name;
        copied.since = currentTransaction(*admin);
        return copied;
    }

    // Puts a used database back as a fresh copy, with its new starting point; false when what the
    // test changed cannot be put back cheaply.
    bool putBack(PooledDatabase& used) const {
        try {
            if (!used.session || !used.session->connected())
                used.session = std::make_shared<PgSession>(used.name);
            PgSession& session = *used.session;
            if (!waitUntilAlone(session, used.keptSession) || !contents_->databaseAsCopied(session)
                || contents_->catalogueChangedSince(session, used.since))
                return false;
            used.since = contents_->restore(session, used.writes);
            return true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "putting back the test database %s failed: %s\n", qPrintable(used.name), e.what());
            return false;
        }
    }

    void forgetFinishedDrops() {
        std::erase_if(drops_, [](const std::future<void>& f) {
            return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        });
    }

    static inline Pool* g_pool = nullptr;
    std::unique_ptr<TemplateContents> contents_;
    int counter_ = 0;
    std::deque<std::future<PooledDatabase>> ready_;
    std::map<QString, PooledDatabase> handedOut_;
    // The test sessions kept on the databases, by database; each is used on this thread only.
    std::map<QString, TestSession> testSessions_;
    std::vector<std::future<void>> drops_;
    QStringList built_;
};

} // namespace

db::ConnectionSettings postgresTestSettings(const QString& name) {
    // DORVANE_TEST_PG: "host=/tmp/sock port=5432 user=postgres [password=...]"
    static const db::ServerSettingsText server(qEnvironmentVariable("DORVANE_TEST_PG"));
    return server.forDatabase(name);
}

namespace postgresPool {

QString take() {
    return Pool::instance().take();
}

QString takeBuilt(const QString& name, const std::function<void(db::Connection&)>& build) {
    return Pool::instance().takeBuilt(name, build);
}

void release(const QString& name) {
    Pool::instance().release(name);
}

std::unique_ptr<db::Connection> takeConnection() {
    return Pool::instance().takeConnection();
}

void release(std::unique_ptr<db::Connection> conn) {
    Pool::instance().release(std::move(conn));
}

void finish() {
    Pool::finish();
}

QString templateName() {
    return QStringLiteral("dorvane_tpl_") + processTag();
}

bool putBackNow(const QString& name) {
    return Pool::instance().putBackNow(name);
}

} // namespace postgresPool

} // namespace testsupport
