// The rental-family tables: every document kind shares CarRepInfo, so the
// columns of the time-share, reservation, long-term and affiliation stages
// must all be there, with the document bits starting at 0.

#include "support/DbTest.h"

#include "db/Error.h"

#include <QString>
#include <QVariant>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each case pairs one table with a group of columns it must have. CarRepInfo is listed once per
// stage, so the columns of each stage of the shared rental row stay together and can be read as a
// group.
TEST_F(DbTest, RentalTablesHaveTheirColumns)
{
    // One table and the columns expected in it, both held as UTF-8 literals and turned into
    // QString only when checked.
    struct Case {
        const char* table;
        std::vector<const char*> columns;
    };
    const Case cases[] = {
        // Identity and bookkeeping.
        {"CarRepInfo", {"FixNum", "CarCode", "FixType", "CarDate", "DepartID", "InputMan", "YdCarCode",
                        "DanjuFlags", "CheckMan", "CheckDate", "PrintMan", "PrintDate", "PrintNum", "msgflag"}},
        // Customer, more information and guarantor.
        {"CarRepInfo", {"CustomCode", "UserType", "UserName", "MobilePhone", "UserTele", "UserAddress",
                        "ZhengjianType", "ZhengjianCode", "InfoCome", "Yongtu", "JieshaoPenson", "Email",
                        "WeixinCode", "QQCode", "BankInfo", "Zhifubao", "DanbaoRen", "DanbaoTel",
                        "DanbaoAdder", "DanbaoZJ", "DanbaoZJCode", "DanbaoGs"}},
        // Car, period, billing and opening amounts.
        {"CarRepInfo", {"CarCPH", "CarPmtype", "CarName", "CarYanse", "RanyouType", "FadongCode",
                        "ChejiaCode", "SuicarFujian", "QixianType", "CarBeginDate", "CarEndDate",
                        "UsHourBegin", "UsHourCaoPrice", "UsMinBegin", "UsMinCaoPrice", "UsCarNumber",
                        "DayMaxLichen", "LichenPrice", "CarDayPrice", "ZujinMoneys", "DaijiaPrice",
                        "DaijiaMoney", "YajinMoneys", "YjYajinMoneys", "KDSumMoney"}},
        // Staff and notes.
        {"CarRepInfo", {"YewuMan", "YewuMan2", "JSMan", "DaijiaMan", "DaijiaMan2", "TeshuNote", "Notes",
                        "QuCarAddress", "HuanCarAddress"}},
        // Pickup, extension, suspension (reservation cancellation) and rescue.
        {"CarRepInfo", {"YancheMan", "YancheDate", "QucheDate", "YuyueHuancheDate", "FacheLichen",
                        "DqYouliang", "YancheResult", "YancheXiangmu", "YancheNote", "XuzuMan", "XuzuDate",
                        "XuzuEndDate", "CarDayXZPrice", "ZujinXZMoneys", "DaijiaXZPrice", "DaijiaXZMoney",
                        "XuzuNote", "BaotingMan", "BaotingDate", "BaotingBeginDate", "BaotingEndDate",
                        "BaotingNote", "BaotingJMMoneys", "JiuyuanMan", "JiuyuanDate", "JiuyuanBeginDate",
                        "JiuyuanEndDate", "JiuyuanPensonList", "JiuyuanYuanyin", "JiuyuanNote",
                        "JiuyuanMoneys"}},
        // Return and settlement.
        {"CarRepInfo", {"HuanCarMan", "HuanCarDate", "HuanCarLichen", "HuanCarYoubiao", "CheshunInfo",
                        "WeizhangNote", "HuanCarNote", "UsCarDay", "UsCarHour", "UsCarMinute", "ChaoqiMoney",
                        "ZujinSJMoneys", "DaijiaCqMoney", "DaijiaSJMoney", "ChaojiaMoney", "CheshunMoney",
                        "WeizhangMoney", "ShiguMoney", "QingjieMoney", "YoufeeMoney", "StopCarMoney",
                        "GoLuMoney", "ZhushuMoney", "OnterMoney", "ZhekouMoney", "SumMoneys", "JiesuanMan",
                        "JiesuanDate", "JiesuanNote"}},
        // Deposit refund, cost (reservation deposit transfer), return visit, money totals.
        {"CarRepInfo", {"YTYajinMoney", "SyYajinMoney", "LastYajinMoney", "YYTuiyajinDate", "TuiyaMan",
                        "TuiyaDate", "TuiyaNote", "CBDate", "CBMan", "CBNote", "CBGukaoMoney",
                        "CBDaijiaMoney", "CBYewuMoney", "CBCheshunMoney", "CBWeizhangMoney",
                        "CBGulufeiMoney", "CBYoufeiMoney", "CBStopcheMoney", "CBOntherMoney", "CBSumMoney",
                        "HuifangEnd", "YewuHuifangResult", "EndHuifangMan", "EndHuifangDate",
                        "SumShoukMoney", "LastShouMoney", "SumQKMoney", "BenciSkMoney", "BenciTuiyajin"}},
        // Long-term orders and affiliation.
        {"CarRepInfo", {"NextSKDate", "WeekFlag", "GuakaoFlag", "GuakaoCode", "GuakaoBl", "GuakaoCxPrice",
                        "GuakaoInputMoney", "GuakaoJsMan", "GuakaoJsDate"}},
        {"CarRepInfo_Change", {"CjRecnum", "FixNum", "ZDman", "ZDdate", "Notes", "PcName", "SFlag",
                               "GenTite", "EndEditDate"}},
        {"FixRepInfo_Change", {"FixNum", "ZDman", "ZDdate", "Notes", "PcName", "SFlag"}},
        {"FixRepInfo_Img", {"FixNum", "Flag"}},
    };
    // Each group is checked on its own, so the same table may appear many times; the table name is
    // converted from its UTF-8 literal first.
    for (const auto& c : cases)
        expectColumns(QString::fromUtf8(c.table), c.columns);
}

