// The workstations' restricted PostgreSQL login (docs/database/logins.md): the program's normal
// work runs under it, while DDL, TRUNCATE and deleting ledger rows are refused.

#include "app/ServerCatalog.h"
#include "core/server/LogClearing.h"
#include "customers/CustomerLedger.h"
#include "documents/OrderMoney.h"
#include "documents/server/DocumentSave.h"
#include "finance/ReceiptTestData.h"
#include "finance/ReceiptWriter.h"
#include "support/DbTest.h"
#include "support/ProjectSources.h"

#include <QFile>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

class RestrictedLoginDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (!isPostgres())
            GTEST_SKIP() << "PostgreSQL logins";
        // Roles belong to the whole server: named after this test's database.
        const QString tag = conn().settings().name;
        owner_ = u"dvo_"_s + tag;
        app_ = u"dva_"_s + tag;
        // The owner holds the tables, as when its login created them.
        const QString setup = uR"(
            CREATE ROLE %1 LOGIN;
            CREATE ROLE %2 LOGIN;
            REVOKE ALL ON DATABASE %3 FROM PUBLIC;
            GRANT CONNECT ON DATABASE %3 TO %2;
            REVOKE CREATE ON SCHEMA public FROM PUBLIC;
            DO $$ DECLARE t record; BEGIN
                FOR t IN SELECT tablename FROM pg_tables WHERE schemaname = 'public' LOOP
                    EXECUTE format('ALTER TABLE %I OWNER TO %1', t.tablename);
                END LOOP;
            END $$;
            ALTER FUNCTION dorvane_clear_log(text, text, timestamp) OWNER TO %1;
        )"_s;
        conn().execScript(QString(setup).replace(u"%1"_s, owner_).replace(u"%2"_s, app_).replace(u"%3"_s, tag));
        rolesMade_ = true;
        // The grants as the installer runs them: the ones docs/database/logins.md gives.
        const QString grants = documentedGrants();
        ASSERT_FALSE(grants.isEmpty());
        conn().execScript(u"SET ROLE "_s + owner_);
        conn().execScript(QString(grants).replace(u"dorvane_app"_s, app_).replace(u"dorvane_owner"_s, owner_));
        conn().execScript(u"RESET ROLE"_s);
    }
    void TearDown() override {
        if (rolesMade_) {
            conn().execScript(u"DROP OWNED BY %1, %2"_s.arg(app_, owner_));
            conn().execScript(u"DROP ROLE %1; DROP ROLE %2"_s.arg(app_, owner_));
        }
        DbTest::TearDown();
    }
    // The SQL block of "Creating and upgrading the tables" in docs/database/logins.md.
    static QString documentedGrants() {
        QFile file(testsupport::projectFolder() + u"/docs/database/logins.md"_s);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(file.readAll());
        const qsizetype section = text.indexOf(u"## Creating and upgrading the tables"_s);
        const qsizetype begin = text.indexOf(u"```sql\n"_s, section);
        const qsizetype end = text.indexOf(u"```"_s, begin + 7);
        if (section < 0 || begin < 0 || end < 0)
            return {};
        return text.mid(begin + 7, end - begin - 7);
    }
    // The program's connection under the workstations' login.
    std::unique_ptr<db::Connection> openAsWorkstation() {
        db::ConnectionSettings s = conn().settings();
        s.user = app_;
        s.password.clear();
        auto c = std::make_unique<db::Connection>(s);
        c->open();
        return c;
    }

    QString owner_, app_;
    bool rolesMade_ = false;
};

} // namespace

