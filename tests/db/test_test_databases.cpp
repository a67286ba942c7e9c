// The tests' own databases: a database a test used comes back to the next test equal to a fresh
// copy of the template, and one whose definitions or settings a test changed does not come back
// at all; a connection comes back to the next test only as a new one would be.

#include "support/DbTest.h"
#include "support/PostgresPool.h"
#include "support/TestClock.h"

#include "db/Query.h"
#include "documents/server/DocumentSave.h"

#include <QMap>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

QStringList firstColumn(db::Connection& conn, const QString& sql) {
    db::Query q(conn, sql);
    q.exec();
    QStringList values;
    while (q.next())
        values << q.text(0);
    return values;
}

std::unique_ptr<db::Connection> openByName(const QString& name) {
    auto conn = std::make_unique<db::Connection>(testsupport::postgresTestSettings(name));
    conn->open();
    return conn;
}

// Every table and sequence, as the catalogue of the template lists them, whose rows or position
// differ between the database `name` and the template.
QStringList differencesFromTemplate(const QString& name) {
    const auto tpl = openByName(testsupport::postgresPool::templateName());
    const auto used = openByName(name);
    QStringList differences;
    const QStringList tables =
        firstColumn(*tpl, u"SELECT c.oid::regclass::text FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                          "WHERE c.relkind = 'r' AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
                          "AND n.nspname NOT LIKE 'pg\\_%' ORDER BY 1"_s);
    for (const QString& table : tables) {
        const QString rows = u"SELECT t::text FROM %1 t ORDER BY 1"_s.arg(table);
        if (firstColumn(*tpl, rows) != firstColumn(*used, rows))
            differences << table;
    }
    const QStringList sequences = firstColumn(*tpl, u"SELECT oid::regclass::text FROM pg_class WHERE relkind = 'S' ORDER BY 1"_s);
    for (const QString& sequence : sequences) {
        const QString position = u"SELECT format('%s %s', last_value, is_called) FROM %1"_s.arg(sequence);
        if (firstColumn(*tpl, position) != firstColumn(*used, position))
            differences << sequence;
    }
    EXPECT_TRUE(tables.contains(u"carrepinfo"_s)) << "the catalogue lists the program's tables";
    return differences;
}

// Takes databases from the pool, giving back the others, until `name` is handed out again, as to
// the next test; false when it does not come back among the next few.
bool comesBack(const QString& name) {
    for (int i = 0; i < 4; ++i) {
        const QString next = testsupport::postgresPool::take();
        if (next == name)
            return true;
        testsupport::postgresPool::release(next);
    }
    return false;
}

bool exists(const QString& name) {
    const auto admin = openByName(u"postgres"_s);
    return admin->scalar(u"SELECT count(*) FROM pg_database WHERE datname = ?"_s, {name}).toInt() == 1;
}

// A column added and read (statements and column types learnt of it), then rolled back.
void changeADefinitionAndRollBack(db::Connection& c) {
    db::Transaction tx(c);
    c.execScript(u"ALTER TABLE Department ADD COLUMN pool_probe int"_s);
    c.scalar(u"SELECT * FROM Department"_s);
    c.columnTypes();
}

// Rows a test writes: an order saved (its kept totals follow by trigger), ledger rows booked
// (the day totals follow), a setting changed, a seed row deleted, sequences moved.
void writeRowsAsATestDoes(db::Connection& c) {
    const testsupport::FixedClocks clocks;
    const QVariant store =
        testsupport::seedScalar(c, u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('池', 0) RETURNING DepartID"_s);
    testsupport::seedExec(c, u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00001', '秦EV')"_s);
    documents::server::DocumentRecord order;
    order.CarDate = testsupport::quietMoment();
    order.UserName = u"李四"_s;
    order.MobilePhone = u"13800000001"_s;
    order.CarCPH = u"粤A00001"_s;
    order.QixianType = u"按天短租"_s;
    order.CarBeginDate = testsupport::quietMoment().addDays(1);
    order.CarEndDate = testsupport::quietMoment().addDays(3);
    order.ZujinMoneys = Money::parse(u"400"_s);
    order.KDSumMoney = Money::parse(u"400"_s);
    documents::server::P_RepZulinInfoSave(c, order, u"0001"_s);
    for (const char* amount : {"500", "-200"})
        testsupport::seedExec(c,
                              u"INSERT INTO FinSyInfo (SyInout, SyType, DanJucode, CarCode, DepartID, InputMan, SyMan, "
                              "InputDate, SyDate, SumMoneys, CashMoney) VALUES (0, -1, 'SK-1', 'YY-1', ?, '0001', '0001', "
                              "'2026-12-09 10:00:00', '2026-12-09 10:00:00', ?, ?)"_s,
                              {store, QString::fromLatin1(amount), QString::fromLatin1(amount)});
    testsupport::seedExec(c, u"UPDATE Sysbase SET ValueInt = 1 - ValueInt WHERE SysID = 21"_s);
    testsupport::seedExec(c, u"DELETE FROM Sysbase WHERE SysID = (SELECT max(SysID) FROM Sysbase)"_s);
}

} // namespace

class TestDatabasePoolDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::usingPostgres())
            GTEST_SKIP() << "the pool holds PostgreSQL databases";
        conn_ = testsupport::openFreshDatabase();
        name_ = conn_->settings().name;
    }
    void TearDown() override { testsupport::dropFreshDatabase(std::move(conn_)); }

    void closeDatabase() { conn_.reset(); }

    std::unique_ptr<db::Connection> conn_;
    QString name_;
};

