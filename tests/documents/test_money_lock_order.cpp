// Money paths of two workstations at once: they wait for each other in the one lock order
// (docs/decisions.md "Lock order": the document, a second document, the car, the ledger, the
// customer) and never deadlock. A delete and a receipt of one order, two collections from the
// same owed figure, a customer's code renamed while a receipt is booked, an order saved again
// while its reservation's deposit moves into it.

#include "finance/ReceiptTestData.h"
#include "support/DbTest.h"
#include "support/MoneyLiteral.h"
#include "support/ProcedureCalls.h"
#include "support/TwoWorkstations.h"

#include "customers/CustomerRecord.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RowVersion.h"
#include "documents/OrderMoney.h"
#include "documents/server/DocumentDelete.h"
#include "documents/server/DocumentRecord.h"
#include "documents/server/DocumentSave.h"
#include "documents/server/SettlementPoints.h"
#include "finance/ReceiptWriter.h"

#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// How often each race runs.
constexpr int kRuns = 4;

// A receipt's document part that stops after the ledger row for `pause`, then goes on.
finance::DocumentUpdate pausingAfterTheLedger(finance::DocumentUpdate update, const std::function<void()>& pause) {
    update.update = [inner = update.update, pause](db::Connection& c, const finance::WrittenReceipt& w) {
        pause();
        inner(c, w);
    };
    return update;
}

} // namespace

class MoneyLockOrderDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        first = testsupport::openSharedDatabase(dir.path());
        boundWaits(*first);
        second = workstation();
        store = receipttest::addStore(*first, u"一号店"_s);
    }
    void TearDown() override {
        second.reset();
        testsupport::dropFreshDatabase(std::move(first));
    }

    // A wait that is no deadlock still ends, so a test never hangs (PostgreSQL finds a deadlock
    // within a second on its own).
    static void boundWaits(db::Connection& c) {
        if (testsupport::usingPostgres())
            c.execScript(u"SET lock_timeout = '20s'"_s);
    }
    // Another workstation's connection, for the thread that opens it (a connection serves the
    // thread it was opened in).
    std::unique_ptr<db::Connection> workstation() {
        auto c = testsupport::openSecondConnection(*first);
        boundWaits(*c);
        return c;
    }

    // A rental order of `customCode`, settled at 600 with nothing collected.
    qint64 addOrder(const QString& number, const QString& customCode = {}) {
        const qint64 id = receipttest::addRental(*first, number, customCode, store);
        testsupport::seedExec(
            *first,
            u"UPDATE CarRepInfo SET JiesuanDate = '2026-01-08 09:00:00', SumMoneys = 600, SumQKMoney = 600 "
            "WHERE FixNum = ?"_s,
            {id});
        return id;
    }
    // 600 collected on the order from the figures `loaded`, on `conn`.
    static void collect(db::Connection& conn, qint64 fixNum, const documents::OwedFigures& loaded,
                        const std::function<void()>& pause = {}) {
        finance::Receipt r = receipttest::documentReceipt(finance::SyKindRental, fixNum, m("600"), u"租赁收款"_s);
        r.customCode = conn.scalar(u"SELECT CustomCode FROM CarRepInfo WHERE FixNum = ?"_s, {fixNum}).toString();
        auto update = documents::RentCollection({fixNum, loaded, u"ADMIN"_s, u"PC1"_s});
        finance::WriteReceipt(conn, r, pause ? pausingAfterTheLedger(update, pause) : update);
    }
    int ledgerRows(qint64 fixNum) {
        return first->scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE SyType = 0 AND FixNum = ?"_s, {fixNum}).toInt();
    }
    std::optional<Money> amount(qint64 fixNum, const char* column) {
        const QString sql = u"SELECT "_s + QString::fromLatin1(column) + u" FROM CarRepInfo WHERE FixNum = ?"_s;
        return Money::fromDb(first->scalar(sql, {fixNum}));
    }

    QTemporaryDir dir;
    std::unique_ptr<db::Connection> first, second;
    int store = 0;
};

