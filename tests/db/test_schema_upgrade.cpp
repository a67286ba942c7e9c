// Schema upgrades: an older database is brought to this program's version one step at a time,
// each step in one transaction that also writes the version row.

#include "support/DbTest.h"

#include "app/ServerCatalog.h"
#include "core/server/CoreServer.h"
#include "core/server/PasswordHash.h"
#include "customers/server/CustomersServer.h"
#include "db/Query.h"
#include "db/Schema.h"
#include "documents/server/CarReportsIndex.h"
#include "documents/totals/CarOrderTotals.h"
#include "documents/totals/TextTotals.h"
#include "documents/totals/CarTotals.h"
#include "documents/totals/CustomerTotals.h"
#include "documents/totals/DayTotals.h"
#include "documents/totals/DocumentDays.h"
#include "documents/totals/DocumentTotals.h"
#include "documents/totals/PersonTotals.h"
#include "documents/totals/RoleCounts.h"
#include "documents/totals/VisitTotals.h"
#include "finance/server/AccountMonths.h"
#include "finance/server/LedgerDays.h"
#include "finance/server/SummaryIndexes.h"
#include "organisation/server/OrganisationServer.h"
#include "rental/server/RentalServer.h"
#include "reports/server/RankingReports.h"
#include "reports/server/SummaryReports.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

class SchemaUpgradeDbTest : public DbTest {
    friend struct SchemaUpgradeDbTestAccess;

protected:
    int version() { return db::SchemaRunner::storedVersion(conn()); }

    bool hasColumn(const QString& table, const QString& column) {
        conn().forgetColumnTypes();
        return conn().columnTypes().value(column.toLower()).contains(table.toLower());
    }

    QMap<QString, QString> dateColumns() { return dateColumnsOf(conn()); }

    // The index's definition in lower case, spaces simplified.
    QString indexText(const QString& name) {
        return scalar(isPostgres() ? u"SELECT indexdef FROM pg_indexes WHERE indexname = ?"_s
                                   : u"SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"_s,
                      {isPostgres() ? name.toLower() : name})
            .toString()
            .toLower()
            .simplified();
    }

    // An older database without a table of kept totals: its triggers (`dropTriggers`), its
    // PostgreSQL function and the table gone, set back to the version before `step`, then upgraded.
    void upgradeFromBeforeKeptTotals(const std::function<void()>& dropTriggers, const QString& function,
                                     const QString& table, int step) {
        dropTriggers();
        if (isPostgres())
            conn().execScript(u"DROP FUNCTION %1()"_s.arg(function));
        conn().execScript(u"DROP TABLE "_s + table);
        exec(u"UPDATE SchemaVersion SET Version = ?"_s, {step - 1});
        app::prepareDatabase(conn());
        EXPECT_EQ(version(), db::kSchemaVersion);
    }

    // Each row of a report as its values of `columns`, separated by blanks.
    static QStringList rowsOf(const reports::ReportTable& t, const QStringList& columns) {
        QStringList out;
        for (int r = 0; r < t.rows.size(); ++r) {
            QStringList values;
            for (const QString& c : columns)
                values << t.value(r, c).toString();
            out << values.join(u' ');
        }
        return out;
    }

    // 客户统计 over the period for "admin": each customer's code and name, orders, reservations,
    // receivable and last order date (in `dateFormat`).
    QStringList customerFigures(const QDate& from, const QDate& toExclusive, const QString& dateFormat) {
        const reports::ReportTable t = reports::server::P_RepSearch_CustomSum(conn(), 0, from, toExclusive, -1, {}, {}, {},
                                                                              {}, {}, -1, 0, u"admin"_s);
        QStringList out;
        for (int r = 0; r < t.rows.size(); ++r)
            out << u"%1%2 %3 %4 %5 %6"_s.arg(t.value(r, u"CustomCode"_s).toString(), t.value(r, u"UserName"_s).toString())
                       .arg(t.value(r, u"SumDan"_s).toInt())
                       .arg(t.value(r, u"SumYYDan"_s).toInt())
                       .arg(Money::fromDb(t.value(r, u"SumMoneys"_s)).value_or(Money()).toText2())
                       .arg(t.value(r, u"MaxCarDate"_s).toDateTime().toString(dateFormat));
        return out;
    }

    // Puts the index back as the version before had it (`older`: dropped when empty), sets the
    // database back to `before`, upgrades it, and expects the index as a new database has it.
    void expectStepRebuildsIndex(const QString& name, int before, const QString& older = {}) {
        const QString fresh = indexText(name);
        ASSERT_FALSE(fresh.isEmpty()) << name.toStdString();
        conn().execScript(u"DROP INDEX "_s + name);
        if (!older.isEmpty())
            conn().execScript(older);
        exec(u"UPDATE SchemaVersion SET Version = ?"_s, {before});
        app::prepareDatabase(conn());
        EXPECT_EQ(version(), db::kSchemaVersion);
        EXPECT_EQ(indexText(name), fresh) << name.toStdString();
    }

    bool hasIndex(const QString& name) {
        return scalar(isPostgres() ? u"SELECT COUNT(*) FROM pg_indexes WHERE indexname = ?"_s
                                   : u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"_s,
                      {isPostgres() ? name.toLower() : name})
                   .toInt()
             == 1;
    }

    static const QStringList& versionThreeIndexes() {
        static const QStringList names{u"ix_CarRepInfo_MobilePhone"_s, u"ix_CarRepInfo_UserTele"_s,
                                       u"ix_CarRepInfo_Open_FixType_CarDate"_s, u"ix_CarRepInfo_FixType_CarCode"_s,
                                       u"ix_CarRepInfo_FixType_YewuMan"_s};
        return names;
    }

    // What version 2 of the program created: the rental documents without the indexes of phone
    // searches and open documents.
    static void dropVersionThree(db::Connection& c) {
        for (const auto& name : versionThreeIndexes())
            c.execScript(u"DROP INDEX "_s + name);
        c.execScript(u"DROP INDEX ix_CarRepInfo_FixType_CarDate"_s);
        c.execScript(u"CREATE INDEX ix_CarRepInfo_FixType_CarDate ON CarRepInfo (FixType, CarDate, FixNum, DanjuFlags, "
                     "DepartID, YajinMoneys, YTYajinMoney, SyYajinMoney, ZujinMoneys, ZujinXZMoneys, ZujinSJMoneys, "
                     "DaijiaMoney, DaijiaXZMoney, DaijiaSJMoney, SumMoneys, SumShoukMoney, SumQKMoney, "
                     "QucheDate, JiesuanDate, UserName)"_s);
        if (c.dialect() == db::Dialect::Postgres)
            for (const auto& name : postgresIndexes())
                c.execScript(u"DROP INDEX "_s + name);
    }

    // Version 9: the commission's reward and penalty items carry their pay month; the reports' indexes.
    static void dropVersionNine(db::Connection& c) {
        c.execScript(u"DROP INDEX ix_FixRepGs_Detail_GzYear_GzMonth"_s);
        c.execScript(u"ALTER TABLE FixRepGs_Detail DROP COLUMN GzYear"_s);
        c.execScript(u"ALTER TABLE FixRepGs_Detail DROP COLUMN GzMonth"_s);
        for (const char16_t* name : {u"ix_CarRepInfo_Reports", u"ix_FinSyInfo_Reports", u"ix_CarRepInfo_JiesuanDate_Kinds",
                                     u"ix_CarRepInfo_CarDate_Summary", u"ix_CarRepInfo_Open_Out", u"ix_FinSyInfo_SyDate_Summary",
                                     u"ix_FinSyInfo_CashID_SyInout_SyDate", u"ix_FinSyInfo_BankID_SyInout_SyDate",
                                     u"ix_FinSyInfo_BankID2_SyInout_SyDate", u"ix_FinSyInfo_BankID3_SyInout_SyDate"})
            c.execScript(u"DROP INDEX "_s + QString::fromUtf16(name));
    }

    // Version 10: the staff statistics' indexes of each role's person and date (the maker's and
    // the cashier's in place of the indexes on the person alone), the customer type in the
    // reports' document index.
    static const QStringList& versionTenStaffIndexes() {
        static const QStringList names{
            u"ix_CarRepInfo_InputMan_CarDate"_s, u"ix_CarRepInfo_JSMan_CarDate"_s,  u"ix_CarRepInfo_YewuMan_CarDate"_s,
            u"ix_CarRepInfo_YewuMan2_CarDate"_s, u"ix_CarRepInfo_DaijiaMan_CarDate"_s, u"ix_CarRepInfo_DaijiaMan2_CarDate"_s,
            u"ix_CarRepInfo_YancheMan_Date"_s,  u"ix_CarRepInfo_JiuyuanMan_Date"_s, u"ix_CarRepInfo_BaotingMan_Date"_s,
            u"ix_CarRepInfo_HuanCarMan_Date"_s, u"ix_CarRepInfo_JiesuanMan_Date"_s, u"ix_CarRepInfo_TuiyaMan_Date"_s,
            u"ix_CarRepInfo_PrintMan_Date"_s,   u"ix_CarRepInfo_CheckMan_Date"_s,  u"ix_FinSyInfo_InputMan_SyDate"_s,
            u"ix_FinSyInfo_SyMan_SyDate"_s,     u"ix_FinSyInfo_PrintMan_Date"_s,   u"ix_FinSyInfo_DuizhangMan_Date"_s};
        return names;
    }
    static void dropVersionTen(db::Connection& c) {
        for (const QString& name : versionTenStaffIndexes())
            c.execScript(u"DROP INDEX "_s + name);
        c.execScript(u"CREATE INDEX ix_CarRepInfo_InputMan ON CarRepInfo (InputMan)"_s);
        c.execScript(u"CREATE INDEX ix_FinSyInfo_SyMan ON FinSyInfo (SyMan)"_s);
        c.execScript(u"DROP INDEX ix_CarRepInfo_Reports"_s);
        c.execScript(u"CREATE INDEX ix_CarRepInfo_Reports ON CarRepInfo (FixType, CarDate, DanjuFlags, DepartID, "
                     "CustomCode, YewuMan, YewuMan2, DaijiaMan, DaijiaMan2, JieshaoPenson, CarCPH, UsCarDay, UsCarHour, "
                     "UsCarMinute, UsCarNumber, SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys, YTYajinMoney, "
                     "SyYajinMoney, CBSumMoney, JiesuanDate)"_s);
    }

    static const QStringList& postgresIndexes() {
        static const QStringList names{u"ix_CarRepInfo_CarCPH_Trigram"_s, u"ix_CarRepInfo_UserName_Trigram"_s};
        return names;
    }
    void makeVersionTwo() {
        dropVersionThree(conn());
        exec(u"UPDATE SchemaVersion SET Version = 2"_s);
    }

