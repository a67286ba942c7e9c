#include "support/DbTest.h"

#include <QString>
#include <QVariant>

#include <vector>

using namespace Qt::Literals::StringLiterals;

TEST_F(DbTest, FleetTablesHaveTheirColumns)
{
    struct Case {
        const char* table;
        std::vector<const char*> columns;
    };
    const Case cases[] = {
        // identity, store and the columns the order windows copy
        {"CarListInfo",
         {"Recnum", "CarCPH", "CarName", "CarType", "CarYanse", "RanyouType", "DepartID",
          "CarPailiang", "ZuoweiNumber", "FadongCode", "ChejiaCode", "XingshiCode", "YunyingCode",
          "CarPmtype", "Lichen", "ClientID", "JsyMan", "GpsHttp", "CarNotes"}},
        // list prices of every billing mode
        {"CarListInfo",
         {"DuanzuMoneys", "ZCzuMoneys", "CangzuMoneys", "CarHourPrice", "HourBegin", "HourCaoPrice",
          "CarMinPrice", "MinBegin", "MinCaoPrice", "CarNumPrice", "BaoMonthZujin", "BaoMonthYajin",
          "BaoYearZujin", "BaoYearYajin", "YajinMoneys", "DayMaxLichen", "ChaoliPrice"}},
        // due dates, insurance slots, print bookkeeping, disposal and affiliation blocks
        {"CarListInfo",
         {"NextBaoyangDate", "YearCheckDaoqiDate", "BaoxianCode", "BaoxianGs", "BaoxianDaoqiDate",
          "BaoxianCode2", "BaoxianGs2", "BaoxianDaoqiDate2", "PrintNum", "PrintMan", "PrintDate",
          "CarFlag", "ChuliFlag", "ChuliDepartID", "ChuliMan", "ChuliName", "ChuliDate",
          "ChuliMoneys", "ChuliNote", "HFMan", "HFDate", "GuakaoFlag", "GuakaoCode",
          "GuakaBeginDate", "GuakaEndDate", "GuakaoBl", "GuakaoFee", "GuakaoCxPrice"}},
        // document columns shared by the seven kinds
        {"CarFuzhuInfo",
         {"Recnum", "DanjuType", "Danhao", "DanDate", "DepartID", "JsMan", "InputMan", "InPutDate",
          "PrintNum", "PrintMan", "PrintDate", "DanjuFlag", "CheckMan", "CheckDate", "Notes",
          "CarCPH"}},
        // the generic event columns
        {"CarFuzhuInfo",
         {"DanLianxiName", "DanLianxiAdder", "DanLianxiTel", "InfoCode", "RanyouType", "BeginDate",
          "EndDate", "NextDate", "DanjuName", "DanjuName2", "DanjuName3", "DanjuName4",
          "DanjuName5", "DanjuName6", "JiashiYuan", "InfoAdder", "DanPrice", "DanPrice2",
          "DanPrice3", "DanPrice4", "DanMoney", "DanNumber", "DanNumber2"}},
    };
    for (const auto& c : cases)
        expectColumns(c.table, c.columns);
}

// The approval ORs its bit into DanjuFlag and the pickers test CarFlag & 1
// without COALESCE, so new rows must start with 0 in every state column.
TEST_F(DbTest, NewFleetRowsStartWithClearStateBits)
{
    const QVariant carId = scalar(
        u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES (?, ?) RETURNING Recnum"_s,
        {u"浙A12345"_s, u"测试车"_s});
    ASSERT_TRUE(carId.isValid());
    EXPECT_EQ(scalar(u"SELECT CarFlag FROM CarListInfo WHERE Recnum = ?"_s, {carId}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT GuakaoFlag FROM CarListInfo WHERE Recnum = ?"_s, {carId}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE CarFlag & 1 = 0"_s).toInt(), 1);

    const QVariant recId = scalar(
        u"INSERT INTO CarFuzhuInfo (DanjuType, CarCPH) VALUES (?, ?) RETURNING Recnum"_s,
        {1, u"浙A12345"_s});
    ASSERT_TRUE(recId.isValid());
    EXPECT_EQ(scalar(u"SELECT DanjuFlag | 2 FROM CarFuzhuInfo WHERE Recnum = ?"_s, {recId}).toInt(), 2);
}

// One row per plate, also when two workstations save the same new plate at once.
TEST_F(DbTest, PlateIsUniqueInTheRegister)
{
    ASSERT_TRUE(scalar(u"INSERT INTO CarListInfo (CarCPH) VALUES (?) RETURNING Recnum"_s,
                       {u"浙A00001"_s})
                    .isValid());
    EXPECT_ANY_THROW(scalar(u"INSERT INTO CarListInfo (CarCPH) VALUES (?) RETURNING Recnum"_s,
                            {u"浙A00001"_s}));
}
