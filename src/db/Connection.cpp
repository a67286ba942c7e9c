#include "db/Connection.h"

#include "db/DateTimeText.h"
#include "db/Query.h"
#include "db/SqlFunctions.h"

#include <QAtomicInt>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTimeZone>
#include <algorithm>
#include <utility>

namespace db {

namespace {

QAtomicInt g_connectionCounter;
std::optional<QDateTime> g_fixedClock;

// The computer's name as the system reports it (as platform::computerName), for the server's
// list of connections.
QString computerNameForServer() {
    const QString name = QSysInfo::machineHostName().trimmed();
    return name.isEmpty() ? QStringLiteral("Windows") : name;
}

// The columns of the tables and views of the session's schema that the session's login may use,
// as the standard's column catalogue lists them, read from the server's own catalogue: the
// standard's view joins a dozen catalogues and takes milliseconds for what this takes a fraction of.
QString visibleColumnsOfSchema() {
    return QStringLiteral("FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                          "JOIN pg_namespace n ON n.oid = c.relnamespace "
                          "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'f', 'p') "
                          "AND a.attnum > 0 AND NOT a.attisdropped "
                          "AND (pg_has_role(c.relowner, 'USAGE') "
                          "OR has_column_privilege(c.oid, a.attnum, 'SELECT, INSERT, UPDATE, REFERENCES'))");
}

} // namespace

Connection::Connection(ConnectionSettings settings)
    : settings_(std::move(settings)),
      name_(QStringLiteral("dorvane_%1").arg(g_connectionCounter.fetchAndAddOrdered(1))) {}

Connection::~Connection() {
    close();
}

void Connection::open() {
    if (isOpen())
        return;
    const bool sqlite = isSqlite();
    QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), name_);
    if (!db.isValid())
        throw Error(QStringLiteral("open"), QStringLiteral("database driver not available"));
    if (sqlite) {
        db.setDatabaseName(settings_.sqliteFile.isEmpty() ? QStringLiteral(":memory:") : settings_.sqliteFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(settings_.busyTimeoutMs));
    } else {
        db.setHostName(settings_.host);
        db.setPort(settings_.port);
        db.setDatabaseName(settings_.name);
        db.setUserName(settings_.user);
        db.setPassword(settings_.password);
        // The driver joins its options into libpq's connection text: only a known mode may go in.
        static const QStringList sslModes{QStringLiteral("disable"), QStringLiteral("allow"), QStringLiteral("prefer"),
                                          QStringLiteral("require"), QStringLiteral("verify-ca"),
                                          QStringLiteral("verify-full")};
        if (!sslModes.contains(settings_.sslMode)) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            throw Error(QStringLiteral("open"), QStringLiteral("unknown SslMode \"%1\"").arg(settings_.sslMode));
        }
        db.setConnectOptions(QStringLiteral("connect_timeout=%1;sslmode=%2")
                                 .arg(settings_.connectTimeoutSeconds)
                                 .arg(settings_.sslMode));
    }
    if (!db.open()) {
        const QString text = engineText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
        throw Error(QStringLiteral("open"), text);
    }
    if (sqlite) {
        const QString file = db.databaseName();
        if (file != QStringLiteral(":memory:")) {
            execScript(QStringLiteral("PRAGMA journal_mode=WAL"));
            execScript(QStringLiteral("PRAGMA synchronous=NORMAL"));
            // Lists scan and total large tables: read the file through a memory map.
            execScript(QStringLiteral("PRAGMA mmap_size=%1").arg(std::max<qint64>(0, settings_.sqliteMapBytes)));
            execScript(QStringLiteral("PRAGMA cache_size=-%1").arg(kSqlitePageCacheKiB));
            // A GROUP BY sorts its rows in runs the size of the page cache (kSqlitePageCacheKiB);
            // two helper threads sort the runs while the statement reads on: a year's orders at
            // three million documents grouped in 0.8 s instead of 1.2 s.
            execScript(QStringLiteral("PRAGMA threads=2"));
        }
        registerSqliteFunctions(*this);
    } else {
        setUpPostgresSession();
    }
}