// A delete and a receipt of one order wait for each other on the order's row: the receipt first
// keeps the order (the delete then sees its ledger row), the delete first leaves no receipt of an
// order that no longer exists.
TEST_F(MoneyLockOrderDbTest, DeleteAndReceiptWaitForEachOtherOnTheOrder) {
    for (const bool receiptFirst : {true, false}) {
        SCOPED_TRACE(receiptFirst ? "receipt first" : "delete first");
        const qint64 id = addOrder(receiptFirst ? u"ZL-1"_s : u"ZL-2"_s);
        const documents::OwedFigures loaded = *documents::LoadOwedFigures(*first, id);
        const auto receipt = [&](db::Connection& c) { collect(c, id, loaded); };
        const auto remove = [&](db::Connection& c) { documents::server::P_RepZulinInfoDel(c, id, u"ADMIN"_s); };
        const QString refusal = testsupport::refusalWhileFirstHolds(
            *first, [&] { receiptFirst ? receipt(*first) : remove(*first); },
            [&](db::Connection& c) { receiptFirst ? remove(c) : receipt(c); });
        const bool kept = first->scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt() == 1;
        if (receiptFirst) {
            EXPECT_EQ(refusal, u"单据已有收付款记录，不能删除，请作废！"_s);
            EXPECT_TRUE(kept);
            EXPECT_EQ(ledgerRows(id), 1);
        } else {
            EXPECT_EQ(refusal, u"单据不存在，可能已被删除！"_s);
            EXPECT_FALSE(kept);
            EXPECT_EQ(ledgerRows(id), 0);
        }
    }
}

// Two desks collect the 600 each saw owed at the same moment: the second waits for the first, finds
// its figures stale and books nothing.
TEST_F(MoneyLockOrderDbTest, TwoDesksCollectTheSameOwedFigureOnce) {
    const qint64 id = addOrder(u"ZL-1"_s);
    const documents::OwedFigures desk1 = *documents::LoadOwedFigures(*first, id);
    const documents::OwedFigures desk2 = *documents::LoadOwedFigures(*second, id);
    const QString refusal = testsupport::refusalWhileFirstHolds(
        *first, [&] { collect(*first, id, desk1); }, [&](db::Connection& c) { collect(c, id, desk2); });
    EXPECT_EQ(refusal, u"单据已被其他用户修改，请重新打开"_s);
    EXPECT_EQ(amount(id, "SumShoukMoney"), m("600"));
    EXPECT_EQ(amount(id, "SumQKMoney"), m("0"));
    EXPECT_EQ(ledgerRows(id), 1);
}

