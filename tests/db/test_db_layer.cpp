#include "app/ServerCatalog.h"
#include "db/BackgroundReader.h"
#include "db/DateTimeText.h"
#include "db/ProcRegistry.h"
#include "db/RecordMap.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "support/DbTest.h"

#include <QTemporaryDir>
#include <atomic>
#include <thread>
#include <QThread>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

class DbLayerDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        conn().execScript(u"CREATE TABLE t_probe (k {id}, name VARCHAR(60), amount {money}, at {datetime}, d {date})"_s
                              .replace(u"{id}"_s, db::translateTypeTokens(u"{id}"_s, conn().dialect()))
                              .replace(u"{money}"_s, u"NUMERIC(19,4)"_s)
                              .replace(u"{datetime}"_s, db::translateTypeTokens(u"{datetime}"_s, conn().dialect()))
                              .replace(u"{date}"_s, db::translateTypeTokens(u"{date}"_s, conn().dialect())));
    }
    int probeCount() { return scalar(u"SELECT COUNT(*) FROM t_probe"_s).toInt(); }
    void insertProbe(const QString& name) { exec(u"INSERT INTO t_probe (name) VALUES (?)"_s, {name}); }
};

TEST_F(DbLayerDbTest, BoundValuesNeverChangeTheStatement) {
    const QString hostile = u"x'); DELETE FROM t_probe; --"_s;
    insertProbe(u"keep"_s);
    insertProbe(hostile);
    EXPECT_EQ(probeCount(), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t_probe WHERE name = ?"_s, {hostile}).toInt(), 1);
    // % and _ typed into a filter stay inside the bound pattern.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t_probe WHERE name LIKE ?"_s, {u"%DELETE%"_s}).toInt(), 1);
}

TEST_F(DbLayerDbTest, MoneyDatesAndNullsRoundTrip) {
    const QDateTime at(QDate(2026, 3, 6), QTime(14, 30, 15));
    db::Query ins(conn(), u"INSERT INTO t_probe (name, amount, at, d) VALUES (?, ?, ?, ?)"_s);
    ins.bind(u"a"_s).bind(*Money::parse(u"1234567.8912")).bind(at).bind(QDate(2020, 2, 29)).exec();
    ins.bind(u"b"_s).bind(std::optional<Money>()).bind(QDateTime()).bind(QDate()).exec();

    db::Query q(conn(), u"SELECT name, amount, at, d FROM t_probe ORDER BY name"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money(1)->toPlainText(), u"1234567.8912"_s);
    EXPECT_EQ(q.dateTime(2), at);
    EXPECT_EQ(q.date(3), QDate(2020, 2, 29));
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.money(1).has_value());
    EXPECT_FALSE(q.dateTime(2).isValid());
    EXPECT_TRUE(q.isNull(3));
    // Sums come back through Money, exact to four decimals on both engines.
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SUM(amount) FROM t_probe"_s))->toPlainText(), u"1234567.8912"_s);
    // Date comparisons with bound values are ordered on both engines.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t_probe WHERE at >= ? AND at < ?"_s,
                     {QDateTime(QDate(2026, 3, 6), QTime(0, 0)), QDateTime(QDate(2026, 3, 7), QTime(0, 0))})
                  .toInt(),
              1);
}

TEST_F(DbLayerDbTest, TheWholeRangeOfAmountsReadsBackExactly) {
    const Money amounts[] = {Money::max(), Money::min(), *Money::parse(u"12345678901.2345"),
                             *Money::parse(u"-98765432109.8765"), Money::fromUnits(99999999999),
                             *Money::parse(u"1.015"), Money::fromRaw(-1)};
    for (const Money m : amounts) {
        SCOPED_TRACE(m.toPlainText().toStdString());
        exec(u"DELETE FROM t_probe"_s);
        db::Query(conn(), u"INSERT INTO t_probe (name, amount) VALUES ('m', ?)"_s).bind(m).exec();
        db::Query q(conn(), u"SELECT amount FROM t_probe"_s);
        q.exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.money(0), m);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t_probe WHERE amount = ?"_s, {QVariant::fromValue(m)}).toInt(), 1);
    }
    // An amount the column would not keep exactly is refused, not stored with lost digits.
    for (const Money beyond : {Money::max() + Money::fromRaw(1), Money::fromRaw(INT64_MIN + 1)}) {
        db::Query ins(conn(), u"INSERT INTO t_probe (name, amount) VALUES ('x', ?)"_s);
        EXPECT_THROW(ins.bind(beyond), db::Error);
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t_probe WHERE name = 'x'"_s).toInt(), 0);
}

