#include "db/Connection.h"
#include "db/Query.h"
#include "db/RowVersion.h"
#include "support/DbTest.h"
#include "support/TwoWorkstations.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

// Two processes on one SQLite file: this test program starts itself again as the other process
// (the helper below, which does nothing in an ordinary run).

namespace {

const char* const kHelperVariable = "DORVANE_SQLITE_HELPER";

db::ConnectionSettings sqliteFile(const QString& file, int busyTimeoutMs = 10000) {
    db::ConnectionSettings s;
    s.dialect = db::Dialect::Sqlite;
    s.sqliteFile = file;
    s.busyTimeoutMs = busyTimeoutMs;
    return s;
}

int counter(db::Connection& conn) {
    return conn.scalar(u"SELECT n FROM counter"_s).toInt();
}

// The other process: "write FILE" adds one to the counter as soon as it can; "hold FILE" takes the
// write lock and keeps it until a line arrives on its input.
class OtherProcess {
public:
    OtherProcess(const QString& mode, const QString& file) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kHelperVariable), mode + u' ' + file);
        // The helper is one named test: a shard, filter or report file meant for this run is not its.
        for (const QString& steering : {u"GTEST_TOTAL_SHARDS"_s, u"GTEST_SHARD_INDEX"_s, u"GTEST_FILTER"_s, u"GTEST_OUTPUT"_s})
            env.remove(steering);
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=SqliteHelperProcess.Run"_s});
    }
    ~OtherProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // Waits until the process has printed `line` (it prints it just before the step the test
    // is about).
    bool reached(const QByteArray& line) {
        while (!output_.contains(line + '\n')) {
            if (!process_.waitForReadyRead(10000))
                return false;
            output_ += process_.readAllStandardOutput();
        }
        return true;
    }
    bool finishedWithin(int ms) { return process_.waitForFinished(ms); }
    void release() { process_.write("go\n"); }
    bool succeeded() {
        return process_.waitForFinished(15000) && process_.exitStatus() == QProcess::NormalExit
            && process_.exitCode() == 0;
    }

private:
    QProcess process_;
    QByteArray output_;
};

class SqliteProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        conn_ = std::make_unique<db::Connection>(sqliteFile(file()));
        conn_->open();
        conn_->execScript(u"CREATE TABLE counter (n INTEGER NOT NULL)"_s);
        conn_->exec(u"INSERT INTO counter (n) VALUES (0)"_s);
    }
    QString file() const { return dir_.filePath(u"shared.db"_s); }

    QTemporaryDir dir_;
    std::unique_ptr<db::Connection> conn_;
};

} // namespace

TEST(SqliteHelperProcess, Run) {
    const QStringList task = qEnvironmentVariable(kHelperVariable).split(u' ');
    if (task.size() != 2)
        GTEST_SKIP() << "only run as the other process of SqliteProcesses";
    db::Connection conn(sqliteFile(task[1]));
    conn.open();
    if (task[0] == u"write") {
        std::cout << "writing" << std::endl;
        conn.exec(u"UPDATE counter SET n = n + 1"_s);
    } else {
        db::Transaction tx(conn);
        conn.exec(u"UPDATE counter SET n = n + 1"_s);
        std::cout << "holding" << std::endl;
        std::string line;
        std::getline(std::cin, line);
        tx.commit();
    }
}

// A transaction that reads, lets another process write, and then writes itself: the other
// process waits for it instead of making its write fail.
TEST_F(SqliteProcesses, ReadThenWriteWaitsForAnotherProcessInsteadOfFailing) {
    db::Transaction tx(*conn_);
    const int before = counter(*conn_);
    OtherProcess other(u"write"_s, file());
    ASSERT_TRUE(other.reached("writing"));
    // Long enough for its write to go through, unless our transaction holds it back.
    other.finishedWithin(500);
    EXPECT_NO_THROW(conn_->exec(u"UPDATE counter SET n = ?"_s, {before + 1}));
    tx.commit();
    EXPECT_TRUE(other.succeeded());
    EXPECT_EQ(counter(*conn_), 2);
}