// A test that saves an order (its kept totals follow by trigger), books ledger rows (the
// day totals follow), changes a setting, deletes a seed row and moves
// sequences leaves a database the next test gets back equal to a fresh copy: whether it closed
// its session or left it to be kept for the next test, and also on a database put back before.
TEST_F(TestDatabasePoolDbTest, AUsedDatabaseComesBackEqualToAFreshCopy) {
    ASSERT_EQ(conn_->scalar(u"SELECT current_setting('autovacuum')"_s).toString().toStdString(), "off")
        << "a server that analyzes tables on its own may analyze this database before it is put back, "
           "which rightly sends it to be dropped: the test servers run without autovacuum";
    for (const bool sessionKept : {false, true, true}) {
        SCOPED_TRACE(sessionKept ? "session kept" : "session closed");
        if (!conn_)
            conn_ = testsupport::openFreshDatabase();
        name_ = conn_->settings().name;
        writeRowsAsATestDoes(*conn_);
        if (sessionKept) {
            // The session hands the server the counts of what it wrote, as it does now and then on
            // its own; then it writes a table more, which the server would not hear of from it for
            // a while, and the test ends at once, as most do.
            conn_->scalar(u"SELECT pg_stat_force_next_flush()"_s);
            conn_->scalar(u"SELECT 1"_s);
            testsupport::seedExec(*conn_, u"INSERT INTO ReportSet (ReportName) VALUES ('池')"_s);
            testsupport::dropFreshDatabase(std::move(conn_));
        } else {
            const QStringList written = differencesFromTemplate(name_);
            for (const char* table : {"carrepinfo", "setxuhaono", "carlistinfo", "finsyinfo", "finsyinfoday", "sysbase", "department"})
                EXPECT_TRUE(written.contains(QString::fromLatin1(table))) << table << " was written: " << written.join(u' ').toStdString();
            closeDatabase();
            testsupport::postgresPool::release(name_);
        }
        ASSERT_TRUE(comesBack(name_));
        EXPECT_EQ(differencesFromTemplate(name_).join(u' ').toStdString(), "");
        testsupport::postgresPool::release(name_);
    }
}

// The pool's own sessions on a test's database: those of the pool that put it back.
QStringList poolSessions(const QString& name) {
    const auto admin = openByName(u"postgres"_s);
    db::Query q(*admin, u"SELECT pid::text FROM pg_stat_activity WHERE datname = ? "
                        "AND application_name = 'dorvane test pool'"_s);
    q.bind(name).exec();
    QStringList pids;
    while (q.next())
        pids << q.text(0);
    return pids;
}

