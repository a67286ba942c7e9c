/*
 * Opens and drops each test's database and runs its seed writes. On SQLite a template holding the
 * schema and seed rows is built once per process and copied page by page into in-memory
 * connections, which come from sqlitePool; a non-empty DORVANE_TEST_PG sends the openers to
 * postgresPool instead. Databases built once by a named callback are cached and copied for each
 * caller. Statements other than SELECT run inside a transaction that sanctions guarded writes.
 * DbTest::TearDown closes docked forms, drops the second session, resets the fixed clock and hands
 * the connection back to its pool.
 */
#include "support/DbTest.h"
#include "support/PostgresPool.h"
#include "support/SqlitePool.h"

#include "app/ServerCatalog.h"
#include "core/widgets/DockForm.h"
#include "db/DriverHandle.h"
#include "db/Error.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QStringList>
#include <map>
#include <sqlite3.h>
#include <vector>

namespace testsupport {

namespace {

db::ConnectionSettings sqliteSettings(const QString& file) {
    db::ConnectionSettings s;
    s.dialect = db::Dialect::Sqlite;
    s.sqliteFile = file;
    return s;
}

// A SQLite database with the full schema and seed rows, made once per process: each test's fresh
// database is a page-by-page copy of it, much faster than running the schema again.
db::Connection& sqliteTemplate() {
    // Built on the first call (a function-local static, initialised once) and kept for the whole
    // process.
    static std::unique_ptr<db::Connection> tpl = [] {
        auto conn = std::make_unique<db::Connection>(sqliteSettings(QStringLiteral(":memory:")));
        conn->open();
        app::prepareDatabase(*conn);
        return conn;
    }();
    return *tpl;
}

// Copies every page of `from` into `to`, both open SQLite connections.
void copySqliteDatabase(db::Connection& from, db::Connection& to) {
    sqlite3* source = db::driverHandle<sqlite3>(from, "sqlite3*");
    sqlite3* target = db::driverHandle<sqlite3>(to, "sqlite3*");
    if (!source || !target)
        throw db::Error(QStringLiteral("copy the test database"), QStringLiteral("no SQLite handle"));
    // The backup API copies the source's main database into the target's main, replacing what the
    // target held.
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        throw db::Error(QStringLiteral("copy the test database"), QString::fromUtf8(sqlite3_errmsg(target)));
    // A page count of -1 copies every remaining page in one step; an error from that step shows in
    // sqlite3_backup_finish's result.
    sqlite3_backup_step(backup, -1);
    if (sqlite3_backup_finish(backup) != SQLITE_OK)
        throw db::Error(QStringLiteral("copy the test database"), QString::fromUtf8(sqlite3_errmsg(target)));
}

void copySqliteTemplate(db::Connection& to) {
    copySqliteDatabase(sqliteTemplate(), to);
}

std::unique_ptr<db::Connection> openSqliteInMemory() {
    auto conn = std::make_unique<db::Connection>(sqliteSettings(QStringLiteral(":memory:")));
    conn->open();
    return conn;
}

// The SQLite databases built once (openCopyOfBuiltDatabase), by name, kept in memory.
std::map<QString, std::unique_ptr<db::Connection>>& builtSqliteDatabases() {
    static std::map<QString, std::unique_ptr<db::Connection>> built;
    return built;
}

} // namespace

void finishDatabases() {
    postgresPool::finish();
    sqlitePool::finish();
    // The databases built once close while the application and its SQL drivers still run.
    builtSqliteDatabases().clear();
}

bool usingPostgres() {
    // Any non-empty value selects Postgres; unset or empty keeps SQLite.
    return !qEnvironmentVariable("DORVANE_TEST_PG").isEmpty();
}

std::unique_ptr<db::Connection> openFreshDatabase() {
    // sqlitePool is given the template and openNewSqliteDatabase as the way to make a new
    // connection when it needs one.
    if (!usingPostgres())
        return sqlitePool::takeConnection(sqliteTemplate(), openNewSqliteDatabase);
    return postgresPool::takeConnection();
}

std::unique_ptr<db::Connection> openNewSqliteDatabase() {
    auto conn = openSqliteInMemory();
    copySqliteTemplate(*conn);
    app::prepareDatabase(*conn);
    return conn;
}

std::unique_ptr<db::Connection> openCopyOfBuiltDatabase(const QString& name,
                                                        const std::function<void(db::Connection&)>& build) {
    // Only lowercase ASCII letters pass: "base" is accepted, while "base1" or an empty name throw.
    static const QRegularExpression plainName(QStringLiteral("^[a-z]+$"));
    if (!plainName.match(name).hasMatch())
        throw db::Error(QStringLiteral("build a test database"), QStringLiteral("not a plain name: ") + name);
    if (usingPostgres()) {
        // postgresPool::takeBuilt supplies the database for this name, given the build callback,
        // and a new connection to it is opened and prepared.
        auto conn = std::make_unique<db::Connection>(postgresTestSettings(postgresPool::takeBuilt(name, build)));
        conn->open();
        app::prepareDatabase(*conn);
        return conn;
    }
    // operator[] inserts an empty pointer the first time a name is used, so build runs once per
    // name per process; if build throws, the entry stays empty and the next call builds again.
    // Each call returns its own copy and leaves the built database untouched.
    auto& built = builtSqliteDatabases()[name];
    if (!built) {
        auto conn = openNewSqliteDatabase();
        build(*conn);
        built = std::move(conn);
    }
    auto conn = openSqliteInMemory();
    copySqliteDatabase(*built, *conn);
    // The copied statistics are read as the engine reads them at the start.
    conn->execScript(QStringLiteral("ANALYZE sqlite_schema"));
    app::prepareDatabase(*conn);
    return conn;
}

std::unique_ptr<db::Connection> openSharedDatabase(const QString& folder) {
    // On Postgres the folder is ignored and a fresh pooled database is returned.
    if (usingPostgres())
        return openFreshDatabase();
    // A file database under the folder, so that further connections with the same settings open
    // the same data; the template is copied into it.
    auto conn = std::make_unique<db::Connection>(sqliteSettings(folder + QStringLiteral("/shared.db")));
    conn->open();
    copySqliteTemplate(*conn);
    app::prepareDatabase(*conn);
    return conn;
}

std::unique_ptr<db::Connection> openSecondConnection(const db::Connection& conn) {
    // Same settings, separate session; for an in-memory SQLite database this opens a new, empty
    // database rather than the same data.
    auto second = std::make_unique<db::Connection>(conn.settings());
    second->open();
    return second;
}

void dropFreshDatabase(std::unique_ptr<db::Connection> conn) {
    // A null connection is ignored, so TearDown after a failed open does nothing here.
    if (!conn)
        return;
    // The next test that takes the connection starts with nobody logged in over it.
    conn->setLogin({});
    // SQLite connections go back to sqlitePool; Postgres ones go back only when their database
    // name has the dorvane_t_ prefix; any other connection is destroyed when conn leaves scope.
    if (conn->isSqlite())
        sqlitePool::release(std::move(conn));
    else if (conn->dialect() == db::Dialect::Postgres && conn->settings().name.startsWith(QStringLiteral("dorvane_t_")))
        postgresPool::release(std::move(conn));
}

std::unique_ptr<db::Connection> openFreshSharedDatabase(const QString& file) {
    if (usingPostgres())
        return openFreshDatabase();
    // Unlike openSharedDatabase, no template is copied: whatever the file already holds is opened
    // and prepared as it is.
    db::ConnectionSettings s;
    s.sqliteFile = file;
    auto conn = std::make_unique<db::Connection>(s);
    conn->open();
    app::prepareDatabase(*conn);
    return conn;
}

namespace {

bool isRead(const QString& sql) {
    return sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive);
}

template <typename Write> auto sanctioned(db::Connection& conn, Write write) {
    // Commits only when write returns normally; if it throws, tx is left uncommitted.
    db::Transaction tx(conn);
    conn.sanctionGuardedWrites();
    auto result = write();
    tx.commit();
    return result;
}

} // namespace