// A customer's code renamed while a receipt on his order has booked its ledger row and not yet
// its order update: the rename waits for the receipt (it locks the documents, then the ledger, then
// the customer, as the receipt does), and both go through; the receipt's row follows the new code.
TEST_F(MoneyLockOrderDbTest, CustomerRenameAndReceiptNeverDeadlock) {
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE(run);
        const QString code = u"K%1"_s.arg(run);
        const qint64 customer = receipttest::addCustomer(*first, code, u"1380000000%1"_s.arg(run), u"0"_s);
        first->exec(u"UPDATE CustomInfo SET CustomName = '李四', CustomType = 1, DepartID = ? WHERE CustomID = ?"_s,
                    {store, customer});
        const qint64 id = addOrder(u"ZL-%1"_s.arg(run), code);
        const documents::OwedFigures loaded = *documents::LoadOwedFigures(*first, id);
        const QString renamedCode = code + u"-新"_s;

        std::atomic<bool> booked{false};
        auto renamed = customers::CustomerSaveResult::Failed;
        std::thread renaming([&] {
            auto desk2 = workstation();
            auto record = *customers::CustomerData::load(*desk2, customer);
            record.CustomCode = renamedCode;
            while (!booked)
                QThread::msleep(2);
            renamed = customers::CustomerData::save(*desk2, record, {}, u"ADMIN"_s, true);
        });
        QString receiptError;
        try {
            collect(*first, id, loaded, [&] {
                booked = true;
                QThread::msleep(300); // the rename now waits for a lock this receipt holds
            });
        } catch (const db::Error& e) {
            receiptError = e.message();
        }
        renaming.join();
        EXPECT_EQ(receiptError, QString()) << receiptError.toStdString();
        EXPECT_EQ(int(renamed), int(customers::CustomerSaveResult::Saved)) << "the rename failed (error file)";
        EXPECT_EQ(ledgerRows(id), 1);
        EXPECT_EQ(first->scalar(u"SELECT CustomCode FROM FinSyInfo WHERE FixNum = ?"_s, {id}).toString(), renamedCode);
        EXPECT_EQ(first->scalar(u"SELECT CustomCode FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString(), renamedCode);
        EXPECT_EQ(amount(id, "SumShoukMoney"), m("600"));
    }
}

// Two orders of one customer settled at the same moment on two workstations, each under its
// order's lock: the second waits for the customer's row and adds its points to the first's, each
// movement row holding the points it found before it.
TEST_F(MoneyLockOrderDbTest, TwoSettlementsOfOneCustomerBothGiveTheirPoints) {
    const int type = first->scalar(u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName, TypeJifen) VALUES (0, '金卡', 1) "
                                   "RETURNING CustomType"_s)
                         .toInt();
    const qint64 customer = receipttest::addCustomer(*first, u"K1"_s, u"13800000001"_s, u"0"_s);
    first->exec(u"UPDATE CustomInfo SET CustomType = ? WHERE CustomID = ?"_s, {type, customer});
    const qint64 a = addOrder(u"ZL-1"_s, u"K1"_s);
    const qint64 b = addOrder(u"ZL-2"_s, u"K1"_s);
    testsupport::seedExec(*first, u"UPDATE CarRepInfo SET SumShoukMoney = CASE WHEN FixNum = ? THEN 600 ELSE 400 END"_s,
                          {a});
    const auto settle = [](db::Connection& c, qint64 id) {
        db::Transaction tx(c);
        db::lockRow(c, u"CarRepInfo"_s, u"FixNum"_s, id);
        documents::server::GrantSettlementPoints(c, id, u"ADMIN"_s);
        tx.commit();
    };
    const QString refusal =
        testsupport::refusalWhileFirstHolds(*first, [&] { settle(*first, a); }, [&](db::Connection& c) { settle(c, b); });
    EXPECT_EQ(refusal, QString());
    EXPECT_EQ(Money::fromDb(first->scalar(u"SELECT DanJifen FROM CustomInfo WHERE CustomID = ?"_s, {customer})),
              m("1000"));
    EXPECT_EQ(Money::fromDb(first->scalar(u"SELECT OldJifen FROM CustomInfo_Xf WHERE XFCode = 'ZL-2'"_s)), m("600"));
}

// An order saved again while its reservation's deposit moves into it: both line up behind a third
// workstation holding the order's row (or the reservation's), then run at once. Each waits for the
// other in the one order (the order, then its reservation) and both go through: the save keeps the
// amount moved in, the transfer the save's notes.
TEST_F(MoneyLockOrderDbTest, OrderSaveAndDepositTransferNeverDeadlock) {
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE(run);
        const QString reservationNumber = u"YY-%1"_s.arg(run);
        const qint64 reservation =
            testsupport::seedScalar(
                *first,
                u"INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, DepartID, YajinMoneys, YTYajinMoney, "
                "SyYajinMoney) VALUES (1, ?, 72, ?, 500, 100, 400) RETURNING FixNum"_s,
                {reservationNumber, store})
                .toLongLong();
        const qint64 order =
            testsupport::seedScalar(
                *first,
                u"INSERT INTO CarRepInfo (FixType, CarCode, YdCarCode, DanjuFlags, DepartID, UserName, "
                "SumMoneys, SumShoukMoney, SumQKMoney) VALUES (0, ?, ?, 0, ?, '李四', 1000, 200, 800) "
                "RETURNING FixNum"_s,
                {u"ZL-%1"_s.arg(run), reservationNumber, store})
                .toLongLong();
        const documents::server::DocumentRecord loaded = *documents::server::LoadDocument(*first, order);

        std::atomic<int> waiting{0};
        QString saveError, transferError;
        {
            db::Transaction holding(*second);
            db::lockRow(*second, u"CarRepInfo"_s, u"FixNum"_s, run % 2 ? order : reservation);
            std::thread saving([&] {
                auto desk1 = workstation();
                auto edited = loaded;
                edited.Notes = u"再次保存"_s;
                ++waiting;
                try {
                    documents::server::P_RepZulinInfoSave(*desk1, edited, u"ADMIN"_s, false, &loaded);
                } catch (const db::Error& e) {
                    saveError = e.message();
                }
            });
            std::thread transferring([&] {
                auto desk2 = workstation();
                QVariantList call(9);
                call[0] = reservation;
                call[2] = u"2026-12-01"_s;
                call[5] = u"100"_s;
                call[6] = u"ADMIN"_s;
                call[8] = u"ZL-%1"_s.arg(run);
                ++waiting;
                try {
                    testsupport::callByPosition(*desk2, u"P_RepZulinInfoSave_DingjinZy"_s, call);
                } catch (const db::Error& e) {
                    transferError = e.message();
                }
            });
            while (waiting < 2)
                QThread::msleep(2);
            QThread::msleep(300);
            holding.commit();
            saving.join();
            transferring.join();
        }
        EXPECT_EQ(saveError, QString()) << saveError.toStdString();
        EXPECT_EQ(transferError, QString()) << transferError.toStdString();
        EXPECT_EQ(amount(order, "SumShoukMoney"), m("300"));
        EXPECT_EQ(amount(reservation, "SyYajinMoney"), m("300"));
        EXPECT_EQ(first->scalar(u"SELECT Notes FROM CarRepInfo WHERE FixNum = ?"_s, {order}).toString(), u"再次保存"_s);
    }
}

