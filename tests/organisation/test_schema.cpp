/*
 * Checks the organisation tables of the test schema. It covers their column lists, the starting
 * values of columns the login reads, and the unique keys on staff, operator and partner rows. Each
 * check is written as a table of cases run against the DbTest fixture's connection.
 */
#include "support/DbTest.h"

#include "db/Connection.h"

#include <QString>
#include <QVariant>

#include <vector>

using namespace Qt::Literals::StringLiterals;

// expectColumns checks each case on its own, so DepartPeson is split over two cases by the
// comments' groups.
TEST_F(DbTest, OrganisationTablesHaveTheirColumns)
{
    struct Case {
        const char* table;
        std::vector<const char*> columns;
    };
    const Case cases[] = {
        {"Department",
         {"DepartID", "DepartCode", "DepartName", "PersonFZR", "Telephone", "DepartFlag",
          "ParentID", "Paths"}},
        // personal data and the columns the login, the combos and the reminders read
        {"DepartPeson",
         {"C_code", "DepartID", "C_name", "C_sex", "jiguan", "DT_birthday", "nl", "C_sfnumber",
          "C_addtel", "qtdianhua", "C_commail", "C_comyb", "QQ", "weixin", "Xueli", "beyexuexiao",
          "C_adder", "C_duty", "C_dutyS", "OnWorkDate", "OffWorkDate", "C_sremark", "I_signed",
          "UserClass", "FlagInt", "msgflag"}},
        // pay, commission and the driver block
        {"DepartPeson",
         {"BasicSalary", "OntherM", "ywtc", "TichengFlag", "JszCode", "linzhengrq", "daoqirq",
          "ShijiJialin", "zhunjiachexing", "fazhengjiguan", "jianshiqingk", "Jiashiticheng",
          "DayMoney"}},
        {"Z_sys_user", {"C_userid", "C_username", "pwd", "C_deptid"}},
        {"DataGuanxia", {"C_code", "DepartID", "Typeflag"}},
        {"TYClient", {"TypeID", "TypeName", "ParentID"}},
        {"ClientInfo",
         {"ClientID", "TypeID", "ClientCode", "ClientName", "Connector", "TelePhone", "MobilePhone",
          "Fax", "Address", "Email", "LeixingFlag", "KaihuBank", "KaihuBankCode", "XyMoneys",
          "Chaoqi", "Notes"}},
        {"Workplan",
         {"Recnum", "JihuaCode", "PlanDate", "JihuaType", "MailTile", "BeginDate", "EndDate",
          "DepartID", "ZherenMan", "Notes", "InputMan", "ResultFlag", "ResultNote",
          "SjWanchengDate", "DanjuFlag", "CheckMan", "CheckDate", "PrintMan", "PrintDate",
          "PrintNum"}},
        {"WorkKaohe",
         {"Recnum", "Danhao", "InoutType", "DanDate", "WorkDayType", "WorkTimeDuan", "C_code",
          "DepartID", "BeginDate", "EndDate", "HourAmount", "BuZhuMoneys", "KouMoneys", "Notes",
          "InputMan", "DanjuFlag", "CheckMan", "CheckDate", "PrintMan", "PrintDate", "PrintNum"}},
    };
    for (const auto& c : cases)
        expectColumns(c.table, c.columns);
}

// The password column holds an Argon2id hash string (about 100 characters), and the staff
// flags are tested with "&" without COALESCE, so a new record starts with clear bits.
TEST_F(DbTest, StaffAndOperatorRowsKeepWhatTheLoginReads)
{
    // The hash-shaped string is 22 characters of salt and 43 of hash after the fixed prefix. The
    // test reads it back and expects it unchanged.
    const QString hash = u"$argon2id$v=19$m=65536,t=2,p=1$"_s + QString(22, u'a') + u"$"_s
                         + QString(43, u'b');
    conn().exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID) VALUES (?, ?, ?)"_s,
                {u"0001"_s, u"李四"_s, 3});
    conn().exec(u"INSERT INTO Z_sys_user (C_userid, C_username, pwd) VALUES (?, ?, ?)"_s,
                {u"0001"_s, u"李四"_s, hash});
    EXPECT_EQ(scalar(u"SELECT pwd FROM Z_sys_user WHERE C_userid = ?"_s, {u"0001"_s}).toString(),
              hash);
    // The five flag columns are ORed in one query. A row inserted without them must read 0.
    EXPECT_EQ(scalar(u"SELECT UserClass | FlagInt | I_signed | TichengFlag | msgflag FROM DepartPeson"
                     u" WHERE C_code = ?"_s,
                     {u"0001"_s})
                  .toInt(),
              0);

    // RETURNING gives the new Recnum. An invalid variant would mean no row came back.
    const QVariant wp = scalar(
        u"INSERT INTO Workplan (JihuaCode, MailTile) VALUES (?, ?) RETURNING Recnum"_s,
        {u"JH20240101-0001"_s, u"检查门店"_s});
    ASSERT_TRUE(wp.isValid());
    // On a new Workplan row, bit 2 of DanjuFlag reads clear.
    EXPECT_EQ(scalar(u"SELECT DanjuFlag & 2 FROM Workplan WHERE Recnum = ?"_s, {wp}).toInt(), 0);
}

// Each case inserts two rows; the second must be refused.
TEST_F(DbTest, OrganisationUniqueKeys)
{
    struct Case {
        const char* what;
        QString sql;
        QVariantList first;
        QVariantList second;
    };
    // ClientInfo has two unique keys, so partners are checked once on a shared code and once on a
    // shared name.
    const Case cases[] = {
        {"staff code", u"INSERT INTO DepartPeson (C_code, C_name) VALUES (?, ?)"_s,
         {u"0002"_s, u"甲"_s}, {u"0002"_s, u"乙"_s}},
        {"operator id", u"INSERT INTO Z_sys_user (C_userid, C_username) VALUES (?, ?)"_s,
         {u"0002"_s, u"甲"_s}, {u"0002"_s, u"乙"_s}},
        {"partner code", u"INSERT INTO ClientInfo (ClientCode, ClientName) VALUES (?, ?)"_s,
         {u"C01"_s, u"平安保险"_s}, {u"C01"_s, u"人保"_s}},
        {"partner name", u"INSERT INTO ClientInfo (ClientCode, ClientName) VALUES (?, ?)"_s,
         {u"C02"_s, u"太平洋保险"_s}, {u"C03"_s, u"太平洋保险"_s}},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the case name to any failure inside the loop body.
        SCOPED_TRACE(c.what);
        // A refused statement spoils the open transaction on PostgreSQL: each case runs in
        // its own one (a savepoint when the fixture holds one) and is rolled back.
        db::Transaction tx(conn());
        conn().exec(c.sql, c.first);
        EXPECT_ANY_THROW(conn().exec(c.sql, c.second));
    }
}