    // Every date and datetime column the catalog reports, as "table.column" -> type.
    static QMap<QString, QString> dateColumnsOf(db::Connection& c) {
        c.forgetColumnTypes();
        QMap<QString, QString> out;
        const auto& types = c.columnTypes();
        for (auto column = types.cbegin(); column != types.cend(); ++column)
            for (auto table = column.value().cbegin(); table != column.value().cend(); ++table)
                if (table.value() == u"date" || table.value() == u"datetime")
                    out.insert(table.key() + u'.' + column.key(), table.value());
        return out;
    }

    // What a database created by version 1 of the program looks like: no master password
    // column, no largest number issued in the dictionary lists, no comparison key of the
    // blacklist, and on SQLite every {date} and {datetime} column declared TEXT.
    void makeVersionOne() { makeVersionOne(conn()); }
    static void makeVersionOne(db::Connection& c) {
        dropVersionThree(c);
        dropVersionTen(c);
        dropVersionNine(c);
        c.exec(u"UPDATE SBItem SET LastValueOrder = 0"_s);
        c.execScript(u"ALTER TABLE SysSetInfo DROP COLUMN MasterPwdHash"_s);
        c.execScript(u"DROP INDEX ux_Department_DepartCode"_s);
        c.execScript(u"DROP INDEX ix_CustomInfo_Hmd_ZhengjianKey"_s);
        c.execScript(u"ALTER TABLE CustomInfo_Hmd DROP COLUMN ZhengjianKey"_s);
        if (c.isSqlite()) {
            const int cookie = c.scalar(u"PRAGMA schema_version"_s).toInt();
            std::vector<std::pair<QString, QString>> tables;
            {
                db::Query q(c, u"SELECT name, sql FROM sqlite_master WHERE type = 'table'"_s);
                q.exec();
                static const QRegularExpression dateType(u"(\\s)(DATETIME|DATE)\\b"_s);
                while (q.next()) {
                    QString sql = q.text(1);
                    sql.replace(dateType, u"\\1TEXT"_s);
                    if (sql != q.text(1))
                        tables.emplace_back(q.text(0), sql);
                }
            }
            ASSERT_FALSE(tables.empty());
            c.execScript(u"PRAGMA writable_schema = ON"_s);
            for (const auto& [name, sql] : tables)
                c.exec(u"UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?"_s, {sql, name});
            c.execScript(u"PRAGMA schema_version = %1"_s.arg(cookie + 1));
            c.execScript(u"PRAGMA writable_schema = OFF"_s);
            ASSERT_TRUE(dateColumnsOf(c).isEmpty());
        }
        c.exec(u"UPDATE SchemaVersion SET Version = 1"_s);
        c.forgetColumnTypes();
    }
};

struct SchemaUpgradeDbTestAccess {
    static QMap<QString, QString> dateColumnsOf(db::Connection& c) { return SchemaUpgradeDbTest::dateColumnsOf(c); }
    static void makeVersionOne(db::Connection& c) { SchemaUpgradeDbTest::makeVersionOne(c); }
};

TEST_F(SchemaUpgradeDbTest, NewDatabasesStartAtTheNewestVersion) {
    EXPECT_EQ(version(), db::kSchemaVersion);
    EXPECT_GE(db::kSchemaVersion, 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SchemaVersion"_s).toInt(), 1);
    // No master password until the administrator sets one.
    EXPECT_EQ(scalar(u"SELECT COALESCE(MasterPwdHash, '') FROM SysSetInfo WHERE Infocode = 1"_s).toString(), u""_s);
    if (!isPostgres()) {
        const auto dates = dateColumns();
        EXPECT_EQ(dates.value(u"z_sys_log.dt_date"_s), u"datetime"_s);
        EXPECT_EQ(dates.value(u"custominfo.birthdate"_s), u"date"_s);
    }
}

TEST_F(SchemaUpgradeDbTest, AVersionOneDatabaseIsBroughtToTheNewestVersion) {
    const QMap<QString, QString> freshDates = dateColumns();
    // Values stored by version 1, which must read back exactly as they were.
    exec(u"INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) VALUES "
         "('2026-03-06 09:30:00', 'ADMIN', 'm', 'r', '')"_s);
    exec(u"INSERT INTO CustomInfo (CustomName, BirthDate) VALUES ('张三', '1990-05-01')"_s);
    exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (4, '皮卡', 7, 3)"_s);
    makeVersionOne();
    // A list whose editor already issued larger numbers than it holds keeps its count.
    exec(u"UPDATE SBItem SET LastValueOrder = 9 WHERE ItemID = 5"_s);
    exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (5, '米白', 8, 3)"_s);
    if (!isPostgres()) // a text that would read as a number under DATETIME's affinity
        exec(u"INSERT INTO ReportSet (ReportName, EditDate) VALUES ('r1', '20260306')"_s);
    ASSERT_FALSE(hasColumn(u"SysSetInfo"_s, u"MasterPwdHash"_s));
    ASSERT_EQ(version(), 1);

    app::prepareDatabase(conn());

    EXPECT_EQ(version(), db::kSchemaVersion);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SchemaVersion"_s).toInt(), 1);
    // a. the master password's column, empty as a new database's
    EXPECT_EQ(scalar(u"SELECT COALESCE(MasterPwdHash, '') FROM SysSetInfo WHERE Infocode = 1"_s).toString(), u""_s);
    // b. the largest number issued: at least the largest present in every list
    const std::pair<int, int> lastIssued[] = {{0, 1}, {15, 2}, {4, 7}, {5, 9}, {6, 5}};
    for (const auto& [list, last] : lastIssued)
        EXPECT_EQ(scalar(u"SELECT LastValueOrder FROM SBItem WHERE ItemID = ?"_s, {list}).toInt(), last) << list;
    // Department codes are unique from now on.
    exec(u"INSERT INTO Department (DepartCode, DepartName) VALUES ('D1', '一店')"_s);
    EXPECT_THROW(exec(u"INSERT INTO Department (DepartCode, DepartName) VALUES ('D1', '二店')"_s), db::Error);
    // c. SQLite: the catalog tells dates apart again; the stored text is untouched.
    if (!isPostgres()) {
        QMap<QString, QString> expected = freshDates;
        expected.remove(u"reportset.editdate"_s); // left TEXT: "20260306" would turn into a number
        EXPECT_EQ(dateColumns(), expected);
        EXPECT_EQ(scalar(u"SELECT typeof(EditDate) || ':' || EditDate FROM ReportSet WHERE ReportName = 'r1'"_s).toString(),
                  u"text:20260306"_s);
        EXPECT_EQ(scalar(u"SELECT typeof(dt_date) || ':' || dt_date FROM z_sys_log"_s).toString(),
                  u"text:2026-03-06 09:30:00"_s);
        EXPECT_EQ(scalar(u"SELECT typeof(BirthDate) || ':' || BirthDate FROM CustomInfo"_s).toString(),
                  u"text:1990-05-01"_s);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE dt_date = ?"_s, {u"2026-03-06 09:30:00"_s}).toInt(), 1);
        EXPECT_EQ(scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        EXPECT_EQ(scalar(u"PRAGMA writable_schema"_s).toInt(), 0);
    }
    // Starting again changes nothing.
    const QVariant cookie = isPostgres() ? QVariant() : scalar(u"PRAGMA schema_version"_s);
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    if (!isPostgres()) {
        EXPECT_EQ(scalar(u"PRAGMA schema_version"_s), cookie);
    }
}

// Version 3 adds the rental documents' indexes to a database of version 2, as a new one has them.
TEST_F(SchemaUpgradeDbTest, AVersionTwoDatabaseGetsTheDocumentListIndexes) {
    QStringList indexes = versionThreeIndexes();
    if (isPostgres())
        indexes << postgresIndexes();
    for (const auto& name : indexes)
        EXPECT_TRUE(hasIndex(name)) << name.toStdString();
    const QString covering = indexText(u"ix_CarRepInfo_FixType_CarDate"_s);
    // PostgreSQL's leaves the row version out (fitDocumentsForHeapOnlyUpdates).
    EXPECT_TRUE(covering.contains(isPostgres() ? u"username, carcph)"_s : u"username, carcph, rowversion)"_s))
        << covering.toStdString();
    makeVersionTwo();
    EXPECT_FALSE(indexText(u"ix_CarRepInfo_FixType_CarDate"_s).contains(u"carcph"_s));
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, MobilePhone) VALUES ('ZL-1', 0, '13912345678')"_s);
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    for (const auto& name : indexes)
        EXPECT_TRUE(hasIndex(name)) << name.toStdString();
    EXPECT_EQ(indexText(u"ix_CarRepInfo_FixType_CarDate"_s), covering);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE MobilePhone LIKE ? ESCAPE '!'"_s, {u"1391%"_s}).toInt(), 1);
}

// On PostgreSQL a receipt's update of an order (its collected, owed and last amounts) changes no
// indexed column and finds room on the row's page: the row is written again in place, no index
// touched, in a new database and in one upgraded from version 55 (whose covering index by kind and
// date carried the amounts and the row version).
TEST_F(SchemaUpgradeDbTest, AReceiptsUpdateOfAnOrderTouchesNoIndex) {
    if (!isPostgres())
        GTEST_SKIP() << "heap-only updates are PostgreSQL's";
    const auto receiptIsInPlace = [this] {
        db::Transaction tx(conn());
        conn().sanctionGuardedWrites();
        exec(u"INSERT INTO CarRepInfo (CarCode, FixType, SumMoneys) VALUES ('ZL-HOT', 0, 300)"_s);
        const QVariant fixNum = scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = 'ZL-HOT'"_s);
        const auto inPlace = [this] {
            return scalar(u"SELECT n_tup_hot_upd FROM pg_stat_xact_user_tables WHERE relname = 'carrepinfo'"_s).toInt();
        };
        const int before = inPlace();
        exec(u"UPDATE CarRepInfo SET SumShoukMoney = 100, SumQKMoney = 200, LastShouMoney = 100 WHERE FixNum = ?"_s,
             {fixNum});
        return inPlace() - before == 1;
    };
    EXPECT_TRUE(receiptIsInPlace()) << "new database";
    // As version 55 left them.
    conn().execScript(u"ALTER TABLE CarRepInfo RESET (fillfactor)"_s);
    conn().execScript(u"DROP INDEX ix_CarRepInfo_FixType_CarDate"_s);
    conn().execScript(u"CREATE INDEX ix_CarRepInfo_FixType_CarDate ON CarRepInfo (FixType, CarDate, FixNum, DanjuFlags, "
                      "DepartID, SumShoukMoney, SumQKMoney, RowVersion)"_s);
    exec(u"UPDATE SchemaVersion SET Version = 55"_s);
    EXPECT_FALSE(receiptIsInPlace()) << "version 55";
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    EXPECT_TRUE(receiptIsInPlace()) << "upgraded";
    EXPECT_EQ(scalar(u"SELECT array_to_string(reloptions, ',') FROM pg_class WHERE relname = 'carrepinfo'"_s).toString(),
              u"fillfactor=%1"_s.arg(rental::server::kDocumentsFillFactor));
}

// Version 4 gives PostgreSQL the statistics of the flag bits the document lists filter on, as a
// new database has them.
TEST_F(SchemaUpgradeDbTest, AVersionThreeDatabaseGetsTheFlagStatistics) {
    if (!isPostgres())
        GTEST_SKIP() << "statistics of expressions are PostgreSQL's";
    const QString count = u"SELECT COUNT(*) FROM pg_statistic_ext WHERE stxname = 'st_carrepinfo_flags'"_s;
    EXPECT_EQ(scalar(count).toInt(), 1);
    conn().execScript(u"DROP STATISTICS st_CarRepInfo_Flags"_s);
    exec(u"UPDATE SchemaVersion SET Version = 3"_s);
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    EXPECT_EQ(scalar(count).toInt(), 1);
}

// Version 18 gives PostgreSQL the statistics of the ledger rows' month, as a new database has them.
TEST_F(SchemaUpgradeDbTest, AVersionSeventeenDatabaseGetsTheLedgerMonthStatistics) {
    if (!isPostgres())
        GTEST_SKIP() << "statistics of expressions are PostgreSQL's";
    const QString count = u"SELECT COUNT(*) FROM pg_statistic_ext WHERE stxname = 'st_finsyinfo_yearmonth'"_s;
    EXPECT_EQ(scalar(count).toInt(), 1);
    conn().execScript(u"DROP STATISTICS st_FinSyInfo_YearMonth"_s);
    exec(u"UPDATE SchemaVersion SET Version = 17"_s);
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    EXPECT_EQ(scalar(count).toInt(), 1);
}

// The period statistics step gives PostgreSQL the statistics of the day of each date 营业总表 and
// 利润总表 group by, as a new database has them.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeThePeriodStatisticsGetsThem) {
    if (!isPostgres())
        GTEST_SKIP() << "statistics of expressions are PostgreSQL's";
    QStringList names;
    for (const char* source : {"CarRepInfo_CarDate", "CarRepInfo_JiesuanDate", "CarRepInfo_DueDate", "FinSyInfoDay",
                               "CustomInfo_Xf", "CustomInfo_InPutDate", "Tscl", "CarFuzhuInfo_DanDate",
                               "CarFuzhuInfo_BeginDate"})
        names << u"st_%1_Day"_s.arg(QLatin1String(source));
    const auto count = [&] {
        int n = 0;
        for (const QString& name : names)
            n += scalar(u"SELECT COUNT(*) FROM pg_statistic_ext WHERE stxname = ?"_s, {name.toLower()}).toInt();
        return n;
    };
    EXPECT_EQ(count(), names.size());
    for (const QString& name : names)
        conn().execScript(u"DROP STATISTICS "_s + name);
    exec(u"UPDATE SchemaVersion SET Version = ?"_s, {reports::server::kPeriodStatisticsVersion - 1});
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    EXPECT_EQ(count(), names.size());
}