int seedExec(db::Connection& conn, const QString& sql, const QVariantList& params) {
    return sanctioned(conn, [&] { return conn.exec(sql, params); });
}

QVariant seedScalar(db::Connection& conn, const QString& sql, const QVariantList& params) {
    return sanctioned(conn, [&] { return conn.scalar(sql, params); });
}

namespace {

// SQLite authorizer: denies reads, inserts, updates and deletes on any named table whose name does
// not start with sqlite_; other actions, and calls with no table name, are allowed.
int refuseTables(void*, int action, const char* table, const char*, const char*, const char*) {
    const bool tableAccess = action == SQLITE_READ || action == SQLITE_INSERT || action == SQLITE_UPDATE
        || action == SQLITE_DELETE;
    return tableAccess && table && qstrncmp(table, "sqlite_", 7) != 0 ? SQLITE_DENY : SQLITE_OK;
}

} // namespace

void refuseTableAccess(db::Connection& conn, bool refuse) {
    sqlite3* handle = db::driverHandle<sqlite3>(conn, "sqlite3*");
    if (!handle)
        throw db::Error(QStringLiteral("refuse table access"), QStringLiteral("no SQLite handle"));
    sqlitePool::noteAuthorizer(conn);
    // Setting it expires every statement prepared before: each is prepared, and checked, again.
    sqlite3_set_authorizer(handle, refuse ? refuseTables : nullptr, nullptr);
}

