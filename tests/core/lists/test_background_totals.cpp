#include "app/ServerCatalog.h"
#include "core/lists/ListModel.h"
#include "core/lists/QueryListForm.h"
#include "support/AppTest.h"
#include "support/DbTest.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace core;

namespace {

// Runs the event loop until `done` holds or ten seconds have passed.
bool processUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

void processFor(int ms) {
    processUntil([t = QElapsedTimer(), ms]() mutable {
        if (!t.isValid())
            t.start();
        return t.elapsed() >= ms;
    });
}

// A database a second connection can reach: a SQLite file (the program's own case) or the
// PostgreSQL test database. Store 1 has more rows than a page, store 2 fewer than store 1.
class BackgroundTotalsDbTest : public ::testing::Test {
protected:
    static constexpr int kStore1 = 700;
    static constexpr int kStore2 = 300;

    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        conn_ = testsupport::openFreshSharedDatabase(dir_.filePath(u"lists.db"_s));
        db::Transaction tx(*conn_);
        for (int i = 0; i < kStore1 + kStore2; ++i) {
            const int store = i < kStore1 ? 1 : 2;
            testsupport::seedExec(
                *conn_,
                u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, ZujinMoneys, DanjuFlags) "
                "VALUES (?, 0, ?, ?, ?, 0)"_s,
                {u"ZL-%1"_s.arg(i, 4, 10, QLatin1Char('0')), QDateTime(QDate(2024, 1, 1).addDays(i % 50), QTime(9, 0)),
                 store, QString::number(store * 100 + i % 7)});
        }
        tx.commit();
    }

    void TearDown() override { testsupport::dropFreshDatabase(std::move(conn_)); }

    void setUp(ListModel& m, int store, bool background = true) {
        m.setConnection(conn_.get());
        m.setColumns({{u"CarCode"_s, u"单号"_s}, {u"CarDate"_s, u"日期"_s}});
        m.setKeyField(u"FixNum"_s);
        m.setCodeField(u"CarCode"_s);
        m.setDefaultOrder({{u"CarDate"_s, false}});
        m.setSumFields({u"ZujinMoneys"_s});
        m.setBackgroundTotals(background);
        m.setStatement(u"select a.* from CarRepInfo a where a.FixType = 0 and a.DepartID = ?"_s, {store});
    }

    Money storeSum(int store) {
        Money sum;
        const int from = store == 1 ? 0 : kStore1;
        const int to = store == 1 ? kStore1 : kStore1 + kStore2;
        for (int i = from; i < to; ++i)
            sum += Money::fromRaw((store * 100 + i % 7) * 10000LL);
        return sum;
    }

    QTemporaryDir dir_;
    std::unique_ptr<db::Connection> conn_;
};

TEST_F(BackgroundTotalsDbTest, FirstPageShowsAtOnceAndTheTotalsFollow) {
    ListModel reference;
    setUp(reference, 1, false);
    reference.open();
    ASSERT_EQ(reference.rowCount(), kStore1);

    ListModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    setUp(m, 1);
    QSignalSpy ready(&m, &ListModel::totalsReady);
    m.open();
    EXPECT_TRUE(m.totalsPending());
    EXPECT_EQ(m.rowCount(), ListModel::kPageSize);
    EXPECT_EQ(m.code(0), reference.code(0));

    ASSERT_TRUE(processUntil([&] { return !m.totalsPending(); }));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(m.rowCount(), kStore1);
    EXPECT_EQ(m.totalRows(), kStore1);
    ASSERT_EQ(m.sums().size(), 1);
    EXPECT_EQ(m.sums()[0], storeSum(1));
    // Every row where the list read whole has it, the pages near the end read backwards.
    for (int r = kStore1 - 1; r >= 0; --r)
        ASSERT_EQ(m.code(r), reference.code(r)) << r;

    // Quick locate of a row beyond the first page waits for the count instead of failing.
    m.open();
    ASSERT_TRUE(m.totalsPending());
    const QString far = reference.code(kStore1 - 3);
    EXPECT_EQ(m.locate(u"CarCode"_s, far, true), kStore1 - 3);
    EXPECT_FALSE(m.totalsPending());
    EXPECT_EQ(m.rowCount(), kStore1);
}

// A click on a column title queries again in the new order: its first page shows at once, the keys
// load behind it, and the rows ticked stay ticked by their keys, except a row the new query no
// longer finds (deleted at another desk meanwhile).
TEST_F(BackgroundTotalsDbTest, AResortShowsItsFirstPageAtOnceAndKeepsTheTicks) {
    ListModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    setUp(m, 1);
    m.open();
    m.waitForTotals();
    const QVariant kept = m.key(3);
    const QVariant gone = m.key(kStore1 - 2);
    m.setTicked(3, true);
    m.setTicked(kStore1 - 2, true);
    {
        db::Transaction tx(*conn_);
        conn_->sanctionGuardedWrites();
        conn_->exec(u"DELETE FROM CarRepInfo WHERE FixNum = ?"_s, {gone});
        tx.commit();
    }
    m.sortByField(u"CarCode"_s, true);
    EXPECT_TRUE(m.totalsPending());
    EXPECT_EQ(m.rowCount(), ListModel::kPageSize);
    EXPECT_EQ(m.code(0), u"ZL-0000"_s);
    EXPECT_EQ(m.tickedCount(), 1); // waits for the keys
    EXPECT_FALSE(m.totalsPending());
    EXPECT_EQ(m.rowCount(), kStore1 - 1);
    const std::vector<ListRow> ticked = m.tickedRows();
    ASSERT_EQ(ticked.size(), 1u);
    EXPECT_EQ(ticked.front().key, kept);
    EXPECT_TRUE(m.isKeyTicked(kept));
    EXPECT_FALSE(m.isKeyTicked(gone));
}