// Versions 19 and 22 give the rental documents the indexes of a kind by the rent and by the
// customer's name, as a new database has them.
TEST_F(SchemaUpgradeDbTest, TheStepsBeforeTheListSortIndexesGetThem) {
    const struct {
        const char* index;
        const char* columns;
        int before;
    } cases[] = {
        {"ix_CarRepInfo_FixType_ZujinMoneys", "(fixtype, zujinmoneys, fixnum, danjuflags, departid)", 18},
        {"ix_CarRepInfo_FixType_UserName", "(fixtype, username, fixnum, danjuflags, departid)", 21},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.index);
        EXPECT_TRUE(indexText(name).contains(QString::fromLatin1(c.columns))) << c.index;
        expectStepRebuildsIndex(name, c.before);
    }
}

// The ledger's index by store and date (营业总表 by store) comes with its step, as a new database
// has it.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheLedgerIndexByStoreGetsIt) {
    expectStepRebuildsIndex(u"ix_FinSyInfo_Store_Summary"_s, finance::server::kStoreSummaryVersion - 1);
}

// The step of the accounts' month totals gives an older database the table, filled from the
// ledger it holds, and the triggers that keep it from then on.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheAccountMonthsFillsThemFromTheLedger) {
    exec(u"INSERT INTO FinSyInfo (SyInout, SyType, SyDate, CashID, CashMoney) VALUES "
         "(0, 100, '2026-11-03 10:00:00', 1, 100), (1, 100, '2026-11-20 10:00:00', 1, 30)"_s);
    upgradeFromBeforeKeptTotals([&] { finance::server::dropAccountMonthTriggers(conn()); },
                                u"dorvane_ledger_account_months"_s, u"FinSyAccountMonth"_s,
                                finance::server::kAccountMonthsVersion);
    const QString november = u"SELECT SkMoney - FkMoney FROM FinSyAccountMonth WHERE KemuID = 1 AND SyMonth = 202611"_s;
    EXPECT_EQ(scalar(november).toDouble(), 70.0);
    exec(u"INSERT INTO FinSyInfo (SyInout, SyType, SyDate, CashID, CashMoney) VALUES (0, 100, '2026-11-21 10:00:00', 1, 5)"_s);
    EXPECT_EQ(scalar(november).toDouble(), 75.0);
}

// The step of the ledger's day totals gives an older database the table, filled from the ledger
// it holds, and the triggers that keep it from then on; 营业总表 reads them.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheLedgerDaysFillsThemFromTheLedger) {
    exec(u"INSERT INTO FinSyInfo (SyInout, SyType, SyDate, DepartID, ComeNote, SumMoneys, CashMoney) VALUES "
         "(0, 0, '2026-11-03 10:00:00', 1, '租赁收款', 100, 100), (0, 0, '2026-11-03 23:59:59', 1, '租赁收款', 30, 30)"_s);
    upgradeFromBeforeKeptTotals([&] { finance::server::dropLedgerDayTriggers(conn()); }, u"dorvane_ledger_days"_s,
                                u"FinSyInfoDay"_s, finance::server::kLedgerDaysVersion);
    const auto received = [&] {
        const reports::ReportTable t =
            reports::server::P_RepSearch_YingyeDaySum(conn(), QDate(2026, 11, 3), QDate(2026, 11, 3), -1, u"admin"_s);
        return t.rows.isEmpty() ? QString() : Money::fromDb(t.value(0, u"ShouZujin"_s)).value_or(Money()).toText2();
    };
    EXPECT_EQ(received(), u"130.00"_s);
    exec(u"INSERT INTO FinSyInfo (SyInout, SyType, SyDate, DepartID, ComeNote, SumMoneys) VALUES "
         "(0, 0, '2026-11-03 12:00:00', 1, '租赁收款', 5)"_s);
    EXPECT_EQ(received(), u"135.00"_s);
}

// The step that keeps the ledger rows without a store or a ledger date in the day totals gives an
// older database's totals a key that may be NULL, fills them from every ledger row, and its
// triggers keep such rows from then on, two of a day under one total.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheLedgerDaysOfEveryRowKeepsRowsWithoutAStore) {
    finance::server::dropLedgerDayTriggers(conn());
    conn().execScript(u"DROP TABLE FinSyInfoDay"_s);
    // The table as the versions before had it: every key column required.
    conn().execScript(db::translateTypeTokens(
        u"CREATE TABLE FinSyInfoDay (SyDate {datetime} NOT NULL, DepartID INTEGER NOT NULL, SyType INTEGER NOT NULL, "
        "SyInout INTEGER NOT NULL, ComeNote {text} NOT NULL, RowsBooked INTEGER NOT NULL DEFAULT 0, "
        "SumMoneys {money} NOT NULL DEFAULT 0, CashMoney {money} NOT NULL DEFAULT 0, BankMoney {money} NOT NULL DEFAULT 0, "
        "BankMoney2 {money} NOT NULL DEFAULT 0, BankMoney3 {money} NOT NULL DEFAULT 0, HYMoney {money} NOT NULL DEFAULT 0, "
        "DJQMoney {money} NOT NULL DEFAULT 0, OnthMoney {money} NOT NULL DEFAULT 0, "
        "PRIMARY KEY (SyDate, DepartID, SyType, SyInout, ComeNote))"_s,
        conn().dialect()));
    exec(u"INSERT INTO FinSyInfo (SyInout, SyType, SyDate, DepartID, ComeNote, SumMoneys) VALUES "
         "(0, 0, '2026-11-03 10:00:00', 1, '租赁收款', 100), (0, 0, '2026-11-03 11:00:00', NULL, '租赁收款', 30), "
         "(0, 0, NULL, 1, '租赁收款', 7)"_s);
    exec(u"UPDATE SchemaVersion SET Version = ?"_s, {finance::server::kLedgerDaysOfEveryRowVersion - 1});
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    const auto totals = [&] {
        return scalar(u"SELECT CAST(COUNT(*) AS VARCHAR(20)) || '/' || CAST(SUM(RowsBooked) AS VARCHAR(20)) || '/' || "
                      "CAST(CAST(SUM(SumMoneys) AS INTEGER) AS VARCHAR(20)) FROM FinSyInfoDay "
                      "WHERE DepartID IS NULL OR SyDate IS NULL"_s)
            .toString();
    };
    EXPECT_EQ(totals(), u"2/2/37"_s);
    exec(u"INSERT INTO FinSyInfo (SyInout, SyType, SyDate, DepartID, ComeNote, SumMoneys) VALUES "
         "(0, 0, '2026-11-03 12:00:00', NULL, '租赁收款', 5), (0, 0, NULL, 1, '租赁收款', 1)"_s);
    EXPECT_EQ(totals(), u"2/4/43"_s);
}

// The step of the documents' kept totals gives an older database the table, filled from the
// documents it holds, and the triggers that keep it from then on.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheDocumentTotalsFillsThemFromTheDocuments) {
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, YajinMoneys, ZujinMoneys) VALUES "
         "('A', 0, '2026-11-03 10:00:00', 1, 8, 500, 100), ('B', 0, '2026-11-20 10:00:00', 1, 0, 300, 50.5), "
         "('C', 0, '2026-11-21 10:00:00', 1, 4, 300, 7)"_s);
    upgradeFromBeforeKeptTotals([&] { documents::totals::dropDocumentTotalTriggers(conn()); },
                                u"dorvane_document_months"_s, u"CarRepInfoMonth"_s,
                                documents::totals::kDocumentTotalsVersion);
    const QString november = u"SELECT Docs || '/' || CAST(ZujinMoneys AS VARCHAR(20)) || '/' || CAST(YajinHeld AS VARCHAR(20)) "
                             "FROM CarRepInfoMonth WHERE FixType = 0 AND DepartID = 1 AND Voided = 0 AND CarMonth = 202611"_s;
    const auto figures = [&] {
        const QStringList parts = scalar(november).toString().split(u'/');
        return parts.size() == 3 ? u"%1/%2/%3"_s.arg(parts[0], Money::fromDb(parts[1])->toText2(), Money::fromDb(parts[2])->toText2())
                                 : QString();
    };
    EXPECT_EQ(figures(), u"2/150.50/500.00"_s);
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, ZujinMoneys) VALUES ('D', 0, '2026-11-22 10:00:00', 1, 9.5)"_s);
    EXPECT_EQ(figures(), u"3/160.00/500.00"_s);
}

