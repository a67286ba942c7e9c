/*
 * Checks the customer tables of the schema: the columns each table must have, the values a row
 * starts with when flag columns are left out, and which unique keys refuse a second row. Every
 * check is table-driven, one Case per table or key, and runs on the DbTest fixture's connection.
 */
#include "support/DbTest.h"

#include "db/Connection.h"

#include <QString>
#include <QVariant>

#include <vector>

using namespace Qt::Literals::StringLiterals;

TEST_F(DbTest, CustomerTablesHaveTheirColumns)
{
    // One table and the columns it must have; CustomInfo appears twice only to split its long
    // list.
    struct Case {
        const char* table;
        std::vector<const char*> columns;
    };
    const Case cases[] = {
        // identity, contact data and the columns the order windows copy
        {"CustomInfo",
         {"CustomID", "CustomCode", "CustomName", "CustomType", "CustomSex", "CustomTel",
          "CustomByTel", "CustomAdder", "DepartID", "QQ", "Weixin", "Email", "Zhengjian",
          "ZhengjianCode", "BirthDate", "JszCode", "Notes", "InputMan", "InPutDate"}},
        // company, guarantor, discount, points, balance and marks
        {"CustomInfo",
         {"CustomGs", "Faren", "GSRegCode", "Zhucezhijin", "GSChuZhenCode", "GSBankInfo", "GSAdder",
          "DanbaoRen", "DanbaoSex", "DanbaoTel", "DanbaoAdder", "DanbaoZJ", "DanbaoGs",
          "DanbaoZJCode", "DisCount", "InitJifen", "DanJifen", "InitMoneys", "DanMoneys",
          "CustomFlag", "msgflag"}},
        {"CustomInfo_Type", {"CustomType", "TypeFlag", "TypeName", "TypeDis", "TypeJifen", "TypeNote"}},
        {"CustomInfo_Xf",
         {"XFRecnum", "XFCode", "XFtype", "CustomID", "XFDate", "OldJifen", "Jifen", "OldCzMoneys",
          "CzMoneys", "DhGoodsName", "DhNumber", "DepartID", "JsrMan", "Notes", "InputMan",
          "Inputdate", "PrintNum", "PrintMan", "PrintDate", "Flags"}},
        {"CustomInfo_Hf",
         {"HuifangFlag", "ZhuRecNum", "CustomID", "Dancode", "HuifangDate", "HuifangMan",
          "HuifangEnd", "YewuHuifangResult", "HuifangNote1", "HuifangNote2", "HuifangNote3", "Notes"}},
        {"CustomInfo_Hmd",
         {"CustomID", "CustomName", "ZhengjianCode", "FabuMan", "FabuDate", "Notes", "InputMan",
          "InputDate"}},
        {"Tscl",
         {"TsRecnum", "Tscode", "FixCode", "TsDate", "TsMan", "TsTel", "TsNote", "BToushuMan",
          "ZDMan", "DepartID", "ChuliMan", "ChuliDate", "ChuliFangan", "ChuliMoney", "ChuliNote",
          "PrintMan", "PrintNum", "PrintDate"}},
        {"dx", {"bh", "czy", "tjrq", "haoma", "nr", "dxlx", "YewuCode", "fsrq", "FsFlag"}},
        {"RepInfo_TelReced", {"ComeID", "TelDate", "TelCode", "ZdMan", "FixCode"}},
    };
    // expectColumns reports each table separately, so one missing column does not hide the others.
    for (const auto& c : cases)
        expectColumns(c.table, c.columns);
}