// A database whose definitions, statistics, rights or own settings a test changed (definitions
// dropped, changed from a function or by an event trigger of the test's own among them, and the
// pool's own watch on them switched off) is dropped, not given to another test; one where only rows changed is put
// back. Each change is made to a database put back once already, as most are: the pool's session on it, kept from that put-back
// with its statements prepared, must see the change as a new session would.
TEST_F(TestDatabasePoolDbTest, ADatabaseWhoseDefinitionsChangedIsNotReused) {
    const char* const changes[] = {
        nullptr,
        "CREATE TABLE PoolProbe (id int)",
        "CREATE INDEX PoolProbeIndex ON Department (DepartName)",
        "CREATE FUNCTION pool_probe() RETURNS int AS 'SELECT 1' LANGUAGE sql",
        "ALTER TABLE Department ALTER COLUMN DepartName SET STATISTICS 500",
        "ANALYZE Department",
        "GRANT SELECT ON Department TO PUBLIC",
        "ALTER DATABASE %1 SET work_mem = '8MB'",
        "REVOKE ALL ON DATABASE %1 FROM PUBLIC",
        "DROP TRIGGER trg_canshuinit_rowversion ON CanshuInit",
        "DROP INDEX ix_powerqx_parentpowerid",
        "DROP FUNCTION DaysBetween(timestamp, timestamp) CASCADE",
        "COMMENT ON TABLE Department IS 'pool probe'",
        "DO $$BEGIN EXECUTE 'CREATE VIEW PoolProbe AS SELECT 1 AS id'; END$$",
        "TRUNCATE Department CASCADE",
        "REINDEX TABLE Department",
        "CREATE EVENT TRIGGER pool_probe ON ddl_command_start EXECUTE FUNCTION dorvane_pool.note_definitions()",
        "ALTER EVENT TRIGGER dorvane_pool_ddl_command_end DISABLE",
    };
    for (const char* change : changes) {
        SCOPED_TRACE(change ? change : "rows only");
        if (!conn_)
            conn_ = testsupport::openFreshDatabase();
        name_ = conn_->settings().name;
        testsupport::seedExec(*conn_, u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('池', 0)"_s);
        closeDatabase();
        ASSERT_TRUE(testsupport::postgresPool::putBackNow(name_));
        const QStringList keptSession = poolSessions(name_);
        EXPECT_EQ(keptSession.size(), 1);

        conn_ = testsupport::openFreshDatabase();
        ASSERT_EQ(conn_->settings().name, name_) << "a database put back at once is the next one handed out";
        testsupport::seedExec(*conn_, u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('池', 0)"_s);
        if (change)
            conn_->execScript(QString::fromUtf8(change).replace(u"%1"_s, name_));
        closeDatabase();
        const bool rowsOnly = change == nullptr;
        EXPECT_EQ(testsupport::postgresPool::putBackNow(name_), rowsOnly);
        EXPECT_EQ(exists(name_), rowsOnly);
        if (rowsOnly) {
            EXPECT_EQ(poolSessions(name_), keptSession) << "the pool's session is kept from one put-back to the next";
            EXPECT_EQ(differencesFromTemplate(name_).join(u' ').toStdString(), "");
        }
    }
}

namespace {

// What a test may leave in its own session beyond the database, and a statement whose answer
// shows it to the next test on that session.
struct SessionLeftover {
    const char* what;
    std::function<void(db::Connection&)> leave;
    const char* probe;
    bool probeInTransaction = false;
};

// A statement run on the driver's connection as it is, past the program's connection and what it
// does before such statements.
std::function<void(db::Connection&)> raw(const char* sql) {
    return [sql](db::Connection& c) {
        QSqlQuery q(c.database());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << ": " << q.lastError().text().toStdString();
    };
}

// The probe's answer on `conn`, or the error it met.
QString answer(db::Connection& conn, const SessionLeftover& leftover) {
    try {
        std::optional<db::Transaction> tx;
        if (leftover.probeInTransaction)
            tx.emplace(conn);
        return conn.scalar(QString::fromUtf8(leftover.probe)).toString();
    } catch (const db::Error&) {
        return u"(refused)"_s;
    }
}

} // namespace

// A test gets its connection in the state of a new session: whatever the test before it left in
// the session it used (settings, role, an open transaction, locks, cursors, prepared statements,
// channels, temporary tables, the sequences it read, statements prepared for definitions it
// changed and rolled back) is not there for the next test on that database. A session left as it
// was new is kept for the next test.
TEST_F(TestDatabasePoolDbTest, TheNextTestFindsItsSessionAsNew) {
    const SessionLeftover leftovers[] = {
        {"nothing", [](db::Connection&) {}, "SELECT pg_backend_pid()"},
        {"a time zone", raw("SET TimeZone = 'Asia/Tokyo'"), "SELECT current_setting('TimeZone')"},
        {"a lock time-out", raw("SET lock_timeout = '20s'"), "SELECT current_setting('lock_timeout')"},
        {"a setting of the program's", raw("SELECT set_config('dorvane.sanctioned', 'on', false)"),
         "SELECT current_setting('dorvane.sanctioned', true) IS DISTINCT FROM 'on'"},
        {"a role", raw("SET ROLE pg_read_all_data"), "SELECT current_user"},
        {"a session role", raw("SET SESSION AUTHORIZATION pg_read_all_data"), "SELECT session_user"},
        {"an open transaction", raw("BEGIN"), "SELECT now() = statement_timestamp()"},
        {"an advisory lock", raw("SELECT pg_advisory_lock(4711)"),
         "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' "
         "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"},
        {"a cursor", raw("DECLARE pool_probe CURSOR WITH HOLD FOR SELECT 1"), "SELECT count(*) FROM pg_cursors"},
        {"a prepared statement", raw("PREPARE pool_probe AS SELECT 1"),
         "SELECT count(*) FROM pg_prepared_statements WHERE name = 'pool_probe'"},
        {"a channel", raw("LISTEN pool_probe"), "SELECT count(*) FROM pg_listening_channels()"},
        {"a temporary table", raw("CREATE TEMP TABLE pool_probe (id int)"),
         "SELECT count(*) FROM pg_class WHERE relname = 'pool_probe'"},
        {"a sequence read", raw("SELECT nextval(pg_get_serial_sequence('department', 'departid'))"),
         "SELECT lastval()"},
        {"a definition changed and rolled back",
         &changeADefinitionAndRollBack,
         "SELECT * FROM Department", true},
    };
    closeDatabase();
    for (const SessionLeftover& leftover : leftovers) {
        SCOPED_TRACE(leftover.what);
        conn_ = testsupport::openFreshDatabase();
        name_ = conn_->settings().name;
        const QString asNew = answer(*testsupport::openSecondConnection(*conn_), leftover);
        const QVariant pid = conn_->scalar(u"SELECT pg_backend_pid()"_s);
        leftover.leave(*conn_);
        testsupport::dropFreshDatabase(std::move(conn_));
        bool cameBack = false;
        for (int i = 0; i < 4 && !cameBack; ++i) {
            conn_ = testsupport::openFreshDatabase();
            cameBack = conn_->settings().name == name_;
            if (cameBack && leftover.probe == leftovers[0].probe)
                EXPECT_EQ(conn_->scalar(u"SELECT pg_backend_pid()"_s), pid) << "a session left as new is kept";
            else if (leftover.probe != leftovers[0].probe)
                EXPECT_EQ(answer(*conn_, leftover).toStdString(), asNew.toStdString());
            EXPECT_FALSE(conn_->columnTypes().value(u"pool_probe"_s).contains(u"department"_s));
            testsupport::dropFreshDatabase(std::move(conn_));
        }
    }
}

namespace {

// What a test may leave on its SQLite connection, and what shows it to the next test.
struct ConnectionLeftover {
    const char* what;
    std::function<void(db::Connection&)> leave;
    std::function<QString(db::Connection&)> probe;
    // Whether the next test is to get the same connection.
    bool kept = false;
};

sqlite3* sqliteHandle(db::Connection& c) {
    return *static_cast<sqlite3* const*>(c.database().driver()->handle().data());
}

// The first value `sql` reads, or that the engine refused it.
std::function<QString(db::Connection&)> reads(const char* sql) {
    return [sql](db::Connection& c) {
        QSqlQuery q(c.database());
        return q.exec(QString::fromUtf8(sql)) && q.next() ? q.value(0).toString() : u"(refused)"_s;
    };
}

// Every table's rows, the engine's own tables among them, in the order a read without ORDER BY
// gives them (the rowid with them where there is one), each value with its type.
QString contents(db::Connection& c) {
    QStringList out;
    for (const QString& table : firstColumn(c, u"SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name"_s)) {
        QSqlQuery q(c.database());
        if (!q.exec(u"SELECT _rowid_, * FROM \"%1\""_s.arg(table)) && !q.exec(u"SELECT * FROM \"%1\""_s.arg(table)))
            out << table + u": "_s + q.lastError().text();
        while (q.next()) {
            QStringList row{table};
            for (int i = 0; i < q.record().count(); ++i)
                row << (q.isNull(i) ? u"NULL"_s : QString::fromLatin1(q.value(i).typeName()) + u':' + q.value(i).toString());
            out << row.join(u'|');
        }
    }
    return out.join(u'\n');
}

int refuseAll(void*, int) {
    return 0;
}

void probeFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    sqlite3_result_int(ctx, 7);
}

int reverseOrder(void*, int aLength, const void* a, int bLength, const void* b) {
    return -QByteArray(static_cast<const char*>(a), aLength).compare(QByteArray(static_cast<const char*>(b), bLength));
}

// Whether a commit goes through.
QString commits(db::Connection& c) {
    QSqlQuery q(c.database());
    return q.exec(u"BEGIN"_s) && q.exec(u"SELECT 1"_s) && q.exec(u"COMMIT"_s) ? u"committed"_s : u"(refused)"_s;
}

} // namespace

// On SQLite a test gets its connection as a new one would be and its database as a fresh copy:
// whatever the test before it left on the connection it used (rows written, by triggers too,
// sequences moved, an open transaction, settings, definitions, statistics, an authorizer, a busy
// handler, functions, collations, hooks) is not there for the next test. A connection left with
// nothing but rows written is kept for the next test.
TEST(TestSqlitePoolDbTest, TheNextTestFindsItsConnectionAsNew) {
    if (testsupport::usingPostgres())
        GTEST_SKIP() << "the pool holds SQLite connections";
    const auto raw = [](const char* sql) {
        return [sql](db::Connection& c) {
            QSqlQuery q(c.database());
            ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << sql << ": " << q.lastError().text().toStdString();
        };
    };
    const ConnectionLeftover leftovers[] = {
        {"nothing", [](db::Connection&) {}, nullptr, true},
        {"rows written, kept totals among them", writeRowsAsATestDoes, reads("SELECT last_insert_rowid()"), true},
        {"a sequence moved by hand", raw("UPDATE sqlite_sequence SET seq = seq + 1000"), nullptr, true},
        {"an open transaction", raw("BEGIN"),
         [](db::Connection& c) { return QString::number(sqlite3_get_autocommit(sqliteHandle(c))); }},
        {"recursive triggers", raw("PRAGMA recursive_triggers = ON"), reads("PRAGMA recursive_triggers")},
        {"foreign keys on", raw("PRAGMA foreign_keys = ON"), reads("PRAGMA foreign_keys")},
        {"a page cache", raw("PRAGMA cache_size = 7"), reads("PRAGMA cache_size")},
        {"reads only", raw("PRAGMA query_only = ON"), reads("PRAGMA query_only")},
        {"LIKE minding case", raw("PRAGMA case_sensitive_like = ON"), reads("SELECT 'a' LIKE 'A'")},
        {"a busy handler",
         [](db::Connection& c) { sqlite3_busy_handler(sqliteHandle(c), &refuseAll, nullptr); },
         reads("PRAGMA busy_timeout")},
        {"a temporary table", raw("CREATE TEMP TABLE pool_probe (id)"), reads("SELECT count(*) FROM temp.sqlite_schema")},
        {"an attached database", raw("ATTACH ':memory:' AS pool_probe"), reads("SELECT count(*) FROM pragma_database_list WHERE name NOT IN ('main', 'temp')")},
        {"a definition", raw("CREATE INDEX pool_probe ON Department (DepartName)"),
         reads("SELECT count(*) FROM sqlite_schema WHERE name = 'pool_probe'")},
        {"a definition changed and rolled back",
         &changeADefinitionAndRollBack,
         [](db::Connection& c) { return QString::number(c.columnTypes().value(u"pool_probe"_s).size()); }},
        {"statistics", raw("ANALYZE Department"), reads("SELECT group_concat(idx || stat) FROM sqlite_stat1")},
        {"an authorizer", [](db::Connection& c) { testsupport::refuseTableAccess(c, true); },
         reads("SELECT count(*) FROM Department")},
        {"a function",
         [](db::Connection& c) {
             sqlite3_create_function_v2(sqliteHandle(c), "pool_probe", 0, SQLITE_UTF8, nullptr, &probeFunction, nullptr,
                                        nullptr, nullptr);
         },
         reads("SELECT pool_probe()")},
        {"a collation",
         [](db::Connection& c) {
             sqlite3_create_collation(sqliteHandle(c), "pool_probe", SQLITE_UTF8, nullptr, &reverseOrder);
         },
         reads("SELECT 'a' < 'b' COLLATE pool_probe")},
        {"a commit hook",
         [](db::Connection& c) { sqlite3_commit_hook(sqliteHandle(c), [](void*) { return 1; }, nullptr); }, commits,
         true},
    };
    for (const ConnectionLeftover& leftover : leftovers) {
        SCOPED_TRACE(leftover.what);
        auto used = testsupport::openFreshDatabase();
        const QString usedName = used->database().connectionName();
        leftover.leave(*used);
        testsupport::dropFreshDatabase(std::move(used));

        auto next = testsupport::openFreshDatabase();
        const auto brandNew = testsupport::openNewSqliteDatabase();
        EXPECT_EQ(next->database().connectionName() == usedName, leftover.kept);
        if (leftover.probe)
            EXPECT_EQ(leftover.probe(*next).toStdString(), leftover.probe(*brandNew).toStdString());
        EXPECT_EQ(contents(*next).toStdString(), contents(*brandNew).toStdString());
        EXPECT_EQ(next->transactionDepth(), 0);
        testsupport::dropFreshDatabase(std::move(next));
    }
}
