// The guarded tables (db/WriteGuard.h) refuse, on both engines, a write that no sanctioned writer
// marked: the documents, the ledger, the customers' balances and movements, the cars' affiliation
// block. Their free columns and the other columns of the column-guarded tables stay free. The mark
// lasts for its transaction only; an older database gets the guards by the upgrade.

#include "support/DbTest.h"

#include "db/WriteGuard.h"

#include "app/ServerCatalog.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Schema.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

struct GuardCase {
    const char* what;
    const char* sql; // "?" is the key of the seeded row of its table
    bool guarded;
};

// One write of every shape each guard covers, and the writes it leaves free.
const GuardCase kCases[] = {
    {"a document inserted", "INSERT INTO CarRepInfo (FixType, CarCode) VALUES (0, 'ZL-9')", true},
    {"a document's note", "UPDATE CarRepInfo SET Notes = 'x' WHERE FixNum = ?", true},
    {"a document's collection", "UPDATE CarRepInfo SET SumShoukMoney = 0 WHERE FixNum = ?", true},
    {"a document deleted", "DELETE FROM CarRepInfo WHERE FixNum = ?", true},
    {"a ledger row inserted", "INSERT INTO FinSyInfo (SyInout, SyType, SumMoneys) VALUES (0, 0, 10)", true},
    {"a ledger row's amount", "UPDATE FinSyInfo SET SumMoneys = 0, CashMoney = 0 WHERE SyRecnum = ?", true},
    {"a ledger row's date", "UPDATE FinSyInfo SET SyDate = '2026-11-01 10:00:00' WHERE SyRecnum = ?", true},
    {"a ledger row's document", "UPDATE FinSyInfo SET FixNum = 7, CarCode = 'ZL-7' WHERE SyRecnum = ?", true},
    {"a ledger row deleted", "DELETE FROM FinSyInfo WHERE SyRecnum = ?", true},
    {"a ledger row reconciled", "UPDATE FinSyInfo SET DuizhangMan = '0001', DuizhangDate = '2026-12-02 10:00:00' "
                                "WHERE SyRecnum = ?", false},
    {"a ledger row printed", "UPDATE FinSyInfo SET PrintNum = 1, PrintMan = '0001' WHERE SyRecnum = ?", false},
    {"a customer's balance", "UPDATE CustomInfo SET DanMoneys = 0 WHERE CustomID = ?", true},
    {"a customer's points", "UPDATE CustomInfo SET DanJifen = 999 WHERE CustomID = ?", true},
    {"a customer inserted with a balance", "INSERT INTO CustomInfo (CustomCode, DanMoneys) VALUES ('K9', 50)", true},
    {"a customer holding a balance deleted", "DELETE FROM CustomInfo WHERE CustomID = ?", true},
    {"a customer's name", "UPDATE CustomInfo SET CustomName = '王五' WHERE CustomID = ?", false},
    {"a customer inserted", "INSERT INTO CustomInfo (CustomCode, CustomName) VALUES ('K8', '赵六')", false},
    {"a movement inserted", "INSERT INTO CustomInfo_Xf (XFtype, CustomID, CzMoneys) VALUES (1, 1, 10)", true},
    {"a movement's amount", "UPDATE CustomInfo_Xf SET CzMoneys = 0 WHERE XFRecnum = ?", true},
    {"a movement deleted", "DELETE FROM CustomInfo_Xf WHERE XFRecnum = ?", true},
    {"a movement printed", "UPDATE CustomInfo_Xf SET PrintNum = 1 WHERE XFRecnum = ?", false},
    {"a car's affiliation", "UPDATE CarListInfo SET GuakaoFlag = 0, GuakaoCode = NULL WHERE Recnum = ?", true},
    {"a car's owner share", "UPDATE CarListInfo SET GuakaoBl = 90 WHERE Recnum = ?", true},
    {"a car inserted affiliated", "INSERT INTO CarListInfo (CarCPH, GuakaoFlag, GuakaoCode) VALUES ('粤A00002', 1, 'GK-2')",
     true},
    {"an affiliated car deleted", "DELETE FROM CarListInfo WHERE Recnum = ?", true},
    {"a car's name", "UPDATE CarListInfo SET CarName = '汉EV' WHERE Recnum = ?", false},
    {"a car inserted", "INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00003', '秦EV')", false},
};

} // namespace

class WriteGuardDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The fixture's own rows, written as a sanctioned writer would.
        keys_[u"CarRepInfo"_s] = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, SumShoukMoney) VALUES (0, 'ZL-1', 300) "
                                        "RETURNING FixNum"_s);
        keys_[u"FinSyInfo"_s] = scalar(u"INSERT INTO FinSyInfo (SyInout, SyType, SumMoneys, SyDate) "
                                       "VALUES (0, 0, 300, '2026-12-01 10:00:00') RETURNING SyRecnum"_s);
        keys_[u"CustomInfo"_s] = scalar(u"INSERT INTO CustomInfo (CustomCode, CustomName) VALUES ('K1', '张三') "
                                        "RETURNING CustomID"_s);
        keys_[u"CustomInfo_Xf"_s] = scalar(u"INSERT INTO CustomInfo_Xf (XFtype, CustomID, OldCzMoneys, CzMoneys) "
                                           "VALUES (1, ?, 0, 200) RETURNING XFRecnum"_s,
                                           {keys_[u"CustomInfo"_s]});
        keys_[u"CarListInfo"_s] = scalar(u"INSERT INTO CarListInfo (CarCPH, GuakaoFlag, GuakaoCode) "
                                         "VALUES ('粤A00001', 1, 'GK-1') RETURNING Recnum"_s);
    }

    QVariant keyFor(const QString& sql) {
        for (auto it = keys_.begin(); it != keys_.end(); ++it)
            if (sql.contains(it.key() + u' '))
                return it.value();
        return {};
    }

    // Every guarded table as it stands.
    QString snapshot() {
        QString text;
        for (const QString& table : {u"CarRepInfo"_s, u"FinSyInfo"_s, u"CustomInfo"_s, u"CustomInfo_Xf"_s, u"CarListInfo"_s}) {
            db::Query q(conn(), u"SELECT * FROM %1 ORDER BY 1"_s.arg(table));
            q.exec();
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    text += q.value(i).toString() + u'|';
            text += u'\n';
        }
        return text;
    }

    // The case's write on the test's connection as the program would make it, in a transaction
    // marked or not; its refusal, empty when it passed.
    QString write(const GuardCase& c, bool marked) {
        const QString sql = QString::fromUtf8(c.sql);
        const QVariant key = keyFor(sql);
        try {
            db::Transaction tx(conn());
            if (marked)
                conn().sanctionGuardedWrites();
            conn().exec(sql, sql.contains(u'?') ? QVariantList{QVariant(key)} : QVariantList{});
            tx.commit();
            return {};
        } catch (const db::Error& e) {
            return e.message();
        }
    }

    QMap<QString, QVariant> keys_;
};

TEST_F(WriteGuardDbTest, AnUnmarkedWriteOfAGuardedTableIsRefusedAndWritesNothing) {
    for (const GuardCase& c : kCases) {
        SCOPED_TRACE(c.what);
        const QString was = snapshot();
        const QString refusal = write(c, false);
        if (!c.guarded) {
            EXPECT_EQ(refusal, QString());
            continue;
        }
        EXPECT_TRUE(refusal.contains(u"未经闸门"_s)) << refusal.toStdString();
        EXPECT_EQ(snapshot(), was);
    }
}

TEST_F(WriteGuardDbTest, AMarkedWritePasses) {
    for (const GuardCase& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(write(c, true), QString());
    }
}

// The mark belongs to its transaction: it ends with it, a savepoint rolled back takes back the
// mark it set, and it is never set outside a transaction, nor on another connection.
TEST_F(WriteGuardDbTest, TheMarkLastsForItsTransactionOnly) {
    const QString note = u"UPDATE CarRepInfo SET Notes = 'x' WHERE FixNum = ?"_s;
    const QVariant id = keys_[u"CarRepInfo"_s];
    EXPECT_THROW(conn().sanctionGuardedWrites(), db::Error);
    {
        db::Transaction tx(conn());
        conn().sanctionGuardedWrites();
        EXPECT_EQ(conn().exec(note, {id}), 1);
        tx.commit();
    }
    EXPECT_FALSE(conn().guardedWritesSanctioned());
    EXPECT_THROW(conn().exec(note, {id}), db::Error);
    {
        db::Transaction tx(conn());
        {
            db::Transaction savepoint(conn());
            conn().sanctionGuardedWrites();
            savepoint.rollback();
        }
        EXPECT_FALSE(conn().guardedWritesSanctioned());
        EXPECT_THROW(conn().exec(note, {id}), db::Error);
    }
    {
        db::Transaction tx(conn());
        {
            db::Transaction savepoint(conn());
            conn().sanctionGuardedWrites();
            savepoint.commit();
        }
        EXPECT_EQ(conn().exec(note, {id}), 1) << "a savepoint's mark passes to its transaction";
        tx.commit();
    }
    if (!isPostgres())
        return; // one connection: SQLite's other workstation is the test's own
    db::Transaction tx(conn());
    conn().sanctionGuardedWrites();
    EXPECT_THROW(otherWorkstation().exec(note, {id}), db::Error);
}