void Connection::setUpPostgresSession() {
    execScript(QStringLiteral("SET client_min_messages = warning"));
    // The statements the connection keeps prepared (db::PreparedStatements) are planned for the
    // values of each run, as when every run prepared its statement afresh: a plan kept for any
    // values could suit one filter of a list and not the next.
    execScript(QStringLiteral("SET plan_cache_mode = force_custom_plan"));
    // The lists count, total and page from indexes. Parallel plans for those statements were
    // several times slower than serial ones on a busy server, and the workers take cores
    // from the other workstations' work.
    execScript(QStringLiteral("SET max_parallel_workers_per_gather = 0"));
    // A list's count and sums over a whole kind, and a year's report, cost enough for the server
    // to compile them first (JIT): the compiling took longer than it saved, every time again.
    execScript(QStringLiteral("SET jit = off"));
    if (settings_.indexPagesCached)
        execScript(QStringLiteral("SET random_page_cost = 1.1"));
    // Other workstations see this connection under the computer's name (在线终端).
    scalar(QStringLiteral("SELECT set_config('application_name', ?, false)"), {computerNameForServer()});
    // A save that meets a row another workstation is saving waits a bounded time, then is
    // refused with a word to the operator instead of freezing the window.
    scalar(QStringLiteral("SELECT set_config('lock_timeout', ?, false)"),
           {QStringLiteral("%1ms").arg(std::max(0, settings_.lockTimeoutMs))});
}