// The step of the visit totals gives an older database the table, filled from the orders it holds,
// and the triggers that keep it from then on; 回访统计 reads them for whole months.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheVisitTotalsFillsThemFromTheOrders) {
    exec(u"INSERT INTO DepartPeson (C_code, C_name) VALUES ('P1', '甲'), ('P2', '乙')"_s);
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DanjuFlags, YewuMan, YewuMan2, YewuHuifangResult) VALUES "
         "('A', 0, '2026-11-03 10:00:00', 32, 'P1', NULL, '满意'), ('B', 2, '2026-11-20 10:00:00', 0, 'P1', 'P2', NULL)"_s);
    upgradeFromBeforeKeptTotals([&] { documents::totals::dropVisitTotalTriggers(conn()); }, u"dorvane_document_visits"_s,
                                u"CarRepInfoVisits"_s, documents::totals::kVisitTotalsVersion);
    // P1: documents, visited, satisfied; P2 no more than his half of B.
    const auto figures = [&] {
        return rowsOf(reports::server::P_RepSearch_Huifang(conn(), QDate(2026, 11, 1), QDate(2026, 12, 1), -1, {},
                                                           reports::server::HuifangBothRoles),
                      {u"C_code"_s, u"DanjuNumber"_s, u"HuifangNumber"_s, u"MYNumber"_s});
    };
    EXPECT_EQ(figures(), (QStringList{u"P1 1.5 1 1"_s, u"P2 0.5 0 0"_s}));
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 32, YewuHuifangResult = '满意' WHERE CarCode = 'B'"_s);
    EXPECT_EQ(figures(), (QStringList{u"P1 1.5 1.5 1.5"_s, u"P2 0.5 0.5 0.5"_s}));
}

// The step of the persons' totals gives an older database the table, filled from the documents it
// holds, and the triggers that keep it from then on; 业绩统计 and 代驾统计 read them for whole months.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeThePersonTotalsFillsThemFromTheDocuments) {
    exec(u"INSERT INTO DepartPeson (C_code, C_name) VALUES ('P1', '甲'), ('P2', '乙')"_s);
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, YewuMan, YewuMan2, DaijiaMan, "
         "SumMoneys) VALUES ('A', 0, '2026-11-03 10:00:00', 1, 0, 'P1', NULL, 'P2', 100), "
         "('B', 2, '2026-11-20 10:00:00', 1, 0, 'P1', 'P2', NULL, 50), ('C', 1, '2026-11-21 10:00:00', 1, 0, 'P2', NULL, "
         "NULL, NULL)"_s);
    upgradeFromBeforeKeptTotals([&] { documents::totals::dropPersonTotalTriggers(conn()); }, u"dorvane_document_persons"_s,
                                u"CarRepInfoPersons"_s, documents::totals::kPersonTotalsVersion);
    // Each person's orders, receivable and reservations.
    const auto figures = [&](bool salesmen) {
        const reports::ReportTable t =
            salesmen ? reports::server::P_RepSearch_YewunanSum(conn(), 0, QDate(2026, 11, 1), QDate(2026, 12, 1), -1, {},
                                                               {}, {}, {}, {}, -1, 0, u"admin"_s)
                     : reports::server::P_RepSearch_JiashiyuanSum(conn(), 0, QDate(2026, 11, 1), QDate(2026, 12, 1), -1,
                                                                  {}, {}, {}, {}, {}, -1, 0, u"admin"_s);
        QStringList out;
        for (int r = 0; r < t.rows.size(); ++r)
            out << u"%1 %2 %3 %4"_s.arg(t.value(r, u"C_code"_s).toString())
                       .arg(t.value(r, u"NewSumDan"_s).toDouble())
                       .arg(Money::fromDb(t.value(r, u"SumMoneys"_s)).value_or(Money()).toText2())
                       .arg(salesmen ? t.value(r, u"NewSumYYDan"_s).toDouble() : 0.0);
        return out;
    };
    EXPECT_EQ(figures(true), (QStringList{u"P1 1.5 125.00 0"_s, u"P2 0.5 25.00 1"_s}));
    EXPECT_EQ(figures(false), (QStringList{u"P2 1 100.00 0"_s}));
    exec(u"UPDATE CarRepInfo SET YewuMan2 = NULL, DaijiaMan = 'P1' WHERE CarCode IN ('A', 'B')"_s);
    EXPECT_EQ(figures(true), (QStringList{u"P1 2 150.00 0"_s, u"P2 0 0.00 1"_s}));
    EXPECT_EQ(figures(false), (QStringList{u"P1 2 150.00 0"_s}));
}

// The step of the reservations' rental amount gives the persons' totals of an older database the
// column, filled from the reservations it holds (each person's share, twice), and triggers that
// keep it from then on; the orders' rental amounts are not kept there.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeThePersonsRentalAmountsFillsThemFromTheReservations) {
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, YewuMan, YewuMan2, ZujinMoneys) "
         "VALUES ('A', 1, '2026-11-03 10:00:00', 1, 0, 'P1', 'P2', 100.5), "
         "('B', 1, '2026-11-20 10:00:00', 1, 0, 'P1', NULL, 40), ('C', 0, '2026-11-21 10:00:00', 1, 0, 'P1', NULL, 900)"_s);
    documents::totals::dropPersonTotalTriggers(conn());
    conn().execScript(u"ALTER TABLE CarRepInfoPersons DROP COLUMN ZujinMoneys"_s);
    exec(u"UPDATE SchemaVersion SET Version = ?"_s, {documents::totals::kPersonRentalAmountsVersion - 1});
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    // Each salesman's kept rental amount: twice his share.
    const auto amounts = [&] {
        QStringList out;
        db::Query q(conn(), u"SELECT Person, SUM(ZujinMoneys) AS z FROM CarRepInfoPersons WHERE Role = 0 "
                            "GROUP BY Person ORDER BY Person"_s);
        q.exec();
        while (q.next())
            out << q.text(u"Person"_s) + u' ' + q.money(u"z"_s).value_or(Money()).toText2();
        return out;
    };
    EXPECT_EQ(amounts(), (QStringList{u"P1 180.50"_s, u"P2 100.50"_s}));
    exec(u"UPDATE CarRepInfo SET ZujinMoneys = 50 WHERE CarCode = 'B'"_s);
    EXPECT_EQ(amounts(), (QStringList{u"P1 200.50"_s, u"P2 100.50"_s}));
}

// The step of the role counts gives an older database the table, filled from the documents it
// holds, and the triggers that keep it from then on; 人员统计 reads them for whole months.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheRoleCountsFillsThemFromTheDocuments) {
    exec(u"INSERT INTO DepartPeson (C_code, C_name, I_signed) VALUES ('P1', '甲', 1), ('P2', '乙', 1)"_s);
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DanjuFlags, InputMan, YewuMan, YewuMan2, PrintMan, "
         "PrintDate) VALUES ('A', 0, '2026-11-03 10:00:00', 0, 'P1', 'P1', 'P2', 'P2', '2026-12-01 08:00:00'), "
         "('B', 1, '2026-11-20 10:00:00', 4, 'P2', 'P1', 'P1', NULL, NULL)"_s);
    upgradeFromBeforeKeptTotals([&] { documents::totals::dropRoleCountTriggers(conn()); }, u"dorvane_document_roles"_s,
                                u"CarRepInfoRoles"_s, documents::totals::kRoleCountsVersion);
    // Each person's 录单, 业务 and 打印 of November.
    const auto figures = [&] {
        return rowsOf(reports::server::P_RepSearch_Penson(conn(), QDate(2026, 11, 1), QDate(2026, 12, 1), -1, {}),
                      {u"C_code"_s, u"ZDNumber"_s, u"YWNumber"_s, u"DYNumber"_s});
    };
    EXPECT_EQ(figures(), (QStringList{u"P1 1 2 0"_s, u"P2 1 1 0"_s}));
    exec(u"UPDATE CarRepInfo SET PrintDate = '2026-11-30 08:00:00', YewuMan2 = 'P1' WHERE CarCode = 'A'"_s);
    EXPECT_EQ(figures(), (QStringList{u"P1 1 2 0"_s, u"P2 1 0 1"_s}));
}

// The step of the day totals gives an older database the table, filled from the documents it holds,
// and the triggers that keep it from then on; 租赁分析 and 预约分析 read them by month, store and
// person.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheDayTotalsFillsThemFromTheDocuments) {
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, YewuMan, YewuMan2, SumMoneys) VALUES "
         "('A', 0, '2026-11-03 10:00:00', 1, 0, 'P1', 'P2', 100), ('B', 2, '2026-11-03 23:00:00', 2, 0, ' P1', NULL, 50), "
         "('C', 1, '2026-11-21 10:00:00', 1, 0, 'P2', NULL, NULL), ('D', 0, '2026-11-03 10:00:00', NULL, 0, 'P1', NULL, 9)"_s);
    upgradeFromBeforeKeptTotals([&] { documents::totals::dropDayTotalTriggers(conn()); }, u"dorvane_document_days"_s,
                                u"CarRepInfoDays"_s, documents::totals::kDayTotalsVersion);
    // Twice P1's orders and receivable of 3 November, every store together: half of A, B whole;
    // D has no store. Then the documents of store 1 that day.
    const auto figures = [&] {
        const auto twice = [&](int kind, const QString& person) {
            return scalar(u"SELECT CAST(SUM(Shares) AS VARCHAR(20)) || '/' || CAST(CAST(SUM(SumMoneys) AS INTEGER) AS "
                          "VARCHAR(20)) FROM CarRepInfoDays WHERE KeyKind = ? AND CarDay = 20261103 AND GroupKey = ? "
                          "AND DepartID IN (0, 1)"_s,
                          {kind, person})
                .toString();
        };
        return twice(documents::totals::DaySalesman, u"P1"_s) + u' ' + twice(documents::totals::DayDocuments, u""_s);
    };
    EXPECT_EQ(figures(), u"3/200 2/200"_s);
    exec(u"UPDATE CarRepInfo SET YewuMan2 = NULL, SumMoneys = 10 WHERE CarCode = 'A'"_s);
    EXPECT_EQ(figures(), u"4/120 2/20"_s);
}