TEST_F(RestrictedLoginDbTest, TheProgramWorksUnderTheWorkstationsLogin) {
    const int store = receipttest::addStore(conn(), u"一号店"_s);
    const int cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
    conn().exec(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00001', '秦EV')"_s);
    auto ws = openAsWorkstation();
    ASSERT_EQ(ws->scalar(u"SELECT current_user"_s).toString(), app_);
    app::prepareDatabase(*ws);

    // A save: a new rental order takes its number and is written.
    documents::server::DocumentRecord order;
    order.CarDate = QDateTime(QDate(2026, 12, 1), QTime(9, 45));
    order.DepartID = store;
    order.UserName = u"李四"_s;
    order.MobilePhone = u"13800000001"_s;
    order.CarCPH = u"粤A00001"_s;
    order.QixianType = u"按天短租"_s;
    order.CarBeginDate = QDateTime(QDate(2026, 12, 2), QTime(10, 0));
    order.CarEndDate = QDateTime(QDate(2026, 12, 4), QTime(10, 0));
    order.ZujinMoneys = Money::parse(u"400"_s);
    order.YewuMan = u"0001"_s;
    const auto saved = documents::server::P_RepZulinInfoSave(*ws, order, u"0001"_s);
    ASSERT_GT(saved.fixNum, 0);

    // A receipt for it, with its number and the document's total.
    finance::Receipt r;
    r.kind = finance::SyKindRental;
    r.businessId = saved.fixNum;
    r.carCode = saved.carCode;
    r.userName = u"李四"_s;
    r.departId = store;
    r.syMan = r.inputMan = u"ADMIN"_s;
    r.sumMoneys = Money::parse(u"400"_s);
    r.cash = {cash, *Money::parse(u"400"_s)};
    r.comeNote = u"租赁收款"_s;
    finance::WriteReceipt(*ws, r,
                          documents::RentCollection({saved.fixNum, *documents::LoadOwedFigures(*ws, saved.fixNum),
                                                  u"ADMIN"_s, u"PC1"_s}));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo WHERE FixNum = ?"_s, {saved.fixNum}).toInt(), 1);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SumShoukMoney FROM CarRepInfo WHERE FixNum = ?"_s, {saved.fixNum})),
              Money::parse(u"400"_s));

    // The receipt moved its account's month total and its day's total, which the login cannot
    // write itself.
    EXPECT_EQ(Money::fromDb(ws->scalar(u"SELECT SkMoney FROM FinSyAccountMonth WHERE KemuID = ?"_s, {cash})),
              Money::parse(u"400"_s));
    EXPECT_EQ(Money::fromDb(ws->scalar(u"SELECT SUM(CashMoney) FROM FinSyInfoDay WHERE DepartID = ?"_s, {store})),
              Money::parse(u"400"_s));

    // The order moved its salesman's visit totals, which the login cannot write itself either.
    EXPECT_EQ(ws->scalar(u"SELECT Shares FROM CarRepInfoVisits WHERE Person = '0001' AND Role = 0"_s).toInt(), 2);
    // And its salesman's totals per person.
    EXPECT_EQ(ws->scalar(u"SELECT SUM(Docs) FROM CarRepInfoPersons WHERE Person = '0001' AND Role = 0"_s).toInt(), 2);
    // And the role counts of 人员统计: the operator's 录单 and the salesman's 业务, one person.
    EXPECT_EQ(ws->scalar(u"SELECT SUM(Docs) FROM CarRepInfoRoles WHERE Person = '0001' AND CarMonth = 202612"_s).toInt(), 2);
    // And its customer's totals, with its date as his first and last.
    EXPECT_EQ(ws->scalar(u"SELECT Docs FROM CarRepInfoCustomMonth WHERE UserName = '李四' AND CarMonth = 202612"_s).toInt(), 1);
    EXPECT_EQ(ws->scalar(u"SELECT MaxCarDate FROM CarRepInfoCustomMonth WHERE UserName = '李四'"_s).toDateTime(),
              QDateTime(QDate(2026, 12, 1), QTime(9, 45)));
    EXPECT_EQ(ws->scalar(u"SELECT MaxCarDate FROM CarRepInfoCustomYear WHERE UserName = '李四' AND CarYear = 2026"_s)
                  .toDateTime(),
              QDateTime(QDate(2026, 12, 1), QTime(9, 45)));
    // And its car's totals.
    EXPECT_EQ(ws->scalar(u"SELECT ZulinCs FROM CarRepInfoCarMonth WHERE CarCPH = '粤A00001' AND CarMonth = 202612 AND Dated = 0"_s).toInt(), 1);
    // And its day's figures.
    EXPECT_EQ(ws->scalar(u"SELECT Docs FROM CarRepInfoDayDocs WHERE CarDay = 20261201 AND DepartID = ?"_s, {store}).toInt(), 1);
    // And its orders' totals per car.
    EXPECT_EQ(ws->scalar(u"SELECT SUM(Docs) FROM CarRepInfoCarOrders WHERE Car LIKE '粤A00001-%' AND CarMonth = 202612"_s)
                  .toInt(),
              1);

    // What the login may not do, refused as such (not as a busy database to try again).
    for (const QString& statement : {u"DELETE FROM FinSyInfo"_s, u"DELETE FROM CustomInfo_Xf"_s,
                                     u"UPDATE FinSyAccountMonth SET SkMoney = 0"_s,
                                     u"UPDATE FinSyInfoDay SET CashMoney = 0"_s,
                                     u"UPDATE CarRepInfoVisits SET Shares = 0"_s,
                                     u"UPDATE CarRepInfoPersons SET Docs = 0"_s,
                                     u"UPDATE CarRepInfoCustomMonth SET MinCarDate = NULL"_s,
                                     u"UPDATE CarRepInfoCustomYear SET Docs = 0"_s,
                                     u"UPDATE CarRepInfoRoles SET Docs = 0"_s,
                                     u"UPDATE CarRepInfoCarMonth SET ZulinCs = 0"_s,
                                     u"UPDATE CarRepInfoDays SET Shares = 0"_s,
                                     u"UPDATE CarRepInfoCarDays SET Docs1 = 0"_s,
                                     u"UPDATE CarRepInfoDayDocs SET Docs = 0"_s,
                                     u"UPDATE CarRepInfoCarOrders SET Docs = 0"_s,
                                     u"UPDATE CarRepInfoTexts SET Docs = 0"_s,
                                     u"UPDATE CarRepInfoMonth SET Docs = 0"_s,
                                     u"DELETE FROM z_sys_log"_s,
                                     u"UPDATE z_sys_log SET c_remarks = ''"_s,
                                     u"UPDATE SchemaVersion SET Version = 1"_s,
                                     u"LOCK TABLE SchemaVersion IN ACCESS EXCLUSIVE MODE"_s,
                                     u"LOCK TABLE z_sys_log IN ACCESS EXCLUSIVE MODE"_s,
                                     u"LOCK TABLE CarRepInfoMonth IN EXCLUSIVE MODE"_s,
                                     u"LOCK TABLE FinSyAccountMonth IN SHARE MODE"_s,
                                     u"TRUNCATE CarRepInfo"_s, u"CREATE TABLE intruder (k INTEGER)"_s,
                                     u"ALTER TABLE CarRepInfo ADD COLUMN intruder INTEGER"_s,
                                     u"DROP TABLE CarRepInfo"_s, u"CREATE TEMP TABLE intruder (k INTEGER)"_s}) {
        SCOPED_TRACE(statement.toStdString());
        try {
            db::Transaction tx(*ws); // a lock lasts as long as its transaction
            ws->execScript(statement);
            ADD_FAILURE() << "allowed";
        } catch (const db::Busy&) {
            ADD_FAILURE() << "a refused right reported as a busy database";
        } catch (const db::Error&) {
        }
    }
    // Every kept table the program registers, and the table its changes wait in until the commit,
    // is out of the login's reach: a kept table logins.md forgets to name fails here.
    QStringList keptTables;
    {
        QSqlQuery q(conn().database());
        ASSERT_TRUE(q.exec(u"SELECT TotalsTable FROM kept_pending.kept_totals ORDER BY TotalsTable"_s));
        while (q.next())
            keptTables << q.value(0).toString();
    }
    ASSERT_FALSE(keptTables.isEmpty());
    for (const QString& table : keptTables) {
        for (const QString& statement : {u"DELETE FROM "_s + table, u"INSERT INTO %1 SELECT * FROM %1"_s.arg(table),
                                         u"DELETE FROM kept_pending."_s + table}) {
            SCOPED_TRACE(statement.toStdString());
            try {
                db::Transaction tx(*ws);
                ws->execScript(statement);
                ADD_FAILURE() << "allowed";
            } catch (const db::Busy&) {
                ADD_FAILURE() << "a refused right reported as a busy database";
            } catch (const db::Error&) {
            }
        }
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FinSyInfo"_s).toInt(), 1);
}