// The lists filter "CustomFlag & 1 = 0" and the queue goes by FsFlag without
// COALESCE, so a row written without them must start with 0.
TEST_F(DbTest, NewCustomerAndQueueRowsStartWithClearMarks)
{
    // Only code and name are given, so CustomFlag and msgflag come from column defaults; RETURNING
    // yields the generated key.
    const QVariant id = scalar(
        u"INSERT INTO CustomInfo (CustomCode, CustomName) VALUES (?, ?) RETURNING CustomID"_s,
        {u"K0001"_s, u"张三"_s});
    ASSERT_TRUE(id.isValid());
    EXPECT_EQ(scalar(u"SELECT CustomFlag FROM CustomInfo WHERE CustomID = ?"_s, {id}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT msgflag FROM CustomInfo WHERE CustomID = ?"_s, {id}).toInt(), 0);
    // DanMoneys has no default, so a row without it holds NULL, not 0.
    EXPECT_TRUE(scalar(u"SELECT DanMoneys FROM CustomInfo WHERE CustomID = ?"_s, {id}).isNull());

    // FsFlag and fsrq are left out; FsFlag must default to 0 and fsrq to NULL.
    const QVariant dxId = scalar(
        u"INSERT INTO dx (czy, haoma, nr, dxlx, YewuCode) VALUES (?, ?, ?, ?, ?) RETURNING Recnum"_s,
        {u"ADMIN"_s, u"13800000000"_s, u"测试"_s, 11, u"R20240101-0001"_s});
    ASSERT_TRUE(dxId.isValid());
    EXPECT_EQ(scalar(u"SELECT FsFlag FROM dx WHERE Recnum = ?"_s, {dxId}).toInt(), 0);
    // This insert is the only dx row written here, hence a count of 1.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM dx WHERE fsrq IS NULL"_s).toInt(), 1);
}

// Each case inserts two rows; the second must be refused or accepted as given.
TEST_F(DbTest, CustomerUniqueKeys)
{
    // first must always be accepted; secondAccepted says whether the same statement with second is
    // accepted or must throw.
    struct Case {
        const char* what;
        QString sql;
        QVariantList first;
        QVariantList second;
        bool secondAccepted;
    };
    // Example: a TypeFlag 0 "金卡" beside a TypeFlag 1 "金卡" is accepted, but two TypeFlag 0 "银卡"
    // rows are refused, so the key spans TypeFlag and TypeName; likewise CustomInfo_Hmd refuses
    // only a repeated name and number together.
    const Case cases[] = {
        {"customer code", u"INSERT INTO CustomInfo (CustomCode, CustomName) VALUES (?, ?)"_s,
         {u"K1"_s, u"甲"_s}, {u"K1"_s, u"乙"_s}, false},
        {"type and gift may share a name",
         u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName) VALUES (?, ?)"_s,
         {0, u"金卡"_s}, {1, u"金卡"_s}, true},
        {"two types may not", u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName) VALUES (?, ?)"_s,
         {0, u"银卡"_s}, {0, u"银卡"_s}, false},
        {"same number under another name",
         u"INSERT INTO CustomInfo_Hmd (CustomName, ZhengjianCode) VALUES (?, ?)"_s,
         {u"王五"_s, u"110101199001011234"_s}, {u"王六"_s, u"110101199001011234"_s}, true},
        {"same name and number",
         u"INSERT INTO CustomInfo_Hmd (CustomName, ZhengjianCode) VALUES (?, ?)"_s,
         {u"赵七"_s, u"110101199001015678"_s}, {u"赵七"_s, u"110101199001015678"_s}, false},
    };
    for (const auto& c : cases) {
        // Labels any failure below with the case's description.
        SCOPED_TRACE(c.what);
        // A refused statement spoils the open transaction on PostgreSQL: each case runs in
        // its own one (a savepoint when the fixture holds one) and is rolled back.
        db::Transaction tx(conn());
        // Not wrapped in an expectation: if the first row is refused, the exception fails the
        // test.
        conn().exec(c.sql, c.first);
        if (c.secondAccepted)
            EXPECT_NO_THROW(conn().exec(c.sql, c.second));
        else
            EXPECT_ANY_THROW(conn().exec(c.sql, c.second));
    }
}