// The step of the day figures gives an older database the table, filled from the documents it holds,
// and the triggers that keep it from then on; 营业总表 by day reads them.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheDayFiguresFillsThemFromTheDocuments) {
    const int store = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('甲店', 0) RETURNING DepartID"_s).toInt();
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, CustomCode) VALUES "
         "('A', 0, '2026-11-03 10:00:00', ?, 0, 'KH1'), ('B', 0, '2026-11-03 23:59:59', ?, 0, NULL), "
         "('C', 0, '2026-11-04 00:00:00', ?, 0, NULL), ('D', 0, '2026-11-03 10:00:00', ?, 4, NULL)"_s,
         {store, store, store, store});
    upgradeFromBeforeKeptTotals([&] { documents::totals::dropDocumentDayTriggers(conn()); },
                                u"dorvane_document_day_docs"_s, u"CarRepInfoDayDocs"_s, documents::totals::kDocumentDaysVersion);
    // Orders, members' and others' of 3 and 4 November: the void one counts nowhere.
    const auto figures = [&] {
        return rowsOf(reports::server::P_RepSearch_YingyeDaySum(conn(), QDate(2026, 11, 3), QDate(2026, 11, 4), -1, u"admin"_s),
                      {u"DangqianDate"_s, u"ZulinSum"_s, u"ZulinHYSum"_s, u"ZulinNOSum"_s});
    };
    EXPECT_EQ(figures(), (QStringList{u"2026-11-03 2 1 1"_s, u"2026-11-04 1 0 1"_s}));
    exec(u"UPDATE CarRepInfo SET CarDate = '2026-11-04 08:00:00', CustomCode = 'KH2' WHERE CarCode = 'B'"_s);
    EXPECT_EQ(figures(), (QStringList{u"2026-11-03 1 1 0"_s, u"2026-11-04 2 1 1"_s}));
}

// The step of the customer totals gives an older database the table, filled from the documents it
// holds, and the triggers that keep it from then on; 客户统计 reads them for whole months, each
// customer's first and last order date among them.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheCustomerTotalsFillsThemFromTheDocuments) {
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, CustomCode, UserName, SumMoneys) "
         "VALUES ('A', 0, '2026-11-03 10:00:00', 1, 0, 'C001', '赵', 100), ('B', 2, '2026-11-20 10:00:00', 1, 0, "
         "' C001', '赵', 50), ('C', 0, '2026-11-21 10:00:00', 1, 4, 'C001', '赵', 7), ('D', 1, '2026-11-22 10:00:00', 1, "
         "0, NULL, '钱', 20)"_s);
    upgradeFromBeforeKeptTotals([&] { documents::totals::dropCustomerTotalTriggers(conn()); },
                                u"dorvane_document_customer_months"_s, u"CarRepInfoCustomMonth"_s,
                                documents::totals::kCustomerTotalsVersion);
    // C001 (a member without a record: no name) A and B, C void; 钱's reservation.
    const auto figures = [&] { return customerFigures(QDate(2026, 11, 1), QDate(2026, 12, 1), u"dd HH"_s); };
    EXPECT_EQ(figures(), (QStringList{u"C001 2 0 150.00 20 10"_s, u"钱 0 1 0.00 "_s}));
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 0 WHERE CarCode = 'C'"_s);
    exec(u"DELETE FROM CarRepInfo WHERE CarCode = 'A'"_s);
    EXPECT_EQ(figures(), (QStringList{u"C001 2 0 57.00 21 10"_s, u"钱 0 1 0.00 "_s}));
}

// The step of the cars' totals gives an older database the table, filled from the documents it
// holds, and the triggers that keep it from then on; 车辆统计 reads them for whole months.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheCarTotalsFillsThemFromTheDocuments) {
    exec(u"INSERT INTO CarListInfo (CarCPH, CarName, DepartID) VALUES ('沪A001', '轿车', 1)"_s);
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, CarCPH, JiesuanDate, SumMoneys) "
         "VALUES ('A', 0, '2026-11-03 10:00:00', 1, 0, '沪A001', '2026-11-05 10:00:00', 100), "
         "('B', 1, '2026-11-20 10:00:00', 1, 0, '沪A001', NULL, NULL), "
         "('C', 0, '2026-11-21 10:00:00', 1, 4, '沪A001', '2026-11-22 10:00:00', 7)"_s);
    upgradeFromBeforeKeptTotals([&] { documents::totals::dropCarTotalTriggers(conn()); }, u"dorvane_document_car_months"_s,
                                u"CarRepInfoCarMonth"_s, documents::totals::kCarTotalsVersion);
    // The car's reservations, orders and receivable in November (C is void).
    const auto figures = [&] {
        const reports::ReportTable t = reports::server::P_RepSearch_CarSum(conn(), QDate(2026, 11, 1), QDate(2026, 12, 1),
                                                                           -1, {}, {}, {}, -1, -1, u"admin"_s);
        return u"%1 %2 %3"_s.arg(t.value(0, u"YuyueCs"_s).toString(), t.value(0, u"ZulinCs"_s).toString(),
                                 Money::fromDb(t.value(0, u"SumMoneys"_s)).value_or(Money()).toText2());
    };
    EXPECT_EQ(figures(), u"1 1 100.00"_s);
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 0 WHERE CarCode = 'C'"_s);
    EXPECT_EQ(figures(), u"1 2 107.00"_s);
}

// The step of the orders' totals per car gives an older database the table, filled from the orders
// and reservations it holds, each under its kind and its car's key, and the triggers that keep it
// from then on.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheCarOrderTotalsFillsThemFromTheOrders) {
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, CarCPH, CarName, SumMoneys) "
         "VALUES ('A', 0, '2026-11-03 10:00:00', 1, 0, '沪A001', '轿车', 100), "
         "('B', 1, '2026-11-20 10:00:00', 1, 0, '沪A001', '轿车', 50), "
         "('C', 0, '2026-11-21 10:00:00', 1, 4, '沪A001', '轿车', 7), "
         "('D', 2, '2026-11-22 10:00:00', 1, 0, NULL, '轿车', 20)"_s);
    upgradeFromBeforeKeptTotals([&] { documents::totals::dropCarOrderTotalTriggers(conn()); },
                                u"dorvane_document_car_orders"_s, u"CarRepInfoCarOrders"_s,
                                documents::totals::kCarOrderTotalsVersion);
    // Each kept row: the car's key, kind, void or not, the count and the receivable.
    const auto rows = [&] {
        db::Query q(conn(), u"SELECT Car, FixType, Voided, Docs, SumMoneys FROM CarRepInfoCarOrders "
                            "WHERE CarMonth = 202611 AND Docs <> 0 ORDER BY Car, FixType, Voided"_s);
        q.exec();
        QStringList out;
        while (q.next())
            out << u"%1 %2 %3 %4 %5"_s.arg(q.text(u"Car"_s), q.value(u"FixType"_s).toString(),
                                           q.value(u"Voided"_s).toString(), q.value(u"Docs"_s).toString(),
                                           q.money(u"SumMoneys"_s).value_or(Money()).toText2());
        return out;
    };
    EXPECT_EQ(rows(), (QStringList{u" 2 0 1 20.00"_s, u"沪A001-轿车 0 0 1 100.00"_s, u"沪A001-轿车 0 1 1 7.00"_s,
                                   u"沪A001-轿车 1 0 1 50.00"_s}));
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 0 WHERE CarCode = 'C'"_s);
    EXPECT_EQ(rows(), (QStringList{u" 2 0 1 20.00"_s, u"沪A001-轿车 0 0 2 107.00"_s, u"沪A001-轿车 1 0 1 50.00"_s}));
}

// The step of the totals per text gives an older database their table, and its orders' totals per
// car the reservations with their rental amount (the column missing), and its day totals the texts,
// each filled from the documents it holds, and the triggers that keep them from then on.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheTextTotalsFillsThemAndTheReservationsPerCar) {
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, CarCPH, CarName, ZujinMoneys, "
         "SumMoneys, Yongtu, JieshaoPenson) VALUES ('A', 0, '2026-11-03 10:00:00', 1, 0, '沪A001', '轿车', 80, 100, '商务', "
         "' 老陈'), ('B', 1, '2026-11-20 10:00:00', 1, 0, '沪A001', '轿车', 30, 50, '商务', NULL)"_s);
    documents::totals::dropCarOrderTotalTriggers(conn());
    conn().execScript(u"ALTER TABLE CarRepInfoCarOrders DROP COLUMN ZujinMoneys"_s);
    exec(u"DELETE FROM CarRepInfoCarOrders WHERE FixType = 1"_s);
    exec(u"DELETE FROM CarRepInfoDays WHERE KeyKind >= ?"_s, {static_cast<int>(documents::totals::DayPurpose)});
    upgradeFromBeforeKeptTotals([&] { documents::totals::dropTextTotalTriggers(conn()); }, u"dorvane_document_texts"_s,
                                u"CarRepInfoTexts"_s, documents::totals::kTextTotalsVersion);
    // The kept rows of November: per text, per car, per day and text; their keys and counts, then
    // their amounts from the column `amounts` on.
    const auto rows = [&] {
        const std::pair<QString, int> kept[] = {
            {u"SELECT KeyKind, Text, FixType, Docs, SumMoneys FROM CarRepInfoTexts WHERE Docs <> 0"_s, 4},
            {u"SELECT Car, FixType, Docs, SumMoneys, ZujinMoneys FROM CarRepInfoCarOrders WHERE Docs <> 0"_s, 3},
            {u"SELECT KeyKind, GroupKey, FixType, Shares, SumMoneys FROM CarRepInfoDays WHERE KeyKind >= 3 "
             "AND Shares <> 0"_s,
             4}};
        QStringList out;
        for (const auto& [sql, amounts] : kept) {
            db::Query q(conn(), sql);
            q.exec();
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < 5; ++i)
                    values << (i >= amounts ? q.money(i).value_or(Money()).toText2() : q.value(i).toString());
                out << values.join(u'|');
            }
        }
        out.sort();
        return out;
    };
    const QStringList filled{u"0|商务|0|1|100.00"_s,          u"0|商务|1|1|50.00"_s,
                             u"2| 老陈|0|1|100.00"_s,         u"3|商务|0|2|200.00"_s,
                             u"3|商务|1|2|100.00"_s,          u"5| 老陈|0|2|200.00"_s,
                             u"沪A001-轿车|0|1|100.00|0.00"_s, u"沪A001-轿车|1|1|50.00|30.00"_s};
    EXPECT_EQ(rows().join(u'\n').toStdString(), filled.join(u'\n').toStdString());
    exec(u"UPDATE CarRepInfo SET JieshaoPenson = '小王', ZujinMoneys = 40 WHERE CarCode = 'B'"_s);
    QStringList changed = filled;
    changed.replaceInStrings(u"|1|50.00|30.00"_s, u"|1|50.00|40.00"_s);
    changed << u"2|小王|1|1|50.00"_s << u"5|小王|1|2|100.00"_s;
    changed.sort();
    EXPECT_EQ(rows().join(u'\n').toStdString(), changed.join(u'\n').toStdString());
}