void Connection::close() {
    prepared_.clear();
    keptSchemaVersion_ = -1;
    if (!QSqlDatabase::contains(name_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    depth_ = 0;
    releaseOwed_ = 0;
    sanctionedAt_ = 0;
}

bool Connection::isOpen() const {
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QSqlDatabase Connection::database() const {
    return QSqlDatabase::database(name_, false);
}

QString Connection::serverName() const {
    if (isSqlite())
        return settings_.sqliteFile;
    return settings_.host + QLatin1Char(',') + QString::number(settings_.port);
}

QString Connection::databaseName() const {
    return isSqlite() ? settings_.sqliteFile : settings_.name;
}

int Connection::exec(const QString& sql, const QVariantList& params) {
    Query q(*this, sql);
    q.bindAll(params).exec();
    return q.rowsAffected();
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    Query q(*this, sql);
    q.bindAll(params).exec();
    if (!q.next())
        return {};
    return q.value(0);
}

void Connection::execScript(const QString& sql) {
    reconnectIfLost();
    if (PreparedStatements::mayChangeTables(sql))
        prepared_.clear();
    QSqlQuery q(database());
    if (!q.exec(sql))
        throwEngineError(QStringLiteral("exec"), q.lastError(), sql.left(200));
}

const QHash<QString, QHash<QString, QString>>& Connection::columnTypes() {
    if (!columnTypes_) {
        const QString sql = isSqlite()
            ? QStringLiteral("SELECT m.name, c.name, c.type FROM sqlite_master m "
                             "JOIN pragma_table_info(m.name) c WHERE m.type = 'table'")
            : QStringLiteral("SELECT c.relname, a.attname, CASE WHEN a.atttypid = 'numeric'::regtype "
                             "THEN CASE WHEN a.atttypmod <> -1 THEN format_type(a.atttypid, a.atttypmod) END "
                             "ELSE format_type(a.atttypid, NULL) END ") + visibleColumnsOfSchema();
        QHash<QString, QHash<QString, QString>> types;
        Query q(*this, sql);
        q.exec();
        while (q.next())
            types[q.value(1).toString().toLower()].insert(q.value(0).toString().toLower(), q.value(2).toString().toLower());
        columnTypes_ = std::move(types);
    }
    return *columnTypes_;
}

std::optional<int> Connection::columnWidth(const QString& table, const QString& column) {
    if (!columnWidths_) {
        QHash<QString, int> widths;
        if (isSqlite()) {
            // SQLite keeps the declared type text and enforces no width: the program does.
            static const QRegularExpression sized(QStringLiteral(R"(^\s*(?:n?var)?char(?:acter)?(?:\s+varying)?\s*\(\s*(\d+)\s*\))"));
            const auto& types = columnTypes();
            for (auto c = types.begin(); c != types.end(); ++c)
                for (auto t = c.value().begin(); t != c.value().end(); ++t)
                    if (const auto m = sized.match(t.value()); m.hasMatch())
                        widths.insert(t.key() + QLatin1Char('.') + c.key(), m.captured(1).toInt());
        } else {
            Query q(*this, QStringLiteral("SELECT c.relname, a.attname, a.atttypmod - 4 ") + visibleColumnsOfSchema()
                               + QStringLiteral(" AND a.atttypid IN ('varchar'::regtype, 'bpchar'::regtype) "
                                                "AND a.atttypmod <> -1"));
            q.exec();
            while (q.next())
                widths.insert(q.value(0).toString().toLower() + QLatin1Char('.') + q.value(1).toString().toLower(),
                              q.value(2).toInt());
        }
        columnWidths_ = std::move(widths);
    }
    const auto it = columnWidths_->constFind(table.toLower() + QLatin1Char('.') + column.toLower());
    if (it == columnWidths_->constEnd())
        return std::nullopt;
    return *it;
}

QDateTime Connection::serverNow() {
    if (g_fixedClock) {
        if (!g_fixedClock->isValid())
            throw Error(QStringLiteral("serverNow"), QStringLiteral("the server's clock cannot be read"));
        return *g_fixedClock;
    }
    const QVariant v = scalar(isSqlite() ? QStringLiteral("SELECT datetime('now', 'localtime')")
                                         : QStringLiteral("SELECT LOCALTIMESTAMP(0)"));
    const QDateTime dt = dateTimeFromDb(v);
    if (!dt.isValid())
        throw Error(QStringLiteral("serverNow"), QStringLiteral("the server returned no time"));
    return dt;
}

QDateTime Connection::serverUtcNow() {
    if (g_fixedClock) {
        if (!g_fixedClock->isValid())
            throw Error(QStringLiteral("serverUtcNow"), QStringLiteral("the server's clock cannot be read"));
        return g_fixedClock->toUTC();
    }
    bool ok = false;
    const qint64 seconds = scalar(isSqlite() ? QStringLiteral("SELECT CAST(strftime('%s', 'now') AS INTEGER)")
                                             : QStringLiteral("SELECT CAST(FLOOR(EXTRACT(EPOCH FROM CURRENT_TIMESTAMP)) AS BIGINT)"))
                               .toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("serverUtcNow"), QStringLiteral("the server returned no time"));
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
}

void Connection::setFixedClock(std::optional<QDateTime> now) {
    g_fixedClock = std::move(now);
}

std::optional<QDateTime> Connection::fixedClock() {
    return g_fixedClock;
}

void Connection::beginLevel(bool plannedForAnyValues) {
    reconnectIfLost();
    if (depth_ == 0) {
        if (isSqlite()) {
            // Take the write lock at the start: a transaction that reads first and writes later
            // would otherwise fail at once, without waiting, when another process wrote between.
            QSqlQuery q(database());
            if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
                throwEngineError(QStringLiteral("begin transaction"), q.lastError());
        } else if (plannedForAnyValues) {
            // In the same round trip as the BEGIN; local to the transaction.
            execScript(QStringLiteral("BEGIN; SET LOCAL plan_cache_mode = auto"));
        } else {
            QSqlDatabase db = database();
            if (!db.transaction())
                throwEngineError(QStringLiteral("begin transaction"), db.lastError());
        }
    } else if (std::exchange(releaseOwed_, 0) == depth_) {
        execScript(QStringLiteral("RELEASE SAVEPOINT sp_%1; SAVEPOINT sp_%1").arg(depth_));
    } else {
        execScript(QStringLiteral("SAVEPOINT sp_%1").arg(depth_));
    }
    ++depth_;
}

void Connection::setServerMark(bool on) {
    if (isSqlite())
        return; // the triggers ask the connection (dorvane_sanctioned)
    // Local to the transaction: it ends with it, and a savepoint rolled back restores it.
    // Setting it also has the writer's statements planned for any values once they ran a few
    // times on the connection (plan_cache_mode auto), where the server plans one for the run's
    // values only when that would cost less: they are look-ups and updates by key, and planned
    // afresh at every run a document's row read by its key cost five times its run (the
    // documents' table has forty indexes to weigh). Reads (lists, reports, also a report
    // procedure in its own transaction) keep the session's plan for each run's values.
    if (on)
        scalar(QStringLiteral("SELECT set_config('dorvane.sanctioned', 'on', true), "
                              "set_config('plan_cache_mode', 'auto', true)"));
    else
        scalar(QStringLiteral("SELECT set_config('dorvane.sanctioned', 'off', true)"));
}

void Connection::sanctionGuardedWrites() {
    if (depth_ == 0)
        throw Error(QStringLiteral("sanction guarded writes"), QStringLiteral("no transaction is open"));
    if (sanctionedAt_ > 0)
        return;
    if (markedStatements_ == 0)
        setServerMark(true);
    sanctionedAt_ = depth_;
}

void Connection::markStatements() {
    if (depth_ == 0)
        throw Error(QStringLiteral("sanction guarded writes"), QStringLiteral("no transaction is open"));
    if (markedStatements_ == 0 && sanctionedAt_ == 0)
        setServerMark(true);
    ++markedStatements_;
}

void Connection::unmarkStatements() {
    if (markedStatements_ == 0 || --markedStatements_ > 0 || sanctionedAt_ > 0 || depth_ == 0)
        return;
    try {
        setServerMark(false);
    } catch (const Error&) {
        // The transaction failed under the writer's statement and is rolled back as the error
        // leaves; a savepoint rolled back restores the mark it found.
    }
}

void Connection::dropStatementsOfAnotherSchema() {
    QSqlQuery q(database());
    const qint64 version = q.exec(QStringLiteral("PRAGMA schema_version")) && q.next() ? q.value(0).toLongLong() : -1;
    q.finish();
    if (version != -1 && version == keptSchemaVersion_)
        return;
    prepared_.clear();
    // A statement that reads a table has SQLite read the changed schema in again: one prepared
    // before that would be compiled against the schema it held, and prepared anew with more
    // columns when it first runs.
    QSqlQuery reload(database());
    reload.exec(QStringLiteral("SELECT 1 FROM sqlite_master LIMIT 1"));
    keptSchemaVersion_ = version;
}

void Connection::dropStaleStatements() {
    if (std::exchange(keptStatementsStale_, false))
        prepared_.clear();
}

void Connection::commitLevel() {
    if (depth_ <= 0)
        return;
    --depth_;
    // A mark of the level passes to the level around it, and ends with the transaction.
    sanctionedAt_ = std::min(sanctionedAt_, depth_);
    if (depth_ == 0) {
        releaseOwed_ = 0; // the commit ends every savepoint
        QSqlDatabase db = database();
        if (!db.commit()) {
            const QSqlError error = db.lastError();
            db.rollback();
            dropStaleStatements();
            throwEngineError(QStringLiteral("commit"), error);
        }
        dropStaleStatements();
    } else if (isSqlite()) {
        execScript(QStringLiteral("RELEASE SAVEPOINT sp_%1").arg(depth_));
    } else {
        // Owed (releaseOwed_): the statements the level around runs meanwhile run inside the
        // savepoint, which commits with that level and is undone with it.
        releaseOwed_ = depth_;
    }
}

void Connection::rollbackLevel() {
    if (depth_ <= 0)
        return;
    --depth_;
    releaseOwed_ = 0; // rolling back to a savepoint, or the transaction, ends the savepoints after it
    if (sanctionedAt_ > depth_)
        sanctionedAt_ = 0;
    if (depth_ == 0) {
        database().rollback();
        dropStaleStatements();
    } else {
        QSqlQuery q(database());
        q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp_%1").arg(depth_));
        q.exec(QStringLiteral("RELEASE SAVEPOINT sp_%1").arg(depth_));
    }
}

Transaction::Transaction(Connection& conn, Plans plans) : conn_(conn) {
    conn_.beginLevel(plans == Plans::ForAnyValues);
}

Transaction::~Transaction() {
    if (open_)
        conn_.rollbackLevel();
}

void Transaction::commit() {
    if (!open_)
        return;
    open_ = false;
    conn_.commitLevel();
}

void Transaction::rollback() {
    if (!open_)
        return;
    open_ = false;
    conn_.rollbackLevel();
}

} // namespace db
