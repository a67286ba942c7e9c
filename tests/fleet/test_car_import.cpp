/*
 * Runs the car Excel import against a test database and checks what it imports and what it
 * refuses. SetUp registers the car import, adds one store and two dictionary names, and logs in as
 * ADMIN. mapOf ticks the seeded column map so that the listed fields read columns A, B, C and so
 * on. import puts the rows after an empty first row and runs ImportRun with a fixed operator and
 * clock. Each test then checks the report's count and refusal reasons, and reads CarListInfo
 * directly.
 */
#include "FleetTestData.h"
#include "core/admin/UntExcelInsertList.h"
#include "fleet/CarImport.h"
#include "support/AppTest.h"

using namespace Qt::Literals::StringLiterals;
namespace xi = core::excelimport;

class CarImportDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        // Registered in every SetUp, before mapOf or import loads the CarListInfo map.
        fleet::RegisterCarImport();
        store = fleettest::addDepartment(conn(), u"一号店"_s);
        // The codes 3 and 2 given here are what the Add test expects CarType and RanyouType to
        // hold for the names 轿车 and 纯电动.
        fleettest::addDictionary(conn(), 4, 3, u"轿车"_s);
        fleettest::addDictionary(conn(), 6, 2, u"纯电动"_s);
        loginAs(u"ADMIN"_s);
    }

    // The seeded map with the given fields in columns A, B, C ... ticked.
    std::vector<xi::MapRow> mapOf(const QStringList& fields) {
        auto map = xi::loadMap(conn(), u"CarListInfo"_s);
        for (auto& m : map) {
            // The position in fields picks the column letter. For {CarCPH, CarName}, CarCPH gets
            // "A" and CarName gets "B". A field not in the list is unticked and gets an empty
            // column.
            const int at = fields.indexOf(m.field);
            m.selected = at >= 0;
            m.column = at >= 0 ? QString(QChar(u'A' + at)) : QString();
        }
        return map;
    }

    xi::Report import(const QStringList& fields, const QVector<QVector<QVariant>>& rows, xi::ImportMode mode) {
        xi::Options options;
        options.mode = mode;
        options.operatorId = u"ADMIN"_s;
        // A fixed clock keeps any time the import writes the same on every run.
        options.now = QDateTime(QDate(2024, 1, 2), QTime(9, 0));
        // The empty first row sits in the header's place. With rows counted from 1, the range
        // 2..cells.size() covers just the appended rows, so two rows give 2..3.
        QVector<QVector<QVariant>> cells{{}};
        cells << rows;
        return xi::ImportRun(conn(), u"CarListInfo"_s, mapOf(fields), options).run(cells, 2, int(cells.size()));
    }

    int store = 0;
};

TEST_F(CarImportDbTest, MapIsSeeded) {
    const auto map = xi::loadMap(conn(), u"CarListInfo"_s);
    // The seeded map has at least 40 fields, and plate comes first.
    ASSERT_GE(map.size(), 40u);
    EXPECT_EQ(map.front().field, u"CarCPH"_s);
}

// 新增 adds cars given by names of type, fuel and store; a row that fails the editor's checks
// is refused with the reason, the others are imported.
TEST_F(CarImportDbTest, AddsCarsThatPassTheChecks) {
    // This existing plate makes the second imported row a duplicate.
    fleettest::addCar(conn(), u"浙A00001"_s, store);
    const QStringList fields = {u"CarCPH"_s, u"CarName"_s, u"CarType"_s, u"CarYanse"_s, u"RanyouType"_s,
                                u"DepartID"_s, u"DuanzuMoneys"_s, u"BuyDate"_s};
    const auto report = import(fields,
                               {
                                   {u"浙A00010"_s, u"秦"_s, u"轿车"_s, u"白色"_s, u"纯电动"_s, u"一号店"_s, u"120.5"_s, u"2023-05-06"_s},
                                   {u"浙A00001"_s, u"秦"_s, u"轿车"_s, u"白色"_s, u"纯电动"_s, u"一号店"_s, {}, {}},
                                   {u"浙A00011"_s, u"秦"_s, u"卡车"_s, u"白色"_s, u"纯电动"_s, u"一号店"_s, {}, {}},
                                   {u"浙A00012"_s, u"秦"_s, u"轿车"_s, u"白色"_s, u"纯电动"_s, u"二号店"_s, {}, {}},
                                   {u"浙A00013"_s, {}, u"轿车"_s, u"白色"_s, u"纯电动"_s, u"一号店"_s, {}, {}},
                               },
                               xi::ImportMode::Add);
    // Only the first of the five rows passes. Refusals keep row order: duplicate plate, type 卡车
    // not in the dictionary, unknown store 二号店, and empty name.
    EXPECT_EQ(report.imported, 1);
    ASSERT_EQ(report.refused.size(), 4u);
    EXPECT_EQ(report.refused[0].reason, u"车牌号重复!浙A00001"_s);
    EXPECT_EQ(report.refused[1].reason, u"“车辆类型”不在数据字典中：卡车"_s);
    EXPECT_EQ(report.refused[2].reason, u"“所属部门”无此部门：二号店"_s);
    EXPECT_EQ(report.refused[3].reason, u"车辆名称不能为空!"_s);
    // The names became codes 3 and 2 and the store id, the price text became 120.5, and InputMan
    // came from options.operatorId.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE CarCPH = ? AND CarType = 3 AND RanyouType = 2 "
                     "AND DepartID = ? AND DuanzuMoneys = 120.5 AND InputMan = 'ADMIN' AND CarFlag = 0"_s,
                     {u"浙A00010"_s, store})
                  .toInt(),
              1);
    // The date text "2023-05-06" is stored as that day at midnight.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE BuyDate = ?"_s, {QDateTime(QDate(2023, 5, 6), QTime(0, 0))}).toInt(),
              1);
}

// 修改 changes only the mapped fields of the car with that plate.
TEST_F(CarImportDbTest, ModifyChangesTheMappedFields) {
    fleettest::addCar(conn(), u"浙A00001"_s, store);
    // An unmapped field set beforehand shows that Modify leaves it alone.
    exec(u"UPDATE CarListInfo SET CarNotes = '保留' WHERE CarCPH = '浙A00001'"_s);
    const auto report = import({u"CarCPH"_s, u"CangzuMoneys"_s},
                               {{u"浙A00001"_s, u"88"_s}, {u"浙A00002"_s, u"99"_s}}, xi::ImportMode::Modify);
    EXPECT_EQ(report.imported, 1);
    ASSERT_EQ(report.refused.size(), 1u);
    // In Modify mode an unknown plate is refused, not inserted.
    EXPECT_EQ(report.refused[0].reason, u"无此车辆：浙A00002"_s);
    // CarName must still hold the name addCar gave, which proves only CangzuMoneys changed.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE CangzuMoneys = 88 AND CarNotes = '保留' AND CarName = '比亚迪秦'"_s)
                  .toInt(),
              1);
}