// The step of the customers' year totals gives an older database the table, filled from the month
// totals it holds (every store but none), and the triggers that keep it from then on; 客户统计 reads
// it for whole years.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheCustomerYearTotalsFillsThemFromTheMonths) {
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, CustomCode, UserName, SumMoneys) "
         "VALUES ('A', 0, '2026-02-03 10:00:00', 1, 0, 'C001', '赵', 100), ('B', 2, '2026-11-20 10:00:00', 2, 0, "
         "'C001', '赵', 50), ('C', 0, '2026-12-21 10:00:00', 0, 0, 'C001', '赵', 7), ('D', 1, '2026-06-22 10:00:00', 1, "
         "0, NULL, '钱', 20)"_s);
    upgradeFromBeforeKeptTotals([&] { documents::totals::dropCustomerYearTotalTriggers(conn()); },
                                u"dorvane_customer_month_years"_s, u"CarRepInfoCustomYear"_s,
                                documents::totals::kCustomerYearTotalsVersion);
    // Over the year: C001's A and B (C is of no store), 钱's reservation.
    const auto figures = [&] { return customerFigures(QDate(2026, 1, 1), QDate(2027, 1, 1), u"MM-dd"_s); };
    EXPECT_EQ(figures(), (QStringList{u"C001 2 0 150.00 11-20"_s, u"钱 0 1 0.00 "_s}));
    exec(u"UPDATE CarRepInfo SET DepartID = 3 WHERE CarCode = 'C'"_s);
    exec(u"DELETE FROM CarRepInfo WHERE CarCode = 'B'"_s);
    EXPECT_EQ(figures(), (QStringList{u"C001 2 0 107.00 12-21"_s, u"钱 0 1 0.00 "_s}));
}

// The step of the kept figures gives the documents' totals of an older database the members',
// settled and taken-up documents, the days of use and the cost, filled from the documents it holds,
// and the triggers that keep them from then on.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheKeptFiguresAddsThemToTheDocumentTotals) {
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, CustomCode, UsCarDay, CBSumMoney, "
         "JiesuanDate) VALUES ('A', 0, '2026-11-03 10:00:00', 1, 0, 'C001', 3, 30, '2026-11-06 10:00:00'), "
         "('B', 0, '2026-11-20 10:00:00', 1, 0, ' ', 2, NULL, NULL), ('C', 1, '2026-11-21 10:00:00', 1, 64, NULL, NULL, NULL, NULL)"_s);
    documents::totals::dropDocumentTotalTriggers(conn());
    for (const QString& column : documents::totals::DocumentTotalFigures())
        conn().execScript(u"ALTER TABLE CarRepInfoMonth DROP COLUMN "_s + column);
    exec(u"UPDATE SchemaVersion SET Version = ?"_s, {documents::totals::kDocumentTotalFiguresVersion - 1});
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    const auto november = [&](int kind) {
        return scalar(u"SELECT CAST(Docs AS VARCHAR(20)) || '/' || CAST(MemberDocs AS VARCHAR(20)) || '/' || "
                      "CAST(SettledDocs AS VARCHAR(20)) || '/' || CAST(SealedDocs AS VARCHAR(20)) || '/' || "
                      "CAST(UsCarDay AS VARCHAR(20)) || '/' || CAST(CAST(CBSumMoney AS INTEGER) AS VARCHAR(20)) "
                      "FROM CarRepInfoMonth WHERE FixType = ? AND DepartID = 1 AND Voided = 0 AND CarMonth = 202611"_s,
                      {kind})
            .toString();
    };
    EXPECT_EQ(november(0), u"2/1/1/0/5/30"_s);
    EXPECT_EQ(november(1), u"1/0/0/1/0/0"_s);
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, CustomCode, UsCarDay) "
         "VALUES ('D', 0, '2026-11-22 10:00:00', 1, 'C002', 4)"_s);
    EXPECT_EQ(november(0), u"3/2/1/0/9/30"_s);
}

// The step of the affiliated cars' rentals gives the documents' totals of an older database their
// count, filled from the documents it holds, and the triggers that keep it from then on: a rental
// of an affiliated car adds to it, and one whose car is no longer affiliated leaves it.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheAffiliatedRentalsAddsThemToTheDocumentTotals) {
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, GuakaoFlag) VALUES "
         "('A', 0, '2026-11-03 10:00:00', 1, 1), ('B', 0, '2026-11-20 10:00:00', 1, 2), "
         "('C', 0, '2026-11-21 10:00:00', 1, 3)"_s);
    documents::totals::dropDocumentTotalTriggers(conn());
    conn().execScript(u"ALTER TABLE CarRepInfoMonth DROP COLUMN AffiliatedDocs"_s);
    exec(u"UPDATE SchemaVersion SET Version = ?"_s, {documents::totals::kAffiliatedDocsVersion - 1});
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    const auto november = [&] {
        return scalar(u"SELECT CAST(Docs AS VARCHAR(20)) || '/' || CAST(AffiliatedDocs AS VARCHAR(20)) FROM CarRepInfoMonth "
                      "WHERE FixType = 0 AND DepartID = 1 AND Voided = 0 AND CarMonth = 202611"_s)
            .toString();
    };
    EXPECT_EQ(november(), u"3/2"_s);
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, GuakaoFlag) VALUES ('D', 0, '2026-11-22 10:00:00', 1, 9)"_s);
    EXPECT_EQ(november(), u"4/3"_s);
    exec(u"UPDATE CarRepInfo SET GuakaoFlag = 2 WHERE CarCode = 'A'"_s);
    EXPECT_EQ(november(), u"4/2"_s);
}

// The step of 毛利分析's kept figures gives the documents' totals of an older database the days of
// use and the counts of the documents with days, a receivable and a cost, filled from the documents
// it holds, and the triggers that keep them from then on: a return moves the days.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheGrossProfitFiguresAddsThemToTheDocumentTotals) {
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, SumMoneys, CBSumMoney, CarBeginDate, CarEndDate) "
         "VALUES ('A', 0, '2026-11-03 10:00:00', 1, 100, NULL, '2026-11-03 10:00:00', '2026-11-05 10:00:00'), "
         "('B', 0, '2026-11-20 10:00:00', 1, NULL, 30, NULL, '2026-11-22 10:00:00')"_s);
    documents::totals::dropDocumentTotalTriggers(conn());
    for (const QString& column : {u"UseDays"_s, u"UseDayDocs"_s, u"ReceivableDocs"_s, u"CostDocs"_s})
        conn().execScript(u"ALTER TABLE CarRepInfoMonth DROP COLUMN "_s + column);
    exec(u"UPDATE SchemaVersion SET Version = ?"_s, {documents::totals::kGrossProfitFiguresVersion - 1});
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    const auto november = [&] {
        return scalar(u"SELECT CAST(Docs AS VARCHAR(20)) || '/' || CAST(UseDays AS VARCHAR(20)) || '/' || "
                      "CAST(UseDayDocs AS VARCHAR(20)) || '/' || CAST(ReceivableDocs AS VARCHAR(20)) || '/' || "
                      "CAST(CostDocs AS VARCHAR(20)) FROM CarRepInfoMonth "
                      "WHERE FixType = 0 AND DepartID = 1 AND Voided = 0 AND CarMonth = 202611"_s)
            .toString();
    };
    EXPECT_EQ(november(), u"2/3/1/1/1"_s);
    exec(u"UPDATE CarRepInfo SET HuanCarDate = '2026-11-06 09:00:00' WHERE CarCode = 'A'"_s);
    EXPECT_EQ(november(), u"2/4/1/1/1"_s);
}

// The same version gives a SQLite database the rankings' indexes by customer and by first salesman,
// as a new database has them; a PostgreSQL database none.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheRankingIndexesGetsThem) {
    if (isPostgres()) {
        EXPECT_FALSE(hasIndex(reports::server::kCustomerReportsIndex));
        EXPECT_FALSE(hasIndex(reports::server::kSalesmanReportsIndex));
        return;
    }
    for (const QString& name : {reports::server::kCustomerReportsIndex, reports::server::kSalesmanReportsIndex})
        expectStepRebuildsIndex(name, reports::server::kRankingIndexesVersion - 1);
}

// The step of the cars' report index gives a SQLite database that index, as a new database has it;
// a PostgreSQL database none.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheCarReportsIndexGetsIt) {
    if (isPostgres()) {
        EXPECT_FALSE(hasIndex(documents::server::kCarReportsIndex));
        return;
    }
    expectStepRebuildsIndex(documents::server::kCarReportsIndex, reports::server::kCarReportsIndexVersion - 1);
}

// The step of the second salesman's report index gives a SQLite database that index, as a new
// database has it; a PostgreSQL database none.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheSecondSalesmanIndexGetsIt) {
    if (isPostgres()) {
        EXPECT_FALSE(hasIndex(reports::server::kSecondSalesmanReportsIndex));
        return;
    }
    expectStepRebuildsIndex(reports::server::kSecondSalesmanReportsIndex,
                            reports::server::kSecondSalesmanIndexVersion - 1);
}

// The same step drops the indexes of the documents' plate and next collection, which others serve.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheDocumentTotalsDropsTwoIndexes) {
    conn().execScript(u"CREATE INDEX ix_CarRepInfo_CarCPH ON CarRepInfo (CarCPH)"_s);
    conn().execScript(u"CREATE INDEX ix_CarRepInfo_NextSKDate ON CarRepInfo (NextSKDate)"_s);
    exec(u"UPDATE SchemaVersion SET Version = ?"_s, {documents::totals::kDocumentTotalsVersion - 1});
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    EXPECT_EQ(indexText(u"ix_CarRepInfo_CarCPH"_s), QString());
    EXPECT_EQ(indexText(u"ix_CarRepInfo_NextSKDate"_s), QString());
    EXPECT_FALSE(indexText(u"ix_CarRepInfo_CarCPH_EndDate"_s).isEmpty());
    EXPECT_FALSE(indexText(u"ix_CarRepInfo_FixType_NextSKDate"_s).isEmpty());
}

// The same version gives the stores, staff and operators their indexes by name and a store's
// documents by date their kind and flags (a list sorted by a store's or a person's name), as a new
// database has them.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheNameIndexesGetsThem) {
    for (const char* name : {"ix_Department_Name", "ix_DepartPeson_Name", "ix_Z_sys_user_Name"})
        expectStepRebuildsIndex(QString::fromLatin1(name), organisation::server::kNameIndexesVersion - 1);
    expectStepRebuildsIndex(u"ix_CarRepInfo_DepartID_CarDate"_s, documents::totals::kDocumentTotalsVersion - 1,
                            u"CREATE INDEX ix_CarRepInfo_DepartID_CarDate ON CarRepInfo (DepartID, CarDate)"_s);
}

// The index of the open rental and long-term orders by date (租赁超期) comes with its step, as a new
// database has it.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheOpenOrdersIndexGetsIt) {
    expectStepRebuildsIndex(u"ix_CarRepInfo_OpenOrders_CarDate"_s, rental::server::kOpenOrdersIndexVersion - 1);
}