// A sanctioned writer's mark holds for its own statements only: a plain write after it in the same
// transaction, also after a savepoint it wrote in, is refused and takes the transaction with it;
// marks nest, and outside a transaction there is none.
TEST_F(WriteGuardDbTest, AWritersMarkCoversItsOwnStatementsOnly) {
    const QString note = u"UPDATE CarRepInfo SET Notes = ? WHERE FixNum = ?"_s;
    const QVariant id = keys_[u"CarRepInfo"_s];
    EXPECT_THROW(db::SanctionedWrites{conn()}, db::Error);
    const struct {
        const char* what;
        bool inSavepoint;
    } cases[] = {{"after the writer", false}, {"after the writer's savepoint", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString was = snapshot();
        db::Transaction tx(conn());
        {
            db::Transaction savepoint(conn());
            {
                db::SanctionedWrites mark(conn());
                {
                    db::SanctionedWrites inner(conn());
                    EXPECT_EQ(conn().exec(note, {u"writer"_s, id}), 1);
                }
                EXPECT_TRUE(conn().guardedWritesSanctioned()) << "the outer mark still holds";
                EXPECT_EQ(conn().exec(note, {u"writer again"_s, id}), 1);
            }
            if (c.inSavepoint)
                savepoint.commit();
            EXPECT_FALSE(conn().guardedWritesSanctioned());
            EXPECT_THROW(conn().exec(note, {u"plain"_s, id}), db::Error);
        }
        tx.rollback();
        EXPECT_EQ(snapshot(), was);
    }
}

// A customer's balance follows the movements written for him, whoever inserts them.
TEST_F(WriteGuardDbTest, ACustomersBalanceFollowsHisMovements) {
    const QVariant id = keys_[u"CustomInfo"_s];
    exec(u"INSERT INTO CustomInfo_Xf (XFtype, CustomID, Jifen, CzMoneys) VALUES (1, ?, 5, -50)"_s, {id});
    exec(u"INSERT INTO CustomInfo_Xf (XFtype, CustomID, Jifen) VALUES (3, ?, 7)"_s, {id});
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT DanMoneys FROM CustomInfo WHERE CustomID = ?"_s, {id})), Money::parse(u"150"_s));
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT DanJifen FROM CustomInfo WHERE CustomID = ?"_s, {id})), Money::parse(u"12"_s));
}

// Version 25 gives an older database the guards and the balances that follow the movements.
TEST_F(WriteGuardDbTest, AVersionTwentyFourDatabaseGetsTheGuards) {
    if (isPostgres()) {
        for (const char* t : {"carrepinfo", "finsyinfo", "custominfo", "custominfo_xf", "carlistinfo"})
            conn().execScript(u"DROP TRIGGER IF EXISTS trg_%1_guard ON %1"_s.arg(QLatin1String(t)));
        for (const char* t : {"custominfo", "carlistinfo"})
            for (const char* event : {"insert", "delete"})
                conn().execScript(u"DROP TRIGGER IF EXISTS trg_%1_guard_%2 ON %1"_s.arg(QLatin1String(t), QLatin1String(event)));
        conn().execScript(u"DROP TRIGGER trg_custominfo_xf_balance ON CustomInfo_Xf"_s);
    } else {
        for (const char* t : {"CarRepInfo", "FinSyInfo", "CustomInfo", "CustomInfo_Xf", "CarListInfo"})
            for (const char* event : {"Insert", "Update", "Delete"})
                conn().execScript(u"DROP TRIGGER trg_%1_Guard%2"_s.arg(QLatin1String(t), QLatin1String(event)));
        conn().execScript(u"DROP TRIGGER trg_CustomInfo_Xf_Balance"_s);
    }
    ASSERT_EQ(write(kCases[1], false), QString()) << "still guarded";
    exec(u"UPDATE SchemaVersion SET Version = 24"_s);
    app::prepareDatabase(conn());
    EXPECT_EQ(db::SchemaRunner::storedVersion(conn()), db::kSchemaVersion);
    for (const GuardCase& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(write(c, false).isEmpty(), !c.guarded);
    }
    const QVariant customer = scalar(u"INSERT INTO CustomInfo (CustomCode) VALUES ('K7') RETURNING CustomID"_s);
    exec(u"INSERT INTO CustomInfo_Xf (XFtype, CustomID, CzMoneys) VALUES (1, ?, 40)"_s, {customer});
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT DanMoneys FROM CustomInfo WHERE CustomID = ?"_s, {customer})),
              Money::parse(u"40"_s));
}