TEST_F(BackgroundTotalsDbTest, ListsThatFitOnePageAreSummedAtOnce) {
    ListModel m;
    setUp(m, 2);
    m.setStatement(u"select a.* from CarRepInfo a where a.FixType = 0 and a.DepartID = ? and a.CarCode < ?"_s,
                   {2, u"ZL-0710"_s});
    m.open();
    EXPECT_FALSE(m.totalsPending());
    EXPECT_EQ(m.rowCount(), 10);
    Money sum;
    for (int i = kStore1; i < kStore1 + 10; ++i)
        sum += Money::fromRaw((200 + i % 7) * 10000LL);
    EXPECT_EQ(m.sums().value(0), sum);
}

TEST_F(BackgroundTotalsDbTest, ARequeryNeverShowsTheTotalsOfTheQueryBefore) {
    ListModel m;
    setUp(m, 1);
    QSignalSpy ready(&m, &ListModel::totalsReady);
    m.open();
    ASSERT_TRUE(m.totalsPending());
    // Store 1's totals are ready and waiting to be delivered when the operator queries again.
    QThread::msleep(500);
    setUp(m, 2);
    m.open();
    ASSERT_TRUE(processUntil([&] { return !m.totalsPending(); }));
    processFor(300);
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(m.rowCount(), kStore2);
    EXPECT_EQ(m.sums().value(0), storeSum(2));
}

TEST_F(BackgroundTotalsDbTest, ClosingOrDestroyingWhileCountingEndsTheCount) {
    {
        ListModel m;
        setUp(m, 1);
        QSignalSpy ready(&m, &ListModel::totalsReady);
        m.open();
        ASSERT_TRUE(m.totalsPending());
        m.close();
        EXPECT_FALSE(m.totalsPending());
        processFor(500);
        EXPECT_EQ(ready.count(), 0);
        EXPECT_EQ(m.rowCount(), 0);
    }
    // A list closed as a whole while its totals are read waits for its thread and leaves no
    // result behind.
    for (int i = 0; i < 5; ++i) {
        auto m = std::make_unique<ListModel>();
        setUp(*m, 1);
        m->open();
        ASSERT_TRUE(m->totalsPending());
        if (i % 2)
            QThread::msleep(50);
        m.reset();
        processFor(50);
    }
}

// A list whose count and sums fail in the background says so: neither its first page's rows
// nor zero sums stand in the status bar as the list's totals.
TEST_F(BackgroundTotalsDbTest, AListWhoseCountFailsSaysSo) {
    ListModel m;
    setUp(m, 1);
    m.setSumFields({u"ZujinMoneys"_s, u"NoSuchColumn"_s});
    QSignalSpy failed(&m, &ListModel::totalsFailed);
    QSignalSpy ready(&m, &ListModel::totalsReady);
    m.open();
    ASSERT_TRUE(m.totalsPending());
    ASSERT_TRUE(processUntil([&] { return !m.totalsPending(); }));
    processFor(50);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(ready.count(), 0);
    EXPECT_EQ(m.rowCount(), ListModel::kPageSize);
}

class FailedCountListDbTest : public AppDbTest {};

TEST_F(FailedCountListDbTest, TheStatusBarSaysTheCountFailed) {
    QTemporaryDir dir;
    // The list reads a database its background reader can reach too: a SQLite file, or PostgreSQL.
    std::unique_ptr<db::Connection> shared = testsupport::usingPostgres() ? nullptr
                                                                          : testsupport::openSharedDatabase(dir.path());
    db::Connection& lists = shared ? *shared : conn();
    {
        db::Transaction tx(lists);
        for (int i = 0; i < ListModel::kPageSize + 20; ++i)
            testsupport::seedExec(
                lists, u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, ZujinMoneys) VALUES (?, 0, ?, 1, 100)"_s,
                {u"ZL-%1"_s.arg(i, 4, 10, QLatin1Char('0')), QDateTime(QDate(2024, 1, 1).addDays(i % 50), QTime(9, 0))});
        tx.commit();
    }
    loginAs(u"ADMIN"_s);
    ListDefinition d;
    d.formName = u"TFrmCountFails"_s;
    d.title = u"租赁查询"_s;
    d.baseSql = u"select a.* from CarRepInfo a where a.FixType = 0"_s;
    d.keyField = u"FixNum"_s;
    d.codeField = u"CarCode"_s;
    d.order = {{u"CarDate"_s, false}};
    d.columns = {{u"CarCode"_s, u"租赁单号"_s}};
    // The second pane's column is no column of the list: the count and sums cannot be read.
    d.totals = {{u"租金:"_s, {u"ZujinMoneys"_s}}, {u"押金:"_s, {u"NoSuchColumn"_s}}};
    QueryListForm list(d);
    list.GoodsInfo->setConnection(&lists);
    list.FormShow();
    list.BtnQueryClick();
    ASSERT_TRUE(processUntil([&] { return !list.GoodsInfo->totalsPending(); }));
    processFor(50);
    EXPECT_EQ(list.GoodsInfo->rowCount(), ListModel::kPageSize);
    EXPECT_EQ(list.StatusPaneNum->text(), u"合计:统计失败"_s);
    EXPECT_EQ(list.totalPanes.value(0)->text(), u"租金:"_s);
    EXPECT_EQ(list.totalPanes.value(1)->text(), u"押金:"_s);
}

} // namespace