// The step of the affiliated rentals' totals rebuilds the occupancy indexes of an older database as
// a new database has them (the open orders' with their store, the reservations' with their state,
// begin and plate), and on SQLite gathers their statistics: without them the status chart reads
// the open orders along the plates, every document's row of each.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheAffiliatedRentalsRebuildsTheOccupancyIndexes) {
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, CarCPH, CarEndDate) VALUES "
         "('A', 0, '2026-11-03 10:00:00', 1, 'P1', '2026-11-05 10:00:00'), "
         "('B', 1, '2026-11-03 10:00:00', 1, 'P2', '2026-11-06 10:00:00')"_s);
    const struct {
        QString name;
        QString older;
    } cases[] = {
        {u"ix_CarRepInfo_Open_EndDate"_s,
         u"CREATE INDEX ix_CarRepInfo_Open_EndDate ON CarRepInfo ((COALESCE(XuzuEndDate, CarEndDate)), FixType, DanjuFlags, "
         "CarBeginDate, XuzuEndDate, CarEndDate, CarCPH, HuanCarDate) WHERE HuanCarDate IS NULL"_s},
        {u"ix_CarRepInfo_FixType_CarEndDate"_s, u"CREATE INDEX ix_CarRepInfo_FixType_CarEndDate ON CarRepInfo (FixType, CarEndDate)"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        expectStepRebuildsIndex(c.name, documents::totals::kAffiliatedDocsVersion - 1, c.older);
        if (!isPostgres())
            EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM sqlite_stat1 WHERE idx = ?"_s, {c.name}).toInt(), 1);
    }
}

// The customers' index of their birthdays' month and day comes with its step, as a new database
// has it; on PostgreSQL the step meets a database without the function the index calls.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheBirthdayIndexGetsIt) {
    const QString index = u"ix_CustomInfo_BirthMonthDay"_s;
    const QString fresh = indexText(index);
    EXPECT_TRUE(fresh.contains(u"monthday("_s) && fresh.contains(u"birthdate"_s)) << fresh.toStdString();
    conn().execScript(u"DROP INDEX "_s + index);
    if (isPostgres())
        conn().execScript(u"DROP FUNCTION MonthDay(timestamp)"_s);
    exec(u"UPDATE SchemaVersion SET Version = ?"_s, {customers::server::kBirthdayIndexVersion - 1});
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    EXPECT_EQ(indexText(index), fresh);
}

// The step of the searched columns' statistics gives an older PostgreSQL database their targets.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheSearchedStatisticsGivesTheirTargets) {
    if (!isPostgres())
        GTEST_SKIP() << "statistics targets are PostgreSQL's";
    const QString target = u"SELECT attstattarget FROM pg_attribute WHERE attrelid = CAST(? AS regclass) AND attname = ?"_s;
    const std::pair<const char*, const char*> columns[] = {
        {"carrepinfo", "username"}, {"carrepinfo", "customcode"}, {"finsyinfo", "username"}, {"custominfo", "customname"}};
    for (const auto& [table, column] : columns) {
        EXPECT_EQ(scalar(target, {QString::fromLatin1(table), QString::fromLatin1(column)}).toInt(), db::kSearchedColumnStatistics)
            << table << "." << column;
        conn().execScript(u"ALTER TABLE %1 ALTER COLUMN %2 SET STATISTICS -1"_s.arg(QLatin1String(table), QLatin1String(column)));
    }
    exec(u"UPDATE SchemaVersion SET Version = ?"_s, {db::kSearchedStatisticsVersion - 1});
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    for (const auto& [table, column] : columns)
        EXPECT_EQ(scalar(target, {QString::fromLatin1(table), QString::fromLatin1(column)}).toInt(), db::kSearchedColumnStatistics)
            << table << "." << column;
}

// The same step gives the ledger's indexes by store and by date every tender 账务统计 sums, and on
// SQLite the statistics without which the store index would not be read store by store.
TEST_F(SchemaUpgradeDbTest, TheStepBeforeTheAccountMonthsGivesTheLedgerIndexesEveryTender) {
    EXPECT_TRUE(indexText(u"ix_FinSyInfo_Store_Summary"_s).contains(u"bankmoney3, hymoney, onthmoney, onthname)"_s));
    exec(u"INSERT INTO FinSyInfo (SyInout, SyType, SyDate, DepartID) VALUES (0, 100, '2026-11-03 10:00:00', 1), "
         "(0, 100, '2026-11-04 10:00:00', 2)"_s);
    conn().execScript(u"ANALYZE"_s);
    expectStepRebuildsIndex(u"ix_FinSyInfo_Store_Summary"_s, finance::server::kAccountMonthsVersion - 1,
                            u"CREATE INDEX ix_FinSyInfo_Store_Summary ON FinSyInfo (DepartID, SyDate, SyType, SyInout, "
                            "ComeNote, SumMoneys, DJQMoney, CashMoney, BankMoney, BankMoney2, BankMoney3)"_s);
    if (!isPostgres())
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM sqlite_stat1 WHERE idx = 'ix_FinSyInfo_Store_Summary'"_s).toInt(), 1);
    EXPECT_TRUE(indexText(u"ix_FinSyInfo_Reports"_s).contains(u"bankmoney3, hymoney, onthmoney, onthname)"_s));
    expectStepRebuildsIndex(u"ix_FinSyInfo_Reports"_s, finance::server::kAccountMonthsVersion - 1,
                            u"CREATE INDEX ix_FinSyInfo_Reports ON FinSyInfo (SyDate, DepartID, SyType, SyInout, "
                            "SumMoneys, DJQMoney, CashMoney, BankMoney, BankMoney2, BankMoney3)"_s);
}

// Version 30 gives an older database the store of the rental records' import map (服务门店),
// after the map's other fields, once.
TEST_F(SchemaUpgradeDbTest, AVersionTwentyNineDatabaseGetsTheImportedOrdersStore) {
    const QString store = u"SELECT COUNT(*) FROM ExcelInsertList WHERE TableName = 'CarRepInfo' AND LField = 'DepartID'"_s;
    EXPECT_EQ(scalar(store).toInt(), 1);
    exec(u"DELETE FROM ExcelInsertList WHERE TableName = 'CarRepInfo' AND LField = 'DepartID'"_s);
    exec(u"UPDATE SchemaVersion SET Version = 29"_s);
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    EXPECT_EQ(scalar(store).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT LCaption FROM ExcelInsertList WHERE TableName = 'CarRepInfo' ORDER BY PX DESC LIMIT 1"_s)
                  .toString(),
              u"服务门店"_s);
    core::server::upgradeSteps().at(30)(conn());
    EXPECT_EQ(scalar(store).toInt(), 1);
}

// Version 51 names the three spare rights that an older database shows by number.
TEST_F(SchemaUpgradeDbTest, AVersionFiftyDatabaseNamesTheSpareRights) {
    exec(u"UPDATE PowerQX SET PowerName = '通用权限' || CAST(PowerId AS TEXT) WHERE PowerId IN (104010, 104030)"_s);
    exec(u"UPDATE PowerQX SET PowerName = '租赁权限200300' WHERE PowerId = 200300"_s);
    exec(u"UPDATE SchemaVersion SET Version = 50"_s);
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    EXPECT_EQ(scalar(u"SELECT PowerName FROM PowerQX WHERE PowerId = 104010"_s).toString(), u"备用权限一"_s);
    EXPECT_EQ(scalar(u"SELECT PowerName FROM PowerQX WHERE PowerId = 104030"_s).toString(), u"备用权限二"_s);
    EXPECT_EQ(scalar(u"SELECT PowerName FROM PowerQX WHERE PowerId = 200300"_s).toString(), u"租赁备用权限"_s);
}

// Version 52: the master password older versions gave every new database (whose value their
// documents published) opens nothing any more, while one an administrator set stays; the rights
// of operators whose accounts were removed without them go.
TEST_F(SchemaUpgradeDbTest, AVersionFiftyOneDatabaseLosesThePublishedMasterPasswordAndOrphanRights) {
    const QString published =
        u"$argon2id$v=19$m=65536,t=2,p=1$tM3+WcZ7eWmuCqmKu3qTxQ$njrFVoiZpB8+342cFzl/RSTR+z7kFYGgdD/CcU3TwEA"_s;
    ASSERT_TRUE(core::server::verifyPassword(published, u"7395wqtk"_s));
    const QString own = core::server::hashPassword(u"installers-master"_s);
    exec(u"INSERT INTO Z_sys_user (C_userid, C_username, pwd) VALUES ('1001', '张三', 'x')"_s);
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('1001', 101030), ('1002', 101030), ('1002', 104040)"_s);
    for (const auto& [stored, kept] : {std::pair{published, false}, std::pair{own, true}}) {
        exec(u"UPDATE SysSetInfo SET MasterPwdHash = ?"_s, {stored});
        exec(u"UPDATE SchemaVersion SET Version = 51"_s);
        app::prepareDatabase(conn());
        EXPECT_EQ(version(), db::kSchemaVersion);
        EXPECT_EQ(core::server::masterPasswordHash(conn()), kept ? stored : QString());
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM UserPower WHERE UserID = '1001'"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM UserPower WHERE UserID = '1002'"_s).toInt(), 0);
}

// Version 21 gives a PostgreSQL database the "binary" collation the reports group text under, and
// a grouping under it finds the groups the database's own collation finds.
TEST_F(SchemaUpgradeDbTest, AVersionTwentyDatabaseGetsTheBinaryCollation) {
    const QString grouped = u"SELECT k COLLATE \"binary\", COUNT(*) FROM (SELECT 'b' AS k UNION ALL SELECT 'B' "
                            "UNION ALL SELECT 'b' UNION ALL SELECT '王') t GROUP BY 1 ORDER BY 2, 1"_s;
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ("_s + grouped + u") g"_s).toInt(), 3);
    if (!isPostgres())
        return;
    conn().execScript(u"DROP COLLATION \"binary\""_s);
    exec(u"UPDATE SchemaVersion SET Version = 20"_s);
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ("_s + grouped + u") g"_s).toInt(), 3);
}

// Two departments that already share a code keep the database usable: the upgrade goes on
// without the unique index, and the saves go on refusing new duplicates.
// Version 10 gives a version-9 database the staff statistics' indexes and the customer type in
// the reports' index, as a new one has them, and drops the indexes they replace.
TEST_F(SchemaUpgradeDbTest, AVersionNineDatabaseGetsTheStaffIndexes) {
    const QString reports = indexText(u"ix_CarRepInfo_Reports"_s);
    const QString secondSalesman = indexText(u"ix_CarRepInfo_YewuMan2_CarDate"_s);
    dropVersionTen(conn());
    exec(u"UPDATE SchemaVersion SET Version = 9"_s);
    EXPECT_FALSE(indexText(u"ix_CarRepInfo_Reports"_s).contains(u"usertype"_s));
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    for (const QString& name : versionTenStaffIndexes())
        EXPECT_TRUE(hasIndex(name)) << name.toStdString();
    EXPECT_FALSE(hasIndex(u"ix_CarRepInfo_InputMan"_s));
    EXPECT_FALSE(hasIndex(u"ix_FinSyInfo_SyMan"_s));
    EXPECT_EQ(indexText(u"ix_CarRepInfo_Reports"_s), reports);
    EXPECT_EQ(indexText(u"ix_CarRepInfo_YewuMan2_CarDate"_s), secondSalesman);
}