TEST_F(DbLayerDbTest, NestedTransactionsBecomeSavepoints) {
    {
        db::Transaction outer(conn());
        insertProbe(u"outer"_s);
        {
            db::Transaction inner(conn());
            insertProbe(u"inner, rolled back"_s);
        }
        {
            db::Transaction inner(conn());
            insertProbe(u"inner, kept"_s);
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(probeCount(), 2);
    {
        db::Transaction outer(conn());
        insertProbe(u"lost"_s);
        db::Transaction inner(conn());
        insertProbe(u"lost too"_s);
        inner.commit();
    } // outer not committed: everything goes
    EXPECT_EQ(probeCount(), 2);
    EXPECT_EQ(conn().transactionDepth(), 0);
}

// A batch gives each row a savepoint of the group's transaction, one after the other: each row's
// own work is kept or undone alone, whatever its neighbours did, and a level undone takes the
// savepoints kept inside it with it.
TEST_F(DbLayerDbTest, SavepointsOneAfterTheOtherKeepEachRowsOwnWork) {
    {
        db::Transaction group(conn());
        for (const auto& [name, keep] : {std::pair{u"row 1"_s, true}, {u"row 2"_s, false}, {u"row 3"_s, true},
                                         {u"row 4"_s, true}, {u"row 5"_s, false}}) {
            db::Transaction row(conn());
            insertProbe(name);
            if (keep)
                row.commit();
        }
        insertProbe(u"group"_s);
        {
            db::Transaction middle(conn());
            db::Transaction row(conn());
            insertProbe(u"kept inside a level undone"_s);
            row.commit();
        }
        group.commit();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t_probe WHERE name IN ('row 1', 'row 3', 'row 4', 'group')"_s).toInt(), 4);
    EXPECT_EQ(probeCount(), 4);
    EXPECT_EQ(conn().transactionDepth(), 0);
}

// A connection the server dropped (a restart ends every session the same way) is opened again
// before the next action, which then runs, a read or a write; inside a transaction it is never
// opened again behind the transaction's back.
TEST_F(DbLayerDbTest, ADroppedConnectionIsOpenedAgainBeforeTheNextAction) {
    if (!isPostgres())
        GTEST_SKIP() << "a dropped server connection is PostgreSQL's";
    const auto other = testsupport::openSecondConnection(conn());
    const auto drop = [&] {
        const QVariant pid = scalar(u"SELECT pg_backend_pid()"_s);
        other->scalar(u"SELECT pg_terminate_backend(?, 5000)"_s, {pid});
    };
    drop();
    EXPECT_EQ(scalar(u"SELECT 1"_s).toInt(), 1);
    drop();
    insertProbe(u"after"_s);
    EXPECT_EQ(probeCount(), 1);
    drop();
    {
        db::Transaction tx(conn());
        insertProbe(u"first in a transaction"_s);
        tx.commit();
    }
    EXPECT_EQ(probeCount(), 2);

    {
        db::Transaction tx(conn());
        insertProbe(u"lost"_s);
        drop();
        EXPECT_THROW(insertProbe(u"lost too"_s), db::Error);
        EXPECT_THROW(insertProbe(u"lost too"_s), db::Error);
    }
    {
        db::Transaction tx(conn());
        insertProbe(u"kept"_s);
        tx.commit();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t_probe WHERE name IN ('after', 'kept')"_s).toInt(), 2);
    EXPECT_EQ(probeCount(), 3);
    EXPECT_EQ(scalar(u"SELECT current_setting('application_name')"_s), other->scalar(u"SELECT current_setting('application_name')"_s));
}

// A statement whose connection dies while it runs, outside a transaction: a read runs once more
// on the connection opened again; a write fails, since it may have been done, and is not run
// again. Each statement here ends its own session and dies in the sleep that follows; run
// again, it finds no such session and neither sleeps nor writes.
TEST_F(DbLayerDbTest, AReadWhoseConnectionDiedRunsAgainAWriteDoesNot) {
    if (!isPostgres())
        GTEST_SKIP() << "a dropped server connection is PostgreSQL's";
    const QString diesOnce = u"pg_terminate_backend(?) AND pg_sleep(5)::text IS NOT NULL"_s;
    QVariant pid = scalar(u"SELECT pg_backend_pid()"_s);
    EXPECT_EQ(scalar(u"SELECT "_s + diesOnce, {pid}).toBool(), false);
    EXPECT_NE(scalar(u"SELECT pg_backend_pid()"_s), pid);

    pid = scalar(u"SELECT pg_backend_pid()"_s);
    EXPECT_THROW(exec(u"INSERT INTO t_probe (name) SELECT 'once' WHERE "_s + diesOnce, {pid}), db::Error);
    EXPECT_EQ(probeCount(), 0);
}

// PostgreSQL: a statement run again is executed as the connection prepared it the first time,
// one round trip instead of preparing, executing and freeing it each time.
TEST_F(DbLayerDbTest, AStatementRunAgainIsNotPreparedAgain) {
    if (!isPostgres())
        GTEST_SKIP() << "statements prepared on the server are PostgreSQL's";
    const auto preparedInserts = [&] {
        QStringList names;
        db::Query q(conn(), u"SELECT name FROM pg_prepared_statements WHERE statement LIKE ?"_s);
        q.bind(u"%INSERT INTO t_probe (name)%"_s).exec();
        while (q.next())
            names << q.text(0);
        return names;
    };
    insertProbe(u"first"_s);
    const QStringList afterFirst = preparedInserts();
    ASSERT_EQ(afterFirst.size(), 1);
    insertProbe(u"second"_s);
    EXPECT_EQ(preparedInserts(), afterFirst);
    EXPECT_EQ(probeCount(), 2);
}

// PostgreSQL: a statement a sanctioned writer's transaction runs again and again (a save's look-up
// by key) is planned once for any values; a read is planned for each run's values, outside a
// transaction (a list's) or in one that writes nothing guarded (a report procedure's).
TEST_F(DbLayerDbTest, AWritersRepeatedStatementIsPlannedOnceAReadForEachRun) {
    if (!isPostgres())
        GTEST_SKIP() << "plans kept with prepared statements are PostgreSQL's";
    const auto plans = [&](const QString& where) {
        db::Query q(conn(), u"SELECT generic_plans, custom_plans FROM pg_prepared_statements WHERE statement LIKE ?"_s);
        q.bind(u"%FROM t_probe WHERE "_s + where + u"%"_s).exec();
        EXPECT_TRUE(q.next()) << qPrintable(where);
        return std::pair{q.integer(0), q.integer(1)};
    };
    const auto runTenTimes = [&](const QString& where) {
        for (int i = 0; i < 10; ++i)
            scalar(u"SELECT COUNT(*) FROM t_probe WHERE "_s + where, {u"n%1"_s.arg(i)});
    };
    runTenTimes(u"name = ?"_s);
    EXPECT_EQ(plans(u"name = $1"_s), std::pair(qint64(0), qint64(10)));
    {
        db::Transaction tx(conn());
        runTenTimes(u"name > ?"_s);
        tx.commit();
    }
    EXPECT_EQ(plans(u"name > $1"_s), std::pair(qint64(0), qint64(10)));
    {
        db::Transaction tx(conn());
        conn().sanctionGuardedWrites();
        runTenTimes(u"name <> ?"_s);
        tx.commit();
    }
    const auto [generic, custom] = plans(u"name <> $1"_s);
    EXPECT_GT(generic, 0);
    // The writer's planning ended with its transaction.
    runTenTimes(u"name <> ?"_s);
    EXPECT_EQ(plans(u"name <> $1"_s), std::pair(generic, custom + 10));
}

// The statements a connection keeps prepared give the same rows as statements prepared afresh:
// with a value left unbound, after a transaction that prepared one was rolled back, after the table changed its columns on
// this connection (inside a transaction) or on another one.
TEST_F(DbLayerDbTest, KeptStatementsReadWhatFreshOnesRead) {
    insertProbe(u"a"_s);
    insertProbe(u"b"_s);
    {
        db::Transaction tx(conn());
        insertProbe(u"c"_s);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t_probe WHERE name = ?"_s, {u"c"_s}).toInt(), 1);
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t_probe WHERE name = ?"_s, {u"c"_s}).toInt(), 0);
    insertProbe(u"c"_s);
    EXPECT_EQ(probeCount(), 3);

    // A value left unbound is refused, never taken from the statement's run before.
    const QString nameOrAll = u"SELECT COUNT(*) FROM t_probe WHERE name = ? OR CAST(? AS VARCHAR(10)) IS NULL"_s;
    EXPECT_EQ(scalar(nameOrAll, {u"a"_s, u"x"_s}).toInt(), 1);
    EXPECT_THROW(scalar(nameOrAll, {u"a"_s}), db::Error);

    const auto columns = [&] {
        db::Query q(conn(), u"SELECT * FROM t_probe WHERE name = ?"_s);
        q.bind(u"a"_s).exec();
        return q.record().count();
    };
    const int before = columns();
    {
        // As a schema upgrade step changes a table and reads it in one transaction.
        db::Transaction tx(conn());
        conn().execScript(u"ALTER TABLE t_probe ADD COLUMN note VARCHAR(10)"_s);
        EXPECT_EQ(columns(), before + 1);
        tx.commit();
    }
    if (isPostgres()) {
        testsupport::openSecondConnection(conn())->execScript(u"ALTER TABLE t_probe ADD COLUMN remark VARCHAR(10)"_s);
        EXPECT_EQ(columns(), before + 2);
    }
}

// SQLite: a statement one workstation keeps prepared reads a table another workstation on the same
// file has since given a column, and the rows that one wrote (Qt's driver wrote past the row it had
// sized for the statement when it was kept across the change).
TEST(DbLayerSqliteFile, KeptStatementReadsATableChangedByAnotherConnection) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db::ConnectionSettings settings;
    settings.sqliteFile = dir.filePath(u"kept.db"_s);
    db::Connection first(settings);
    first.open();
    first.execScript(u"CREATE TABLE t_kept (name VARCHAR(10))"_s);
    first.exec(u"INSERT INTO t_kept (name) VALUES (?)"_s, {u"a"_s});
    const auto read = [&] {
        db::Query q(first, u"SELECT * FROM t_kept WHERE name = ?"_s);
        q.bind(u"a"_s).exec();
        int rows = 0;
        while (q.next())
            ++rows;
        return std::pair{q.record().count(), rows};
    };
    EXPECT_EQ(read(), (std::pair{1, 1}));
    EXPECT_EQ(read(), (std::pair{1, 1}));
    db::Connection second(settings);
    second.open();
    second.execScript(u"ALTER TABLE t_kept ADD COLUMN note VARCHAR(10)"_s);
    second.exec(u"INSERT INTO t_kept (name, note) VALUES (?, ?)"_s, {u"a"_s, u"x"_s});
    EXPECT_EQ(read(), (std::pair{2, 2}));
}

// PostgreSQL: another workstation changes the columns of a table under a statement this
// connection keeps prepared, and the statement runs inside a transaction. The transaction is lost
// and the operator is told in words to repeat the action, which then runs with its statements
// prepared afresh; a procedure call repeats its own transaction by itself.
TEST_F(DbLayerDbTest, KeptStatementOfATableChangedElsewhereInsideATransaction) {
    if (!isPostgres())
        GTEST_SKIP() << "SQLite prepares a kept statement anew by itself when its table changed";
    insertProbe(u"a"_s);
    const auto columns = [&](db::Connection& c) {
        db::Query q(c, u"SELECT * FROM t_probe WHERE name = ?"_s);
        q.bind(u"a"_s).exec();
        return q.record().count();
    };
    const int before = columns(conn());
    const auto upgrade = testsupport::openSecondConnection(conn());
    upgrade->execScript(u"ALTER TABLE t_probe ADD COLUMN note VARCHAR(10)"_s);
    {
        db::Transaction tx(conn());
        try {
            columns(conn());
            ADD_FAILURE() << "the stale statement ran";
        } catch (const db::TablesChanged& e) {
            EXPECT_EQ(e.message(), u"数据库结构已被其他工作站更新，请重新操作！"_s);
        }
    }
    {
        db::Transaction tx(conn());
        EXPECT_EQ(columns(conn()), before + 1);
        tx.commit();
    }

    db::ProcRegistry::instance().add(u"P_TestProbeColumns"_s, {{u"@columns"_s, db::ParamDirection::Out}},
                                     [&](db::ProcCall& call) { call.setOut(1, columns(call.conn())); });
    const auto call = [&] {
        db::StoredProc proc(conn(), u"P_TestProbeColumns"_s);
        proc.refreshParameters();
        proc.exec();
        return proc.value(1).toInt();
    };
    EXPECT_EQ(call(), before + 1);
    upgrade->execScript(u"ALTER TABLE t_probe ADD COLUMN remark VARCHAR(10)"_s);
    EXPECT_EQ(call(), before + 2);
}

struct WidthProbe {
    qint64 k = 0;
    QString name;
};

// SQLite keeps any length in a VARCHAR column and PostgreSQL refuses it with its own text: the
// declared mapping refuses a text longer than the catalog's width alike on both, naming the
// column; the width counts characters.
TEST_F(DbLayerDbTest, TextsLongerThanTheirColumnAreRefusedOnBothEngines) {
    conn().forgetColumnTypes();
    EXPECT_EQ(conn().columnWidth(u"t_probe"_s, u"NAME"_s), 60);
    EXPECT_EQ(conn().columnWidth(u"t_probe"_s, u"amount"_s), std::nullopt);
    EXPECT_EQ(conn().columnWidth(u"CarRepInfo"_s, u"UserName"_s), 50);
    EXPECT_EQ(conn().columnWidth(u"CustomInfo"_s, u"CustomName"_s), std::nullopt);

    static const db::RecordMap<WidthProbe> map =
        db::RecordMap<WidthProbe>("t_probe", "k").integer("k", &WidthProbe::k).text("name", &WidthProbe::name);
    WidthProbe p{0, QString(60, u'客')};
    map.insert(conn(), p);
    EXPECT_EQ(probeCount(), 1);
    p.name = QString(61, u'客');
    for (const bool insert : {true, false}) {
        try {
            insert ? map.insert(conn(), p) : void(map.update(conn(), p));
            ADD_FAILURE() << "a text of 61 characters was written into VARCHAR(60)";
        } catch (const db::TooLong& e) {
            EXPECT_EQ(e.column(), u"name"_s);
            EXPECT_EQ(e.width(), 60);
            EXPECT_TRUE(e.message().contains(u"name"_s) && e.message().contains(u"60"_s)) << e.text().toStdString();
        }
    }
    EXPECT_EQ(probeCount(), 1);
    EXPECT_EQ(scalar(u"SELECT name FROM t_probe"_s).toString(), QString(60, u'客'));
}

// A text reaches both engines alike: the control characters other than tab, line feed and
// carriage return are dropped where it is bound, a NUL among them (PostgreSQL's statement broke
// off at it while SQLite kept it). A search binds its text the same way, and a column's width
// counts what is stored.
TEST_F(DbLayerDbTest, ControlCharactersAreDroppedFromBoundTexts) {
    struct Case {
        const char* name;
        QString typed;
        QString stored;
    };
    const Case cases[] = {
        {"a NUL", u"甲"_s + QChar(0) + u"乙"_s, u"甲乙"_s},
        {"other controls", u"a"_s + QChar(1) + u"b"_s + QChar(0x1b) + u"[0mc"_s + QChar(0x1f), u"ab[0mc"_s},
        {"line breaks and tabs stay", u"第一行\r\n第二行\t备注"_s, u"第一行\r\n第二行\t备注"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(u"DELETE FROM t_probe"_s);
        insertProbe(c.typed);
        EXPECT_EQ(scalar(u"SELECT name FROM t_probe"_s).toString(), c.stored);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t_probe WHERE name = ?"_s, {c.typed}).toInt(), 1);
    }

    static const db::RecordMap<WidthProbe> map =
        db::RecordMap<WidthProbe>("t_probe", "k").integer("k", &WidthProbe::k).text("name", &WidthProbe::name);
    WidthProbe p{0, QString(30, u'客') + QChar(0) + QString(30, u'客')};
    map.insert(conn(), p);
    EXPECT_EQ(scalar(u"SELECT name FROM t_probe WHERE k = ?"_s, {p.k}).toString(), QString(60, u'客'));
}

TEST_F(DbLayerDbTest, ErrorsCarryTheEngineText) {
    try {
        exec(u"INSERT INTO no_such_table (x) VALUES (?)"_s, {1});
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_TRUE(e.text().contains(u"no_such_table"_s, Qt::CaseInsensitive));
    }
}

TEST_F(DbLayerDbTest, DaysBetweenIsTheSameOnBothEngines) {
    struct Case { QDateTime a; QDateTime b; int days; };
    const Case cases[] = {
        {QDateTime(QDate(2026, 3, 6), QTime(23, 59)), QDateTime(QDate(2026, 3, 7), QTime(0, 1)), 1},
        {QDateTime(QDate(2024, 2, 28), QTime(8, 0)), QDateTime(QDate(2024, 3, 1), QTime(7, 0)), 2},
        {QDateTime(QDate(2026, 1, 10), QTime(0, 0)), QDateTime(QDate(2025, 12, 31), QTime(0, 0)), -10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scalar(u"SELECT DaysBetween(?, ?)"_s, {c.a, c.b}).toInt(), c.days);
    insertProbe(u"no date"_s);
    EXPECT_TRUE(scalar(u"SELECT DaysBetween(at, at) FROM t_probe"_s).isNull());
}

// The calendar parts of a stored date-time, as the call statistics group by them and the
// birthday windows compare them.
TEST_F(DbLayerDbTest, CalendarPartsAreTheSameOnBothEngines) {
    struct Case { QDateTime at; int yearMonth; int day; int monthDay; };
    const Case cases[] = {
        {QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)), 202603, 31, 331},
        {QDateTime(QDate(2024, 12, 1), QTime(0, 0)), 202412, 1, 1201},
        {QDateTime(QDate(2024, 2, 29), QTime(12, 0)), 202402, 29, 229},
        {QDateTime(QDate(1990, 1, 9), QTime(0, 0)), 199001, 9, 109},
    };
    for (const auto& c : cases) {
        exec(u"DELETE FROM t_probe"_s);
        exec(u"INSERT INTO t_probe (name, at, d) VALUES ('d', ?, ?)"_s, {db::dateTimeToDb(c.at), db::dateToDb(c.at.date())});
        EXPECT_EQ(scalar(u"SELECT YearMonth(at) FROM t_probe"_s).toInt(), c.yearMonth);
        EXPECT_EQ(scalar(u"SELECT DayOfMonth(at) FROM t_probe"_s).toInt(), c.day);
        EXPECT_EQ(scalar(u"SELECT MonthDay(at) FROM t_probe"_s).toInt(), c.monthDay);
        EXPECT_EQ(scalar(u"SELECT MonthDay(d) FROM t_probe"_s).toInt(), c.monthDay);
    }
    exec(u"DELETE FROM t_probe"_s);
    insertProbe(u"no date"_s);
    EXPECT_TRUE(scalar(u"SELECT YearMonth(at) FROM t_probe"_s).isNull());
    EXPECT_TRUE(scalar(u"SELECT DayOfMonth(at) FROM t_probe"_s).isNull());
    EXPECT_TRUE(scalar(u"SELECT MonthDay(at) FROM t_probe"_s).isNull());
    EXPECT_TRUE(scalar(u"SELECT MonthDay(d) FROM t_probe"_s).isNull());
    if (isPostgres())
        return;
    // SQLite keeps text: other forms are read as the db layer reads them, impossible dates and
    // empty text are none. (0: NULL)
    struct Text { const char* at; int yearMonth; int day; int monthDay; };
    const Text texts[] = {
        {"2026-03-05", 202603, 5, 305},     {"2026-03-05T10:00:00", 202603, 5, 305}, {"2026-03-05 10:00", 202603, 5, 305},
        {"2026-02-29 10:00:00", 0, 0, 0},   {"2026-03-05 24:00:00", 0, 0, 0},        {"20260305", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.at);
        const QString at = QString::fromLatin1(t.at);
        const QVariant yearMonth = scalar(u"SELECT YearMonth(?)"_s, {at});
        const QVariant day = scalar(u"SELECT DayOfMonth(?)"_s, {at});
        const QVariant monthDay = scalar(u"SELECT MonthDay(?)"_s, {at});
        EXPECT_EQ(yearMonth.isNull() ? 0 : yearMonth.toInt(), t.yearMonth);
        EXPECT_EQ(day.isNull() ? 0 : day.toInt(), t.day);
        EXPECT_EQ(monthDay.isNull() ? 0 : monthDay.toInt(), t.monthDay);
    }
}

// Typed text is folded with QString::toLower; lower() must fold columns the same way on both
// engines, full-width letters (as Chinese input methods type them) and accented ones included.
TEST_F(DbLayerDbTest, LowerFoldsEveryLetterAsTypedTextIsFolded) {
    struct Case { QString text; QString lower; };
    const Case cases[] = {
        {u"ＡＢＣ租车"_s, u"ａｂｃ租车"_s},
        {u"ÄÖÜ É"_s, u"äöü é"_s},
        {u"ΑΒΓ Δέλτα"_s, u"αβγ δέλτα"_s},
        {u"ПРИВЕТ"_s, u"привет"_s},
        {u"粤A12345-ZL"_s, u"粤a12345-zl"_s},
    };
    for (const auto& c : cases) {
        exec(u"DELETE FROM t_probe"_s);
        insertProbe(c.text);
        EXPECT_EQ(c.text.toLower(), c.lower);
        EXPECT_EQ(scalar(u"SELECT lower(name) FROM t_probe"_s).toString(), c.lower) << c.text.toStdString();
    }
    exec(u"DELETE FROM t_probe"_s);
    exec(u"INSERT INTO t_probe (amount) VALUES (1)"_s);
    EXPECT_TRUE(scalar(u"SELECT lower(name) FROM t_probe"_s).isNull());
}

// The lists' index on lower(CarCode) is still built, kept and used with the folding lower().
TEST_F(DbLayerDbTest, IndexOnLowerStillServesTheFoldedSearch) {
    exec(u"INSERT INTO CarRepInfo (CarCode) VALUES (?), (?)"_s, {u"ＺＬ２０２６-Ä1"_s, u"ZL2026-0002"_s});
    EXPECT_EQ(scalar(u"SELECT CarCode FROM CarRepInfo WHERE LOWER(CarCode) = ?"_s, {u"ｚｌ２０２６-ä1"_s}).toString(),
              u"ＺＬ２０２６-Ä1"_s);
    EXPECT_EQ(scalar(u"SELECT CarCode FROM CarRepInfo WHERE LOWER(CarCode) = ?"_s, {u"zl2026-0002"_s}).toString(),
              u"ZL2026-0002"_s);
    // EXPLAIN cannot be prepared on PostgreSQL; the statement is the test's own text.
    QSqlQuery plan(conn().database());
    if (isPostgres()) {
        ASSERT_TRUE(plan.exec(u"SET enable_seqscan = off"_s));
    }
    const QString explain = isPostgres() ? u"EXPLAIN"_s : u"EXPLAIN QUERY PLAN"_s;
    ASSERT_TRUE(plan.exec(explain + u" SELECT FixNum FROM CarRepInfo WHERE LOWER(CarCode) = 'zl'"_s));
    QString text;
    while (plan.next())
        text += plan.value(plan.record().count() - 1).toString() + u'\n';
    EXPECT_TRUE(text.contains(u"ix_CarRepInfo_CarCode_Lower"_s, Qt::CaseInsensitive)) << text.toStdString();
    if (!isPostgres()) {
        EXPECT_EQ(scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    }
}

// A background reader's count and sums over most of a table are read from the index that holds
// them: the table is read through a small ring of the server's buffers (from the operating system
// each time) while the index stays in them. Seven rows in ten are of the kind summed; the
// statistics are those of a table whose pages autovacuum has marked all-visible.
TEST_F(DbLayerDbTest, BackgroundSumsOfMostOfATableAreReadFromTheIndexThatHoldsThem) {
    if (!isPostgres())
        GTEST_SKIP() << "SQLite reads a covering index whatever it costs";
    conn().execScript(u"CREATE TABLE t_kinds (k SERIAL PRIMARY KEY, kind INTEGER, a1 NUMERIC(19,4), a2 NUMERIC(19,4), "
                      "a3 NUMERIC(19,4), a4 NUMERIC(19,4), note VARCHAR(80))"_s);
    conn().execScript(u"CREATE INDEX ix_t_kinds_sums ON t_kinds (kind, a1, a2, a3, a4)"_s);
    conn().execScript(u"INSERT INTO t_kinds (kind, a1, a2, a3, a4, note) SELECT CASE WHEN i % 10 < 7 THEN 0 ELSE 1 END, "
                      "i % 100, i % 37, i % 11, i % 5, repeat('x', 40) FROM generate_series(1, 20000) i"_s);
    conn().execScript(u"ANALYZE t_kinds"_s);
    conn().execScript(u"UPDATE pg_class SET relallvisible = relpages WHERE relname = 't_kinds'"_s);
    // EXPLAIN cannot be prepared: a function runs it in the reader's session.
    conn().execScript(u"CREATE FUNCTION t_plan_of(statement TEXT) RETURNS TEXT LANGUAGE plpgsql AS $$ "
                      "DECLARE plan TEXT; BEGIN EXECUTE 'EXPLAIN (FORMAT JSON) ' || statement INTO plan; RETURN plan; "
                      "END $$"_s);
    db::BackgroundReader reader(conn().settings());
    QString plan;
    reader.run(u"SELECT t_plan_of(?)"_s,
               {u"SELECT COUNT(*), SUM(a1), SUM(a2), SUM(a3), SUM(a4) FROM t_kinds WHERE kind = 0"_s},
               [&](const db::BackgroundReader::Result& r) { plan = r.error.isEmpty() ? r.row.value(0).toString() : r.error; });
    reader.wait();
    EXPECT_TRUE(plan.contains(u"Index Only Scan"_s)) << plan.toStdString();
}

// Unfixed, the server's clock runs (the workstation's may be another, moved one); fixed, it stands.
TEST_F(DbLayerDbTest, ServerClockCanBeFixedByTests) {
    const QDateTime real = conn().serverNow();
    QThread::msleep(1100);
    const qint64 ran = real.msecsTo(conn().serverNow());
    EXPECT_GE(ran, 1000);
    EXPECT_LT(ran, 60000);
    const QDateTime fixed(QDate(2020, 3, 6), QTime(9, 0));
    db::Connection::setFixedClock(fixed);
    EXPECT_EQ(conn().serverNow(), fixed);
}

TEST_F(DbLayerDbTest, ProceduresAreCalledByPositionAndCommitOrLeaveNothing) {
    db::ProcRegistry::instance().add(u"P_TestProbeSave"_s,
        {{u"@id"_s, db::ParamDirection::InOut}, {u"@code"_s, db::ParamDirection::InOut}, {u"@name"_s}, {u"@fail"_s}},
        [](db::ProcCall& call) {
            db::Query q(call.conn(), u"INSERT INTO t_probe (name) VALUES (?) RETURNING k"_s);
            q.bind(call.text(3)).exec();
            q.next();
            const qint64 id = q.integer(0);
            while (q.next()) {}
            if (call.integer(4) != 0)
                throw db::Error(u"P_TestProbeSave"_s, u"refused"_s);
            call.setOut(1, id);
            call.setOut(2, u"NO-%1"_s.arg(id));
            call.setReturn(0);
        });

    db::StoredProc proc(conn(), u"p_testprobesave"_s);
    proc.refreshParameters();
    ASSERT_EQ(proc.parameterCount(), 5);
    EXPECT_THROW(proc.setValue(0, 1), db::Error);
    proc.setValue(1, -1);
    proc.setNull(2);
    proc.setValue(3, u"first"_s);
    proc.setValue(4, 0);
    proc.exec();
    EXPECT_GT(proc.value(1).toInt(), 0);
    EXPECT_EQ(proc.value(2).toString(), u"NO-%1"_s.arg(proc.value(1).toInt()));

    proc.setValue(3, u"second"_s);
    proc.setValue(4, 1);
    EXPECT_THROW(proc.exec(), db::Error);
    EXPECT_EQ(probeCount(), 1);

    db::StoredProc missing(conn(), u"P_NoSuchProcedure"_s);
    EXPECT_THROW(missing.refreshParameters(), db::Error);
}

// A procedure call whose transaction the server ends to break a deadlock runs once more by itself
// with the same values, and writes once; a call inside the caller's transaction leaves that to
// the caller. The call waits first, so the server's deadlock check (after a second of waiting)
// finds the circle from the call's side and ends the call's transaction: the other desk closes the
// circle only once it sees the call waiting for it, however slow the machine.
TEST_F(DbLayerDbTest, ADeadlockedProcedureCallRunsOnceMore) {
    if (!isPostgres())
        GTEST_SKIP() << "SQLite: one writer at a time, no deadlock";
    exec(u"INSERT INTO t_probe (name) VALUES ('one')"_s);
    exec(u"INSERT INTO t_probe (name) VALUES ('two')"_s);
    const qint64 one = scalar(u"SELECT k FROM t_probe WHERE name = 'one'"_s).toLongLong();
    const qint64 two = scalar(u"SELECT k FROM t_probe WHERE name = 'two'"_s).toLongLong();
    std::atomic<int> runs{0};
    std::atomic<bool> otherHoldsTwo{false};
    const qint64 callPid = scalar(u"SELECT pg_backend_pid()"_s).toLongLong();
    db::ProcRegistry::instance().add(u"P_TestProbeCrossed"_s, {{u"@name"_s}}, [&](db::ProcCall& call) {
        ++runs;
        call.conn().exec(u"UPDATE t_probe SET amount = 1 WHERE k = ?"_s, {one});
        call.conn().exec(u"UPDATE t_probe SET amount = 2 WHERE k = ?"_s, {two});
        call.conn().exec(u"INSERT INTO t_probe (name) VALUES (?)"_s, {call.text(1)});
    });
    QString otherError;
    std::thread other([&] {
        auto c = testsupport::openSecondConnection(conn());
        try {
            db::Transaction tx(*c);
            c->exec(u"UPDATE t_probe SET amount = 3 WHERE k = ?"_s, {two});
            otherHoldsTwo = true;
            // the call now holds one and waits for two
            while (!c->scalar(u"SELECT pg_backend_pid() = ANY (pg_blocking_pids(CAST(? AS integer)))"_s, {callPid}).toBool())
                QThread::msleep(5);
            c->exec(u"UPDATE t_probe SET amount = 4 WHERE k = ?"_s, {one});
            tx.commit();
        } catch (const db::Error& e) {
            otherError = e.message();
        }
    });
    while (!otherHoldsTwo)
        QThread::msleep(2);
    QString callError;
    try {
        db::StoredProc proc(conn(), u"P_TestProbeCrossed"_s);
        proc.refreshParameters();
        proc.setValue(1, u"crossed"_s);
        proc.exec();
    } catch (const db::Error& e) {
        callError = e.message();
    }
    other.join();
    EXPECT_TRUE(callError.isEmpty()) << callError.toStdString();
    EXPECT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_EQ(runs, 2) << "the call ran once more after the server ended it";
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM t_probe WHERE name = 'crossed'"_s).toInt(), 1);
}

TEST_F(DbLayerDbTest, SchemaStartUpOnAnExistingDatabaseChangesNothing) {
    EXPECT_EQ(db::SchemaRunner::storedVersion(conn()), db::kSchemaVersion);
    const int users = countRows(u"Z_sys_user"_s);
    app::prepareDatabase(conn());
    app::prepareDatabase(conn());
    EXPECT_EQ(countRows(u"Z_sys_user"_s), users);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SchemaVersion"_s).toInt(), 1);
}

// The mode goes into libpq's connection text: anything but a mode libpq knows is refused before
// a connection is tried.
TEST(ConnectionSettings, AnUnknownSslModeIsRefused) {
    db::ConnectionSettings s;
    s.dialect = db::Dialect::Postgres;
    s.host = u"/nonexistent"_s;
    s.sslMode = u"disable host=elsewhere"_s;
    db::Connection conn(s);
    try {
        conn.open();
        ADD_FAILURE() << "opened with an unknown SslMode";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(u"SslMode"_s)) << e.text().toStdString();
    }
    EXPECT_FALSE(conn.isOpen());
}

TEST(SchemaText, SplitsStatementsAndTranslatesTokens) {
    const QString text = u"-- a comment\nCREATE TABLE a (k {id},\n  m {money});\n\nINSERT INTO a (m) VALUES (1);\n"_s;
    const QStringList statements = db::splitStatements(text);
    ASSERT_EQ(statements.size(), 2);
    EXPECT_EQ(db::translateTypeTokens(statements[0], db::Dialect::Sqlite),
              u"CREATE TABLE a (k INTEGER PRIMARY KEY AUTOINCREMENT,\n  m NUMERIC(19,4))"_s);
    EXPECT_TRUE(db::translateTypeTokens(u"{datetime} {date} {blob}"_s, db::Dialect::Postgres) == u"TIMESTAMP(0) DATE BYTEA"_s);
    EXPECT_THROW(db::translateTypeTokens(u"{float}"_s, db::Dialect::Sqlite), db::Error);
}

} // namespace