TEST_F(SqliteProcesses, ADatabaseBusyPastTheTimeoutSaysSo) {
    db::Connection impatient(sqliteFile(file(), 200));
    impatient.open();
    OtherProcess other(u"hold"_s, file());
    ASSERT_TRUE(other.reached("holding"));
    try {
        db::Transaction tx(impatient);
        ADD_FAILURE() << "a transaction began while another process held the write lock";
    } catch (const db::Busy& e) {
        EXPECT_EQ(e.message().toStdString(), "数据库正忙，请稍后再试");
    }
    EXPECT_THROW(impatient.exec(u"UPDATE counter SET n = 10"_s), db::Busy);
    other.release();
    EXPECT_TRUE(other.succeeded());
    EXPECT_EQ(counter(impatient), 1);
}

// The same on PostgreSQL: a row another connection locks, waited on past the lock time-out.
TEST_F(DbTest, ALockWaitPastTheTimeoutIsBusy) {
    if (!isPostgres())
        GTEST_SKIP() << "SQLite: see SqliteProcesses";
    auto other = testsupport::openSecondConnection(conn());
    db::Transaction holding(*other);
    other->exec(u"UPDATE Sysbase SET ValueInt = ValueInt WHERE SysID = 1"_s);
    conn().execScript(u"SET lock_timeout = '100ms'"_s);
    EXPECT_THROW(exec(u"UPDATE Sysbase SET ValueInt = ValueInt WHERE SysID = 1"_s), db::Busy);
}

// A wait past the lock time-out is told by what waited: a save, or a lock taken for one, behind a
// document another workstation is saving; a plain read, which no save holds up, behind a table
// another workstation is changing as a whole (the schema upgrade).
TEST_F(DbTest, ALockTimeOutIsToldByWhatWaited) {
    if (!isPostgres())
        GTEST_SKIP() << "SQLite: a read never waits";
    auto upgrading = testsupport::openSecondConnection(conn());
    db::Transaction upgrade(*upgrading);
    upgrading->execScript(u"ALTER TABLE Sysbase ADD COLUMN UpgradeStep INTEGER"_s);
    conn().execScript(u"SET lock_timeout = '100ms'"_s);
    const auto refusal = [&](const QString& sql) {
        try {
            db::Query(conn(), sql).exec();
        } catch (const db::LockTimeout& e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(refusal(u"SELECT ValueInt FROM Sysbase WHERE SysID = 1"_s), u"数据库正在升级或维护，读取数据超时，请稍后再试！"_s);
    EXPECT_EQ(refusal(u"SELECT ValueInt FROM Sysbase WHERE SysID = 1 FOR UPDATE"_s), u"单据正在其他工作站保存，请稍后再试！"_s);
    EXPECT_EQ(refusal(u"UPDATE Sysbase SET ValueInt = ValueInt WHERE SysID = 1"_s), u"单据正在其他工作站保存，请稍后再试！"_s);
}

// A document another workstation is saving holds its row locked: a save here waits no longer than
// the lock time-out, then is refused with the words every window shows for a refusal, and can be
// tried again once the other is done. The program's connections have such a bound.
TEST_F(DbTest, ADocumentBeingSavedElsewhereIsWaitedForABoundedTime) {
    if (!isPostgres())
        GTEST_SKIP() << "SQLite: see SqliteProcesses";
    EXPECT_NE(scalar(u"SELECT current_setting('lock_timeout')"_s).toString(), u"0"_s);
    const QVariant fixNum = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode) VALUES (0, 'ZL-1') RETURNING FixNum"_s);
    const auto lockDocument = [&](db::Connection& c) { return db::lockRow(c, u"CarRepInfo"_s, u"FixNum"_s, fixNum); };
    db::ConnectionSettings impatient = conn().settings();
    impatient.lockTimeoutMs = 100; // well within the time the first workstation holds the lock
    const QString refusal = testsupport::refusalWhileFirstHolds(
        conn(), [&] { ASSERT_TRUE(lockDocument(conn())); },
        [&](db::Connection& second) {
            // The other workstation's connection is open before the first one lets go: a bound
            // set on it now is the only wait it gets, however slow opening a connection is.
            second.execScript(u"SET lock_timeout = 100"_s);
            db::Transaction tx(second);
            lockDocument(second);
        });
    EXPECT_EQ(refusal, u"单据正在其他工作站保存，请稍后再试！"_s);

    db::Connection second(impatient);
    second.open();
    db::Transaction tx(second);
    EXPECT_TRUE(lockDocument(second));
}