// Version 14 gives a version-13 database the indexes of the open, unsettled and unvisited
// documents and of the ledger's name search as a new one has them: the indexes led by the return
// and settlement dates hold only returned and settled documents, and the index by return date
// and planned end is gone.
TEST_F(SchemaUpgradeDbTest, AVersionThirteenDatabaseGetsTheIndexesOfOpenDocuments) {
    QStringList changed{u"ix_CarRepInfo_HuanCarDate"_s, u"ix_CarRepInfo_JiesuanDate_Kinds"_s,
                        u"ix_CarRepInfo_Open_FixType_CarDate"_s, u"ix_CarRepInfo_Unvisited"_s,
                        u"ix_CarRepInfo_Reservation_Begin"_s, u"ix_FinSyInfo_SyDate_SyRecnum"_s};
    const bool trigrams = isPostgres() && hasIndex(u"ix_FinSyInfo_UserName_Trigram"_s);
    if (trigrams)
        changed << u"ix_FinSyInfo_UserName_Trigram"_s;
    QMap<QString, QString> fresh;
    for (const QString& name : changed)
        fresh.insert(name, indexText(name));
    EXPECT_TRUE(fresh.value(u"ix_CarRepInfo_JiesuanDate_Kinds"_s).contains(u"where"_s));
    // What version 13 created.
    for (const char16_t* name : {u"ix_CarRepInfo_HuanCarDate", u"ix_CarRepInfo_JiesuanDate_Kinds",
                                 u"ix_CarRepInfo_Open_FixType_CarDate", u"ix_CarRepInfo_Unvisited",
                                 u"ix_CarRepInfo_Reservation_Begin", u"ix_FinSyInfo_SyDate_SyRecnum"})
        conn().execScript(u"DROP INDEX "_s + QString::fromUtf16(name));
    if (trigrams)
        conn().execScript(u"DROP INDEX ix_FinSyInfo_UserName_Trigram"_s);
    for (const char16_t* sql : {
             u"CREATE INDEX ix_CarRepInfo_HuanCarDate_CarEndDate ON CarRepInfo (HuanCarDate, CarEndDate)",
             u"CREATE INDEX ix_CarRepInfo_JiesuanDate_Kinds ON CarRepInfo (JiesuanDate, FixType, DanjuFlags, DepartID, "
             "CarCPH, SumMoneys, CBSumMoney, UsCarDay, UsCarHour, UsCarMinute, UsCarNumber)",
             u"CREATE INDEX ix_CarRepInfo_Open_FixType_CarDate ON CarRepInfo (FixType, CarDate) WHERE HuanCarDate IS NULL",
             u"CREATE INDEX ix_FinSyInfo_SyDate_SyRecnum ON FinSyInfo (SyDate, SyRecnum)"})
        conn().execScript(QString::fromUtf16(sql));
    exec(u"UPDATE SchemaVersion SET Version = 13"_s);
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    EXPECT_FALSE(hasIndex(u"ix_CarRepInfo_HuanCarDate_CarEndDate"_s));
    for (const QString& name : changed)
        EXPECT_EQ(indexText(name), fresh.value(name)) << name.toStdString();
}

// Version 16 gives a version-15 database the car's name in the reports' document index, as a new
// one has it.
TEST_F(SchemaUpgradeDbTest, AVersionFifteenDatabaseGetsTheCarNameInTheReportsIndex) {
    EXPECT_TRUE(indexText(u"ix_CarRepInfo_Reports"_s).contains(u"carname"_s));
    expectStepRebuildsIndex(u"ix_CarRepInfo_Reports"_s, 15,
                            u"CREATE INDEX ix_CarRepInfo_Reports ON CarRepInfo (FixType, CarDate, DanjuFlags, DepartID, "
                            "CustomCode, YewuMan, YewuMan2, DaijiaMan, DaijiaMan2, JieshaoPenson, CarCPH, UsCarDay, "
                            "UsCarHour, UsCarMinute, UsCarNumber, SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys, "
                            "YTYajinMoney, SyYajinMoney, CBSumMoney, JiesuanDate, UserType)"_s);
}

// Version 17 gives a version-16 database the visits' results in the documents' index by date, as a
// new one has it.
TEST_F(SchemaUpgradeDbTest, AVersionSixteenDatabaseGetsTheVisitResultsInTheDateIndex) {
    EXPECT_TRUE(indexText(u"ix_CarRepInfo_CarDate_Kinds"_s).contains(u"huifangend"_s));
    expectStepRebuildsIndex(u"ix_CarRepInfo_CarDate_Kinds"_s, 16,
                            u"CREATE INDEX ix_CarRepInfo_CarDate_Kinds ON CarRepInfo (CarDate, FixNum, FixType, "
                            "DanjuFlags, DepartID, InputMan, EndHuifangDate, JiesuanDate, HuanCarDate, YewuMan, "
                            "YewuMan2, DaijiaMan, DaijiaMan2, SumMoneys)"_s);
}

TEST_F(SchemaUpgradeDbTest, DuplicateDepartmentCodesDoNotStopTheUpgrade) {
    makeVersionOne();
    exec(u"INSERT INTO Department (DepartCode, DepartName) VALUES ('D1', '一店'), ('D1', '二店')"_s);
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM Department WHERE DepartCode = 'D1'"_s).toInt(), 2);
}

TEST_F(SchemaUpgradeDbTest, AFailedStepLeavesTheDatabaseAtTheVersionBefore) {
    makeVersionOne();
    conn().execScript(u"ALTER TABLE SBItem RENAME TO SBItem_gone"_s);
    EXPECT_THROW(app::prepareDatabase(conn()), db::Error);
    EXPECT_EQ(version(), 1);
    EXPECT_FALSE(hasColumn(u"SysSetInfo"_s, u"MasterPwdHash"_s));
    if (!isPostgres()) {
        EXPECT_TRUE(dateColumns().isEmpty()); // the SQLite part of the step was rolled back too
    }
    EXPECT_EQ(conn().transactionDepth(), 0);

    conn().execScript(u"ALTER TABLE SBItem_gone RENAME TO SBItem"_s);
    app::prepareDatabase(conn());
    EXPECT_EQ(version(), db::kSchemaVersion);
    EXPECT_TRUE(hasColumn(u"SysSetInfo"_s, u"MasterPwdHash"_s));
}

// The SQLite part of step 2 on a database file in WAL mode, as workstations keep it: the
// change is on disk for every later connection, and nothing else of the file changed.
TEST(SchemaUpgradeSqliteFile, DateColumnsAreDeclaredForEveryLaterConnection) {
    const QString file = QDir(QDir::tempPath()).filePath(u"dorvane-upgrade-%1.db"_s.arg(QCoreApplication::applicationPid()));
    const auto removeFile = [&] {
        for (const char* suffix : {"", "-wal", "-shm"})
            QFile::remove(file + QString::fromLatin1(suffix));
    };
    removeFile();
    db::ConnectionSettings settings;
    settings.sqliteFile = file;
    QMap<QString, QString> fresh;
    {
        db::Connection c(settings);
        c.open();
        app::prepareDatabase(c);
        fresh = SchemaUpgradeDbTestAccess::dateColumnsOf(c);
        c.exec(u"INSERT INTO CustomInfo (CustomName, BirthDate) VALUES ('张三', '1990-05-01')"_s);
        SchemaUpgradeDbTestAccess::makeVersionOne(c);
    }
    db::Connection reader(settings); // open across the upgrade, as another program would be
    reader.open();
    EXPECT_TRUE(SchemaUpgradeDbTestAccess::dateColumnsOf(reader).isEmpty());
    {
        db::Connection c(settings);
        c.open();
        app::prepareDatabase(c);
        EXPECT_EQ(db::SchemaRunner::storedVersion(c), db::kSchemaVersion);
    }
    EXPECT_EQ(SchemaUpgradeDbTestAccess::dateColumnsOf(reader), fresh);
    reader.close();
    {
        db::Connection c(settings);
        c.open();
        EXPECT_EQ(SchemaUpgradeDbTestAccess::dateColumnsOf(c), fresh);
        EXPECT_EQ(c.scalar(u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
        EXPECT_EQ(c.scalar(u"SELECT typeof(BirthDate) || ':' || BirthDate FROM CustomInfo"_s).toString(),
                  u"text:1990-05-01"_s);
        EXPECT_EQ(c.scalar(u"SELECT COUNT(*) FROM CustomInfo WHERE BirthDate >= ?"_s, {u"1990-01-01"_s}).toInt(), 1);
    }
    removeFile();
}

// The mechanism itself, with steps of its own on a database of the program's version.
TEST_F(SchemaUpgradeDbTest, StepsRunOneVersionAtATimeEachInItsOwnTransaction) {
    const int base = db::kSchemaVersion;
    std::vector<int> ran;
    db::SchemaModule first;
    first.name = u"first"_s;
    first.upgrades[base + 1] = [&](db::Connection& c) {
        ran.push_back(base + 1);
        c.execScript(u"CREATE TABLE UpgradeProbe (K INTEGER NOT NULL, Note TEXT)"_s);
    };
    first.upgrades[base + 2] = [&](db::Connection& c) {
        ran.push_back(base + 2);
        c.exec(u"INSERT INTO UpgradeProbe (K, Note) VALUES (?, 'step')"_s, {base + 2});
    };
    first.upgrades[base + 3] = [&](db::Connection& c) {
        ran.push_back(base + 3);
        c.exec(u"INSERT INTO UpgradeProbe (K, Note) VALUES (?, 'half')"_s, {base + 3});
        c.execScript(u"INSERT INTO NoSuchTable VALUES (1)"_s);
    };
    db::SchemaModule second;
    second.name = u"second"_s;
    second.upgrades[base + 2] = [&](db::Connection& c) {
        ran.push_back(-(base + 2)); // after the first module's step of the same version
        EXPECT_EQ(c.scalar(u"SELECT COUNT(*) FROM UpgradeProbe"_s).toInt(), 1);
    };
    const std::vector<db::SchemaModule> modules{first, second};

    db::SchemaRunner(modules, base + 2).ensure(conn());
    EXPECT_EQ(ran, (std::vector<int>{base + 1, base + 2, -(base + 2)}));
    EXPECT_EQ(version(), base + 2);

    ran.clear();
    try {
        db::SchemaRunner(modules, base + 3).ensure(conn());
        ADD_FAILURE() << "the failing step did not throw";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.operation().contains(u"upgrade to version %1 (first)"_s.arg(base + 3))) << e.text().toStdString();
    }
    EXPECT_EQ(ran, std::vector<int>{base + 3});
    EXPECT_EQ(version(), base + 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM UpgradeProbe"_s).toInt(), 1); // the half step is gone

    // A database newer than the program is refused, one of its version left as it is.
    EXPECT_THROW(db::SchemaRunner(modules, base + 1).ensure(conn()), db::Error);
    ran.clear();
    db::SchemaRunner(modules, base + 2).ensure(conn());
    EXPECT_TRUE(ran.empty());
}

} // namespace