void closeDockedForms() {
    // Docked forms are deleted directly; the posted DeferredDelete events are then delivered, so
    // the windows that scheduled their own deletion are freed now, while the data module and
    // connection still exist.
    for (QWidget* form : core::DockedForms())
        delete form;
    // And the windows the test closed, which free themselves once events are next processed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace testsupport

void DbTest::SetUp() {
    conn_ = openDatabase();
}

void DbTest::TearDown() {
    testsupport::closeDockedForms();
    // Forms close while conn_ is still open, and the second Postgres session is closed before the
    // main connection goes back to its pool.
    other_.reset();
    db::Connection::setFixedClock(std::nullopt);
    testsupport::dropFreshDatabase(std::move(conn_));
}

db::Connection& DbTest::otherWorkstation() {
    // On SQLite the same connection serves as the other workstation; only Postgres opens a second
    // session, on first use, and reuses it until TearDown.
    if (!isPostgres())
        return *conn_;
    if (!other_)
        other_ = testsupport::openSecondConnection(*conn_);
    return *other_;
}

QVariant DbTest::scalar(const QString& sql, const QVariantList& params) {
    // Reads run directly on the connection; anything else goes through seedScalar's sanctioned
    // transaction, so seeding passes the write guard.
    return testsupport::isRead(sql) ? conn_->scalar(sql, params) : testsupport::seedScalar(*conn_, sql, params);
}

int DbTest::exec(const QString& sql, const QVariantList& params) {
    return testsupport::isRead(sql) ? conn_->exec(sql, params) : testsupport::seedExec(*conn_, sql, params);
}

int DbTest::countRows(const QString& table) {
    return conn_->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

void DbTest::refuseWrites(const QString& table, const QString& message) {
    // Aborts every INSERT and UPDATE on the table with message, leaving DELETE alone. On Postgres
    // one function and one trigger are named refuse_<table>; on SQLite the two triggers are
    // refuse_<table>_INSERT and refuse_<table>_UPDATE. Neither statement uses IF NOT EXISTS, so a
    // second call for the same table fails on the existing names.
    const QString name = QStringLiteral("refuse_") + table;
    if (isPostgres()) {
        conn_->execScript(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION '%2'; END $$ "
                                         "LANGUAGE plpgsql").arg(name, message));
        conn_->execScript(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT OR UPDATE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                              .arg(name, table));
        return;
    }
    for (const char* event : {"INSERT", "UPDATE"})
        conn_->execScript(QStringLiteral("CREATE TRIGGER %1_%2 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                              .arg(name, QString::fromLatin1(event), table, message));
}

void DbTest::expectColumns(const QString& table, const std::vector<const char*>& columns) {
    // WHERE 1 = 0 returns no rows but still yields the column list; the names are then compared
    // case-insensitively.
    db::Query q(*conn_, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"));
    q.exec();
    const QSqlRecord rec = q.record();
    QStringList have;
    for (int i = 0; i < rec.count(); ++i)
        have << rec.fieldName(i).toLower();
    for (const char* c : columns)
        EXPECT_TRUE(have.contains(QString::fromUtf8(c).toLower()))
            << table.toStdString() << " lacks column " << c;
}