// A row given nothing but a document number must come back with its kind and every flag column at
// 0, not NULL. The same holds in the three tables keyed by its FixNum.
TEST_F(DbTest, NewRentalRowsStartWithClearBitsAndKindZero)
{
    const QString number = u"ZL20240101-0001"_s;
    // Only CarCode is given, so every other column takes its default; the FixNum the database
    // assigns is then read back by that number.
    testsupport::seedExec(conn(), u"INSERT INTO CarRepInfo (CarCode) VALUES (?)"_s, {number});
    const QVariant fixNum = scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = ?"_s, {number});
    // Stop here if the row is missing, since the change and image rows below need its FixNum.
    ASSERT_TRUE(fixNum.isValid());
    // The change rows and the image row are likewise given only the parent's FixNum, plus a note
    // where the table has one, so their flag columns also take their defaults.
    conn().exec(u"INSERT INTO CarRepInfo_Change (FixNum, Notes) VALUES (?, ?)"_s,
                {fixNum, u"打印"_s});
    conn().exec(u"INSERT INTO FixRepInfo_Change (FixNum, Notes) VALUES (?, ?)"_s,
                {fixNum, u"批量审核"_s});
    conn().exec(u"INSERT INTO FixRepInfo_Img (FixNum) VALUES (?)"_s, {fixNum});

    // One single-value read per flag column, each run with the same FixNum.
    const char* const reads[] = {
        "SELECT FixType FROM CarRepInfo WHERE FixNum = ?",
        "SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?",
        "SELECT GuakaoFlag FROM CarRepInfo WHERE FixNum = ?",
        "SELECT WeekFlag FROM CarRepInfo WHERE FixNum = ?",
        "SELECT msgflag FROM CarRepInfo WHERE FixNum = ?",
        "SELECT SFlag FROM CarRepInfo_Change WHERE FixNum = ?",
        "SELECT SFlag FROM FixRepInfo_Change WHERE FixNum = ?",
        "SELECT Flag FROM FixRepInfo_Img WHERE FixNum = ?",
    };
    for (const char* sql : reads) {
        const QVariant v = scalar(QString::fromUtf8(sql), {fixNum});
        // Both checks are needed: toInt() of a NULL or absent value is also 0, so only isValid and
        // isNull tell a missing default from a real zero.
        EXPECT_TRUE(v.isValid() && !v.isNull()) << sql;
        EXPECT_EQ(v.toInt(), 0) << sql;
    }
}

// Document numbers must be unique across every document kind. Rows that have no number yet must
// not collide, and the column must be wide enough for the longest number a series can issue.
TEST_F(DbTest, RentalDocumentNumbersAreUniqueAndHoldTheLongestSeriesNumber)
{
    // Rows the save procedures have not numbered yet do not collide.
    testsupport::seedExec(conn(), u"INSERT INTO CarRepInfo (FixType) VALUES (0)"_s);
    // The second numberless row is accepted too; both are counted in the total of 3 below.
    testsupport::seedExec(conn(), u"INSERT INTO CarRepInfo (FixType) VALUES (0)"_s);

    // Longest number a series can issue: a 10-character prefix, the date and a
    // 10-digit running number.
    const QString longest = u"ABCDEFGHIJ20240101-2147483647"_s;
    testsupport::seedExec(conn(), u"INSERT INTO CarRepInfo (CarCode, FixType) VALUES (?, 1)"_s, {longest});
    // Reading the number back whole shows the column does not cut it short: 10 + 8 + 1 + 10 is 29
    // characters.
    EXPECT_EQ(scalar(u"SELECT CarCode FROM CarRepInfo WHERE FixType = 1"_s).toString(), longest);
    // Two numberless rows and the numbered one, counted before the insert below that must fail.
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 3);

    // The same number under another FixType is still refused, so uniqueness does not depend on the
    // document kind.
    EXPECT_THROW(testsupport::seedExec(conn(), u"INSERT INTO CarRepInfo (CarCode, FixType) VALUES (?, 0)"_s, {longest}),
                 db::Error);
}

} // namespace