// Two desks move an order each to the other's store while a third holds the totals' rows of both
// stores: when the third lets go, both commits add to the kept totals and neither is told the
// database is busy. Each commit takes the totals' rows in one order (by table, then by key), so the
// crossed moves wait for each other instead of closing a circle. PostgreSQL only: a SQLite
// database has one writer at a time.
TEST_F(MoneyLockOrderDbTest, CrossedStoreMovesCommitWhileATotalsRowIsHeld) {
    if (!testsupport::usingPostgres())
        GTEST_SKIP() << "one writer at a time on SQLite";
    const int store2 = receipttest::addStore(*first, u"二号店"_s);
    QStringList keptByStore;
    db::Query tables(*first, u"SELECT table_name FROM information_schema.columns WHERE column_name = 'departid' "
                             "AND table_schema = 'public' AND table_name LIKE 'carrepinfo_%' ESCAPE '!' "
                             "ORDER BY table_name"_s);
    tables.exec();
    while (tables.next())
        keptByStore << tables.value(0).toString();
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE(run);
        const qint64 a = receipttest::addRental(*first, u"ZL-A%1"_s.arg(run), {}, store);
        const qint64 b = receipttest::addRental(*first, u"ZL-B%1"_s.arg(run), {}, store2);
        QString errors[2];
        std::atomic<int> committing{0};
        {
            db::Transaction holding(*second);
            // Every kept totals' row of the two stores, whichever table a commit comes to first.
            for (const QString& table : keptByStore)
                second->exec(u"SELECT 1 FROM %1 WHERE DepartID IN (?, ?) FOR UPDATE"_s.arg(table), {store, store2});
            const auto move = [&](int desk, qint64 fixNum, int to) {
                auto c = workstation();
                try {
                    db::Transaction tx(*c);
                    testsupport::seedExec(*c, u"UPDATE CarRepInfo SET DepartID = ? WHERE FixNum = ?"_s, {to, fixNum});
                    ++committing;
                    tx.commit();
                } catch (const db::Error& e) {
                    errors[desk] = e.message();
                    ++committing;
                }
            };
            std::thread deskA([&] { move(0, a, store2); });
            std::thread deskB([&] { move(1, b, store); });
            while (committing < 2)
                QThread::msleep(2);
            QThread::msleep(300); // both commits now wait for the rows held here
            holding.commit();
            deskA.join();
            deskB.join();
        }
        EXPECT_TRUE(errors[0].isEmpty()) << errors[0].toStdString();
        EXPECT_TRUE(errors[1].isEmpty()) << errors[1].toStdString();
        for (const int s : {store, store2})
            EXPECT_EQ(first->scalar(u"SELECT COALESCE(SUM(Docs), 0) FROM CarRepInfoMonth WHERE DepartID = ?"_s, {s}).toInt(),
                      first->scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE DepartID = ?"_s, {s}).toInt())
                << "store " << s;
    }
}
