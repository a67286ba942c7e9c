#include "support/DbTest.h"

#include "app/ServerCatalog.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QMap>
#include <QSqlRecord>
#include <QStringList>
#include <atomic>

namespace testsupport {

namespace {

QMap<QString, QString> pgSettingsMap() {
    // DORVANE_TEST_PG: "host=/tmp/sock port=5432 user=postgres [password=...]"
    QMap<QString, QString> map;
    const auto parts = qEnvironmentVariable("DORVANE_TEST_PG").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const auto& part : parts) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0)
            map.insert(part.left(eq), part.mid(eq + 1));
    }
    return map;
}

db::ConnectionSettings pgSettings(const QString& dbname) {
    const auto map = pgSettingsMap();
    db::ConnectionSettings s;
    s.dialect = db::Dialect::Postgres;
    s.host = map.value(QStringLiteral("host"), QStringLiteral("localhost"));
    s.port = map.value(QStringLiteral("port"), QStringLiteral("5432")).toInt();
    s.user = map.value(QStringLiteral("user"), QStringLiteral("postgres"));
    s.password = map.value(QStringLiteral("password"));
    s.name = dbname;
    return s;
}

QString processTag() {
    return QString::number(QCoreApplication::applicationPid());
}

QString templateName() {
    return QStringLiteral("dorvane_tpl_") + processTag();
}

void adminExec(const QString& sql) {
    db::Connection admin(pgSettings(QStringLiteral("postgres")));
    admin.open();
    admin.execScript(sql);
}

// PostgreSQL 15 copies a database block by block through the write-ahead log unless told to copy
// its files, which is twice as fast for a small database like a test's.
QString copyStrategy() {
    static const QString strategy = [] {
        db::Connection admin(pgSettings(QStringLiteral("postgres")));
        admin.open();
        const int version = admin.scalar(QStringLiteral("SELECT current_setting('server_version_num')")).toInt();
        return version >= 150000 ? QStringLiteral(" STRATEGY FILE_COPY") : QString();
    }();
    return strategy;
}

void ensureTemplate() {
    static bool ready = false;
    if (ready)
        return;
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(templateName()));
    adminExec(QStringLiteral("CREATE DATABASE %1").arg(templateName()));
    {
        db::Connection tpl(pgSettings(templateName()));
        tpl.open();
        app::prepareDatabase(tpl);
    }
    ready = true;
    std::atexit([] {
        try {
            adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(templateName()));
        } catch (...) {
        }
    });
}

} // namespace

bool usingPostgres() {
    return !qEnvironmentVariable("DORVANE_TEST_PG").isEmpty();
}

std::unique_ptr<db::Connection> openFreshDatabase() {
    if (!usingPostgres()) {
        db::ConnectionSettings s;
        s.dialect = db::Dialect::Sqlite;
        s.sqliteFile = QStringLiteral(":memory:");
        auto conn = std::make_unique<db::Connection>(s);
        conn->open();
        app::prepareDatabase(*conn);
        return conn;
    }
    ensureTemplate();
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("dorvane_t_%1_%2").arg(processTag()).arg(++counter);
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    adminExec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3").arg(name, templateName(), copyStrategy()));
    auto conn = std::make_unique<db::Connection>(pgSettings(name));
    conn->open();
    app::prepareDatabase(*conn);
    return conn;
}

std::unique_ptr<db::Connection> openSharedDatabase(const QString& folder) {
    if (usingPostgres())
        return openFreshDatabase();
    db::ConnectionSettings s;
    s.dialect = db::Dialect::Sqlite;
    s.sqliteFile = folder + QStringLiteral("/shared.db");
    auto conn = std::make_unique<db::Connection>(s);
    conn->open();
    app::prepareDatabase(*conn);
    return conn;
}

std::unique_ptr<db::Connection> openSecondConnection(const db::Connection& conn) {
    auto second = std::make_unique<db::Connection>(conn.settings());
    second->open();
    return second;
}

void dropFreshDatabase(std::unique_ptr<db::Connection> conn) {
    if (!conn)
        return;
    const bool pg = conn->dialect() == db::Dialect::Postgres;
    const QString name = conn->settings().name;
    conn.reset();
    if (pg && name.startsWith(QStringLiteral("dorvane_t_")))
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
}

namespace {

bool isRead(const QString& sql) {
    return sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive);
}

template <typename Write> auto sanctioned(db::Connection& conn, Write write) {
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

} // namespace testsupport

void DbTest::SetUp() {
    conn_ = testsupport::openFreshDatabase();
}

void DbTest::TearDown() {
    other_.reset();
    db::Connection::setFixedClock(std::nullopt);
    testsupport::dropFreshDatabase(std::move(conn_));
}

db::Connection& DbTest::otherWorkstation() {
    if (!isPostgres())
        return *conn_;
    if (!other_)
        other_ = testsupport::openSecondConnection(*conn_);
    return *other_;
}

QVariant DbTest::scalar(const QString& sql, const QVariantList& params) {
    return testsupport::isRead(sql) ? conn_->scalar(sql, params) : testsupport::seedScalar(*conn_, sql, params);
}

int DbTest::exec(const QString& sql, const QVariantList& params) {
    return testsupport::isRead(sql) ? conn_->exec(sql, params) : testsupport::seedExec(*conn_, sql, params);
}

int DbTest::countRows(const QString& table) {
    return conn_->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

void DbTest::refuseWrites(const QString& table, const QString& message) {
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