// The workstations' login writes what the program writes into a booked ledger row (its number,
// reconciliation, print, document link and customer code, the last under the table lock of a
// customer's renaming) but cannot change its amounts, accounts, direction or kind; the tables'
// owner may correct them.
TEST_F(RestrictedLoginDbTest, BookedLedgerAmountsAreKeptFromTheWorkstationsLogin) {
    const int cash = receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
    const QVariant row =
        scalar(u"INSERT INTO FinSyInfo (DanJucode, SyInout, SyType, CustomCode, SumMoneys, CashID, CashMoney, "
               "SyDate, DepartID, ComeNote, SyMan) VALUES ('SK-1', 0, 0, 'K1', 400, ?, 400, "
               "'2026-12-01 10:00:00', 1, '租赁收款', '0001') RETURNING SyRecnum"_s,
               {cash});
    auto ws = openAsWorkstation();
    const QDateTime now(QDate(2026, 12, 1), QTime(10, 0));
    const std::vector<std::pair<QString, QVariantList>> programWrites = {
        {u"UPDATE FinSyInfo SET DanJucode = ? WHERE SyRecnum = ?"_s, {u"SK-2"_s, row}},
        {u"UPDATE FinSyInfo SET DuizhangMan = ?, DuizhangDate = ? WHERE SyRecnum = ?"_s, {u"0001"_s, now, row}},
        {u"UPDATE FinSyInfo SET DuizhangMan = NULL, DuizhangDate = NULL WHERE SyRecnum = ?"_s, {row}},
        {u"UPDATE FinSyInfo SET FixNum = ?, CarCode = ? WHERE SyRecnum = ?"_s, {7, u"ZL-7"_s, row}},
        {u"UPDATE FinSyInfo SET PrintNum = COALESCE(PrintNum, 0) + 1, PrintMan = COALESCE(PrintMan, ?), "
         "PrintDate = COALESCE(PrintDate, ?) WHERE SyRecnum = ?"_s,
         {u"0001"_s, now, row}},
    };
    for (const auto& [sql, values] : programWrites) {
        db::Transaction tx(*ws);
        ws->sanctionGuardedWrites(); // as the program's writers of the ledger do
        EXPECT_EQ(ws->exec(sql, values), 1) << sql.toStdString();
        tx.commit();
    }
    {
        db::Transaction tx(*ws);
        ws->sanctionGuardedWrites();
        ws->execScript(u"LOCK TABLE CarRepInfo, FinSyInfo IN SHARE ROW EXCLUSIVE MODE"_s);
        EXPECT_EQ(ws->exec(u"UPDATE FinSyInfo SET CustomCode = ? WHERE CustomCode = ?"_s, {u"K2"_s, u"K1"_s}), 1);
        tx.commit();
    }

    // Refused by the guard of booked rows even where the login marks its transaction as the
    // program's writers do (db/WriteGuard.h), which it can.
    for (const QString& set :
         {u"SumMoneys = 0"_s, u"CashMoney = 0"_s, u"CashID = NULL"_s, u"BankID = ?, BankMoney = 400"_s,
          u"SyInout = 1"_s, u"SyType = 100"_s, u"SyDate = '2026-11-30 10:00:00'"_s, u"DepartID = 9"_s,
          u"ComeNote = '租赁收押金'"_s, u"SyMan = '0009'"_s}) {
        SCOPED_TRACE(set.toStdString());
        const QString sql = u"UPDATE FinSyInfo SET %1 WHERE SyRecnum = ?"_s.arg(set);
        db::Transaction tx(*ws);
        ws->sanctionGuardedWrites();
        try {
            ws->exec(sql, set.contains(u'?') ? QVariantList{cash, row} : QVariantList{QVariant(row)});
            ADD_FAILURE() << "allowed";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(u"收付款流水已记账"_s)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT SumMoneys FROM FinSyInfo WHERE SyRecnum = ?"_s, {row})), Money::parse(u"400"_s));
    EXPECT_EQ(scalar(u"SELECT DanJucode || CustomCode || CarCode || PrintNum FROM FinSyInfo WHERE SyRecnum = ?"_s, {row})
                  .toString(),
              u"SK-2K2ZL-71"_s);

    conn().execScript(u"SET ROLE %1"_s.arg(owner_));
    EXPECT_EQ(exec(u"UPDATE FinSyInfo SET SumMoneys = 300, CashMoney = 300 WHERE SyRecnum = ?"_s, {row}), 1);
    conn().execScript(u"RESET ROLE"_s);
}

// Version 15 gives an older database the guard of booked ledger amounts.
TEST_F(RestrictedLoginDbTest, AVersionFourteenDatabaseGetsTheLedgerGuard) {
    conn().execScript(u"DROP TRIGGER trg_finsyinfo_booked ON FinSyInfo"_s);
    exec(u"UPDATE SchemaVersion SET Version = 14"_s);
    app::prepareDatabase(conn());
    const QVariant row = scalar(u"INSERT INTO FinSyInfo (SyInout, SyType, SumMoneys) VALUES (0, 0, 400) RETURNING SyRecnum"_s);
    auto ws = openAsWorkstation();
    // Marked as the program's writers mark theirs: the guard of booked rows refuses it.
    EXPECT_THROW(testsupport::seedExec(*ws, u"UPDATE FinSyInfo SET SumMoneys = 0 WHERE SyRecnum = ?"_s, {row}),
                 db::Error);
}

// The workstations' login changes a customer's balance only by writing a movement, which the
// database adds to it, and cannot change a booked movement (but print it) nor delete a customer
// who holds a balance, even in a transaction marked as the program's writers mark theirs.
TEST_F(RestrictedLoginDbTest, BalancesAndBookedMovementsAreKeptFromTheWorkstationsLogin) {
    const QVariant customer = scalar(u"INSERT INTO CustomInfo (CustomCode, CustomName) VALUES ('K1', '张三') "
                                     "RETURNING CustomID"_s);
    auto ws = openAsWorkstation();
    customers::CustomerMovement m;
    m.customId = customer.toLongLong();
    m.money = *Money::parse(u"300"_s);
    m.operatorId = u"0001"_s;
    const customers::PostedMovement posted = customers::PostCustomerMovement(*ws, m);
    EXPECT_EQ(posted.newMoney, Money::parse(u"300"_s));
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT DanMoneys FROM CustomInfo WHERE CustomID = ?"_s, {customer})),
              Money::parse(u"300"_s));

    const std::vector<std::pair<QString, QVariant>> refused = {
        {u"UPDATE CustomInfo SET DanMoneys = 0 WHERE CustomID = ?"_s, customer},
        {u"UPDATE CustomInfo SET DanJifen = 500 WHERE CustomID = ?"_s, customer},
        {u"DELETE FROM CustomInfo WHERE CustomID = ?"_s, customer},
        {u"UPDATE CustomInfo_Xf SET CzMoneys = 0 WHERE XFRecnum = ?"_s, posted.recnum},
        {u"UPDATE CustomInfo_Xf SET XFDate = '2026-01-01 10:00:00' WHERE XFRecnum = ?"_s, posted.recnum},
        {u"UPDATE CustomInfo_Xf SET CustomID = 99 WHERE XFRecnum = ?"_s, posted.recnum},
    };
    for (const auto& [sql, key] : refused) {
        SCOPED_TRACE(sql.toStdString());
        db::Transaction tx(*ws);
        ws->sanctionGuardedWrites();
        EXPECT_THROW(ws->exec(sql, {key}), db::Error);
    }
    EXPECT_EQ(
        ws->exec(u"UPDATE CustomInfo_Xf SET PrintNum = 1, PrintMan = '0001' WHERE XFRecnum = ?"_s, {posted.recnum}), 1);
    EXPECT_EQ(ws->exec(u"UPDATE CustomInfo SET CustomName = '张三丰' WHERE CustomID = ?"_s, {customer}), 1);
    EXPECT_EQ(Money::fromDb(scalar(u"SELECT DanMoneys FROM CustomInfo WHERE CustomID = ?"_s, {customer})),
              Money::parse(u"300"_s));
}

// Version 25 gives an older database the guards of balances, movements and the ledger's date,
// store, summary and cashier.
TEST_F(RestrictedLoginDbTest, AVersionTwentyFourDatabaseGetsTheFurtherGuards) {
    // A guard that keeps nothing, and none of balances and movements.
    conn().execScript(u"CREATE OR REPLACE FUNCTION dorvane_ledger_booked() RETURNS trigger LANGUAGE plpgsql AS $$ "
                      "BEGIN RETURN NEW; END $$"_s);
    for (const char* trigger : {"trg_custominfo_booked ON CustomInfo", "trg_custominfo_booked_delete ON CustomInfo",
                                "trg_custominfo_xf_booked ON CustomInfo_Xf"})
        conn().execScript(u"DROP TRIGGER %1"_s.arg(QLatin1String(trigger)));
    exec(u"UPDATE SchemaVersion SET Version = 24"_s);
    app::prepareDatabase(conn());
    const QVariant row = scalar(u"INSERT INTO FinSyInfo (SyInout, SyType, SumMoneys, SyDate) "
                                "VALUES (0, 0, 400, '2026-12-01 10:00:00') RETURNING SyRecnum"_s);
    const QVariant customer = scalar(u"INSERT INTO CustomInfo (CustomCode) VALUES ('K1') RETURNING CustomID"_s);
    auto ws = openAsWorkstation();
    for (const auto& [sql, key] :
         {std::pair{u"UPDATE FinSyInfo SET SyDate = '2026-11-30 10:00:00' WHERE SyRecnum = ?"_s, row},
          std::pair{u"UPDATE CustomInfo SET DanMoneys = 100 WHERE CustomID = ?"_s, customer}}) {
        SCOPED_TRACE(sql.toStdString());
        db::Transaction tx(*ws);
        ws->sanctionGuardedWrites();
        EXPECT_THROW(ws->exec(sql, {key}), db::Error);
    }
}

// The workstations' login removes log rows only through the program's clearing, which needs the
// right to clear the log, keeps the clearer's own rows and records what it removed.
TEST_F(RestrictedLoginDbTest, TheLogIsClearedOnlyThroughTheRecordingFunction) {
    exec(u"INSERT INTO Z_sys_user (C_userid, C_username, pwd) VALUES ('1001', '张三', 'x'), ('1002', '李四', 'x')"_s);
    const QVariant other = scalar(u"INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) "
                                  "VALUES ('2026-03-04 09:30:00', '1001', 'm', 'r', '') RETURNING i_id"_s);
    const QVariant own = scalar(u"INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) "
                                "VALUES ('2026-03-05 09:30:00', '1002', 'm', 'r', '') RETURNING i_id"_s);
    auto ws = openAsWorkstation();
    const QList<qint64> ids{other.toLongLong(), own.toLongLong()};
    EXPECT_THROW(core::server::clearLog(*ws, u"1002"_s, ids), db::Refused); // without the right
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('1002', ?)"_s, {core::server::kClearLogRight});
    EXPECT_EQ(core::server::clearLog(*ws, u"1002"_s, ids), 1);
    EXPECT_FALSE(scalar(u"SELECT i_id FROM z_sys_log WHERE i_id = ?"_s, {other}).isValid());
    EXPECT_TRUE(scalar(u"SELECT i_id FROM z_sys_log WHERE i_id = ?"_s, {own}).isValid());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_userid = '1002' AND c_remarks = ?"_s,
                     {core::server::clearedLogRemark(1, u"2026-03-04 09:30:00"_s, u"2026-03-04 09:30:00"_s)})
                  .toInt(),
              1);
}
