// The records' statistics: one form per record kind, grouped by vehicle and by the other party,
// with the panel's conditions and the status-bar totals.

#include "fleetrecords/RecordFeatures.h"
#include "fleetrecords/RecordStatistics.h"

#include "RecordReportTestData.h"
#include "core/base/SysIni.h"
#include "core/lists/DataGrid.h"
#include "core/shell/FeatureRegistry.h"
#include "support/TestClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QToolButton>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using fleet::RecordStatisticsForm;

namespace {

// Fixture for the statistics forms. It builds on RecordReportDbTest and adds two stores, each with
// one car in the register, plus two signed-in staff members of the first store. It then logs in as
// ADMIN, whose queries in these tests return the records of both stores. A test that calls loginAs
// again, as TheStoreFilterAppliesToTheRecordsOwnStore does, replaces that login.
class RecordStatDbTest : public RecordReportDbTest {
protected:
    void SetUp() override {
        RecordReportDbTest::SetUp();
        // The store ids are kept in the members declared below. Later addCar and addRecord calls
        // and the SQL parameters pass them, so they must be set before any record is written.
        store1_ = addStore(u"一号店"_s);
        store2_ = addStore(u"二号店"_s);
        addCar(u"沪A001"_s, u"轿车一"_s, store1_);
        addCar(u"沪A002"_s, u"轿车二"_s, store2_);
        // Records store staff by code (P01, P02), while the forms show and filter by name (李四,
        // 王五). Both rows must exist for the name columns and staff combos to resolve.
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed) VALUES ('P01', '李四', ?, 1)"_s, {store1_});
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed) VALUES ('P02', '王五', ?, 1)"_s, {store1_});
        loginAs(u"ADMIN"_s);
    }

    // Queries with the date range from..to on the chosen date kind (none: the date box unticked).
    static void query(RecordStatisticsForm& form, const QString& dateKind = {}, QDate from = {}, QDate to = {}) {
        // FormShow runs first so that the defaults it sets at opening (date box ticked, begin date
        // today) are overridden by the lines below. StatesSelectPrintedAndApprovedRecords calls
        // this helper repeatedly after choosing CBState and relies on FormShow leaving that choice
        // alone.
        form.FormShow();
        // An empty dateKind unticks the date box, so no date condition applies. Without this,
        // records dated 2024 would fall outside the default range that begins today.
        form.CBZhidan->setChecked(!dateKind.isEmpty());
        if (!dateKind.isEmpty()) {
            // findText returns -1 for an unknown caption, which clears the selection; the ASSERT
            // below then catches it. An ASSERT inside this void helper only returns from the
            // helper, and the calling test carries on with the failure recorded.
            form.CBDate->setCurrentIndex(form.CBDate->findText(dateKind));
            ASSERT_EQ(form.CBDate->currentText(), dateKind);
            form.DTPBegin->setDate(from);
            form.DTPEnd->setDate(to);
        }
        form.BtnQueryClick();
        // Tab 0's model is open only after a query, since EachKindHasItsFormTabsAndPanel sees it
        // closed after FormShow alone. This checks that BtnQueryClick actually ran.
        ASSERT_TRUE(form.tabModel(0)->isOpen());
    }

    // Reads one field of one tab as display text, row by row. Numbers and dates therefore compare
    // as the form formats them, for example 400.50 or 2023-03-02.
    static QStringList column(RecordStatisticsForm& form, int tab, const QString& field) {
        QStringList out;
        for (int row = 0; row < form.tabModel(tab)->rowCount(); ++row)
            out << form.tabModel(tab)->displayText(row, field);
        return out;
    }

    // Fails instead of dereferencing when a combo lookup such as extraCombo yields null. The last
    // check makes sure the text was really found among the items.
    static void choose(QComboBox* combo, const QString& text) {
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(combo->findText(text));
        ASSERT_EQ(combo->currentText(), text);
    }

    // Zero until SetUp assigns the ids returned by addStore.
    int store1_ = 0;
    int store2_ = 0;
};

// Checks each kind number from 0 to 6 as opened, before any query: its caption, tab count, default
// date kind and default panel state.
TEST_F(RecordStatDbTest, EachKindHasItsFormTabsAndPanel) {
    struct Case {
        int kind;
        const char16_t* caption;
        QStringList sections;
        const char16_t* dateKind; // chosen at opening
        const char16_t* lastColumnTab2;
    };
    // sections holds the ini section names of the kind's grids, one per tab. lastColumnTab2 is
    // only checked when there is a second tab, so single-tab kinds leave it empty.
    const Case cases[] = {
        {1, u"年检统计", {u"DBGrid1_YearCheckSum"_s}, u"制单日期", u""},
        {5, u"违章统计", {u"DBGrid1_WeizhangSum"_s}, u"违章日期", u""},
        {6, u"事故统计", {u"DBGrid1_ShiguListSum"_s}, u"事故日期", u""},
        // The selector shows 用车日期 and applies it.
        {0, u"内用统计", {u"DBGrid1_SelfCarListSum"_s, u"DBGrid2_SelfCarListSum"_s}, u"用车日期", u"最近用车车辆名称"},
        {3, u"维保统计", {u"DBGrid1_BaoYangSum"_s, u"DBGrid2_BaoYangSum"_s}, u"维保日期", u"最近维保日期"},
        {4, u"加油充电统计", {u"DBGrid1_AddYouDianSum"_s, u"DBGrid2_AddYouSum"_s}, u"业务日期", u"最近业务日期"},
        {2, u"保险统计", {u"DBGrid1_BaoxianSum"_s, u"DBGrid2_BaoxianSum"_s}, u"制单日期", u"最后到期日期"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        RecordStatisticsForm form(c.kind);
        form.FormShow();
        EXPECT_EQ(form.windowTitle(), QString::fromUtf16(c.caption));
        // Stops the test outright on a wrong tab count, because the checks below index tabs by
        // position.
        ASSERT_EQ(form.tabCount(), c.sections.size());
        EXPECT_EQ(form.CBDate->currentText(), QString::fromUtf16(c.dateKind));
        EXPECT_TRUE(form.CBZhidan->isChecked());
        EXPECT_EQ(form.DTPBegin->date(), testsupport::today());
        EXPECT_EQ(form.CBPenson->currentText(), u"经办人"_s);
        EXPECT_TRUE(form.TbExport->isEnabled());
        EXPECT_FALSE(form.tabModel(0)->isOpen()); // nothing is queried before 查询
        if (c.sections.size() > 1) {
            EXPECT_EQ(form.PageControl1->tabText(0), u"常规统计"_s);
            EXPECT_EQ(form.tabModel(1)->columns().back().caption, QString::fromUtf16(c.lastColumnTab2));
        }
        // Exactly one label per total of member(). The loop then checks that no total label
        // contains a doubled full-width colon.
        ASSERT_EQ(form.totalLabels.size(), form.member().totals.size());
        for (const auto& total : form.member().totals)
            EXPECT_FALSE(total.label.contains(u"：："_s)) << total.label.toStdString();
    }

    // The captions say what the columns hold.
    RecordStatisticsForm maintenance(3);
    EXPECT_EQ(maintenance.tabModel(1)->columns().front().caption, u"维保单位"_s);
    RecordStatisticsForm internalUse(0);
    // Ties the test to column order: index 8 of the internal-use first tab is BeginDate, captioned
    // as the latest use date.
    EXPECT_EQ(internalUse.tabModel(0)->columns()[8].fieldName, u"BeginDate"_s);
    EXPECT_EQ(internalUse.tabModel(0)->columns()[8].caption, u"最近用车日期"_s);
}

// Only checks that every key is registered, covering one per statistics form plus TFrmCarSearch
// and the two tracking pages; nothing is opened.
TEST_F(RecordStatDbTest, FeaturesOpenTheFormsAndTheTrackingPage) {
    fleet::registerRecordReportFeatures();
    const auto& registry = core::FeatureRegistry::instance();
    for (const QString& key : {u"TFrmSumYearCheck"_s, u"TFrmSumWeizhang"_s, u"TFrmSumShigu"_s, u"TFrmSelfCarSum"_s,
                               u"TFrmSumBaoYang"_s, u"TFrmAddYouSum"_s, u"TFrmSumBaoxian"_s, u"TFrmCarSearch"_s,
                               u"ShowTrackingPage(车辆定位)"_s, u"ShowTrackingPage(行驶轨迹)"_s})
        EXPECT_TRUE(registry.has(key)) << key.toStdString();
}

// Two March inspections of 沪A001, one of 沪A002, and a kind-3 record of 999 that must not count.
// Row 0 sums 300.5 + 100 = 400.50 and spans the earliest BeginDate (2023-03-02) to the latest
// EndDate (2026-03-01) of its two records.
TEST_F(RecordStatDbTest, InspectionsGroupByVehicleWithTotals) {
    addRecord(1, u"沪A001"_s, store1_, {{u"DanDate"_s, at(u"2024-03-02 10:00:00"_s)}, {u"DanMoney"_s, 300.5},
                                        {u"BeginDate"_s, at(u"2024-03-02 00:00:00"_s)}, {u"EndDate"_s, at(u"2025-03-01 00:00:00"_s)}});
    addRecord(1, u"沪A001"_s, store1_, {{u"DanDate"_s, at(u"2024-03-20 10:00:00"_s)}, {u"DanMoney"_s, 100},
                                        {u"BeginDate"_s, at(u"2023-03-02 00:00:00"_s)}, {u"EndDate"_s, at(u"2026-03-01 00:00:00"_s)}});
    addRecord(1, u"沪A002"_s, store2_, {{u"DanDate"_s, at(u"2024-03-05 10:00:00"_s)}, {u"DanMoney"_s, 50}});
    addRecord(3, u"沪A002"_s, store2_, {{u"DanDate"_s, at(u"2024-03-05 10:00:00"_s)}, {u"DanMoney"_s, 999}});

    RecordStatisticsForm form(1);
    query(form, u"制单日期"_s, QDate(2024, 3, 1), QDate(2024, 3, 31));
    auto* m = form.tabModel(0);
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(column(form, 0, u"CarCPH"_s), (QStringList{u"沪A001"_s, u"沪A002"_s}));
    EXPECT_EQ(column(form, 0, u"DepartName"_s), (QStringList{u"一号店"_s, u"二号店"_s}));
    EXPECT_EQ(column(form, 0, u"CarName"_s), (QStringList{u"轿车一"_s, u"轿车二"_s}));
    EXPECT_EQ(m->value(0, u"YearSum"_s).toInt(), 2);
    EXPECT_EQ(m->displayText(0, u"DanMoney"_s), u"400.50"_s);
    EXPECT_EQ(m->displayText(0, u"BeginDate"_s), u"2023-03-02"_s);
    EXPECT_EQ(m->displayText(0, u"EndDate"_s), u"2026-03-01"_s);
    // The status pane counts grouped rows (2 cars), while the first total counts records (3). The
    // money total is 300.5 + 100 + 50 = 450.50, without the 999.
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计：2条"_s);
    EXPECT_EQ(form.totalLabels[0]->text(), u"总年检次数：3"_s);
    EXPECT_EQ(form.totalLabels[1]->text(), u"总年检金额：450.50"_s);
}

// Range 1–31 March. On 维保日期 (BeginDate), 沪A001's 23:59 on 31 March is in and 沪A002's midnight on 1
// April is out. On 制单日期 (DanDate), 沪A002, made on 10 March, is in and 沪A001, made in February, is
// out.
TEST_F(RecordStatDbTest, TheDateRangeTakesWholeDaysOnTheChosenColumn) {
    struct Case {
        const char16_t* dateKind;
        QStringList plates;
    };
    // 沪A001: made in March, repaired on the last day of March; 沪A002: repaired at midnight on 1 April.
    addRecord(3, u"沪A001"_s, store1_, {{u"DanDate"_s, at(u"2024-02-10 09:00:00"_s)}, {u"BeginDate"_s, at(u"2024-03-31 23:59:00"_s)}});
    addRecord(3, u"沪A002"_s, store2_, {{u"DanDate"_s, at(u"2024-03-10 09:00:00"_s)}, {u"BeginDate"_s, at(u"2024-04-01 00:00:00"_s)}});
    const Case cases[] = {{u"维保日期", {u"沪A001"_s}}, {u"制单日期", {u"沪A002"_s}}};
    for (const Case& c : cases) {
        RecordStatisticsForm form(3);
        query(form, QString::fromUtf16(c.dateKind), QDate(2024, 3, 1), QDate(2024, 3, 31));
        EXPECT_EQ(column(form, 0, u"CarCPH"_s), c.plates) << QString::fromUtf16(c.dateKind).toStdString();
    }
}

// The range holds the first two violations: count 2, fine 200 + 100 = 300.00, latest date 5 March,
// and that record's person P02 shown as 王五.
TEST_F(RecordStatDbTest, ViolationsShowTheLatestPlaceAndResponsiblePerson) {
    addRecord(5, u"沪A001"_s, store1_, {{u"BeginDate"_s, at(u"2024-03-01 08:00:00"_s)}, {u"DanPrice"_s, 200},
                                        {u"DanjuName6"_s, u"P01"_s}, {u"InfoAdder"_s, u"东路"_s}});
    addRecord(5, u"沪A001"_s, store1_, {{u"BeginDate"_s, at(u"2024-03-05 08:00:00"_s)}, {u"DanPrice"_s, 100},
                                        {u"DanjuName6"_s, u"P02"_s}, {u"InfoAdder"_s, u"西路"_s}});
    // The latest violation, outside the range, names nobody: its place counts, its person not.
    addRecord(5, u"沪A001"_s, store1_, {{u"BeginDate"_s, at(u"2024-05-05 08:00:00"_s)}, {u"DanPrice"_s, 50}, {u"InfoAdder"_s, u"南路"_s}});

    RecordStatisticsForm form(5);
    query(form, u"违章日期"_s, QDate(2024, 3, 1), QDate(2024, 3, 31));
    auto* m = form.tabModel(0);
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->value(0, u"YearSum"_s).toInt(), 2);
    EXPECT_EQ(m->displayText(0, u"DanPrice"_s), u"300.00"_s);
    EXPECT_EQ(m->displayText(0, u"BeginDate"_s), u"2024-03-05"_s);
    EXPECT_EQ(m->displayText(0, u"DanjuName6"_s), u"王五"_s);
    EXPECT_EQ(m->displayText(0, u"InfoAdder"_s), u"南路"_s);

    // 责任人 by staff code.
    choose(form.extraCombo(u"CBZerenren"_s), u"李四"_s);
    // With 李四 (P01) chosen, only the 1 March violation is left: count 1 and a total of 200.00.
    form.BtnQueryClick();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->value(0, u"YearSum"_s).toInt(), 1);
    EXPECT_EQ(form.totalLabels[0]->text(), u"总处罚金额：200.00"_s);
}

TEST_F(RecordStatDbTest, RefuellingGroupsByFuelAndStation) {
    // Replaces dictionary item 6 so that 汽油 is value 0 and 电 value 1, matching the RanyouType
    // numbers written below.
    exec(u"DELETE FROM SBItemValue WHERE ItemID = 6"_s);
    exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder) VALUES (6, '汽油', 0), (6, '电', 1)"_s);
    addRecord(4, u"沪A001"_s, store1_, {{u"BeginDate"_s, at(u"2024-03-01 08:00:00"_s)}, {u"RanyouType"_s, 0},
                                        {u"DanNumber"_s, 40}, {u"DanMoney"_s, 300}, {u"DanLianxiName"_s, u"中石化"_s}});
    addRecord(4, u"沪A001"_s, store1_, {{u"BeginDate"_s, at(u"2024-03-02 08:00:00"_s)}, {u"RanyouType"_s, 0},
                                        {u"DanNumber"_s, 20}, {u"DanMoney"_s, 150}, {u"DanLianxiName"_s, u"中石化"_s}});
    addRecord(4, u"沪A001"_s, store1_, {{u"BeginDate"_s, at(u"2024-03-03 08:00:00"_s)}, {u"RanyouType"_s, 1},
                                        {u"DanNumber"_s, 0}, {u"DanMoney"_s, 80}, {u"DanLianxiName"_s, u"充电站"_s}});
    addRecord(4, u"沪A001"_s, store1_, {{u"BeginDate"_s, at(u"2024-03-04 08:00:00"_s)}, {u"RanyouType"_s, 1},
                                        {u"DanMoney"_s, 20}, {u"DanLianxiName"_s, u"充电站"_s}});

    // For 汽油, 40 + 20 = 60 units cost 300 + 150 = 450, so the unit price is 450 / 60 = 7.50 and
    // the mean per record 450 / 2 = 225.00. For 电, the quantities are 0 and NULL, so no unit price
    // is shown, and the money is 80 + 20 = 100.00.
    RecordStatisticsForm form(4);
    query(form, u"业务日期"_s, QDate(2024, 3, 1), QDate(2024, 3, 31));
    auto* m = form.tabModel(0);
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(column(form, 0, u"RanyouTypeName"_s), (QStringList{u"汽油"_s, u"电"_s}));
    EXPECT_EQ(m->displayText(0, u"AvgPrice"_s), u"7.50"_s);
    EXPECT_EQ(m->displayText(0, u"AvgDanMoney"_s), u"225.00"_s);
    EXPECT_EQ(m->displayText(1, u"AvgPrice"_s), QString()); // no quantity: no unit price
    EXPECT_EQ(m->displayText(1, u"DanMoney"_s), u"100.00"_s);
    EXPECT_EQ(m->displayText(1, u"BeginDate"_s), u"2024-03-04"_s);

    // The second tab groups by DanLianxiName, two records per station. The status pane joins both
    // tabs' row counts, and the money total is 450 + 100 = 550.00.
    auto* stations = form.tabModel(1);
    ASSERT_EQ(stations->rowCount(), 2);
    EXPECT_EQ(column(form, 1, u"DanLianxiName"_s), (QStringList{u"中石化"_s, u"充电站"_s}));
    EXPECT_EQ(stations->value(1, u"YearSum"_s).toInt(), 2);
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计：2条,2条"_s);
    EXPECT_EQ(form.totalLabels[1]->text(), u"总金额：550.00"_s);

    // 油电类型 by the dictionary value's number.
    choose(form.extraCombo(u"CBYoudianType"_s), u"电"_s);
    // Re-queries the same form; only the 电 group is left.
    form.BtnQueryClick();
    EXPECT_EQ(column(form, 0, u"RanyouTypeName"_s), QStringList{u"电"_s});
}

TEST_F(RecordStatDbTest, StatesSelectPrintedAndApprovedRecords) {
    // DanjuFlag: 0 new, 1 printed, 2 approved, 3 printed and approved; one car each.
    const QStringList plates = {u"沪A001"_s, u"沪A002"_s, u"沪A003"_s, u"沪A004"_s};
    // The fixture registers only two cars, so 沪A003 and 沪A004 are added for flags 2 and 3. Each
    // plate gets one accident record with its own DanjuFlag, so each plate names exactly one flag
    // in the cases.
    for (int flag = 0; flag < 4; ++flag) {
        if (flag >= 2)
            addCar(plates[flag], u"车"_s, store1_);
        addRecord(6, plates[flag], store1_, {{u"DanjuFlag"_s, flag}, {u"BeginDate"_s, at(u"2024-03-01 08:00:00"_s)}});
    }
    struct Case {
        const char16_t* state;
        QStringList plates;
    };
    const Case cases[] = {
        {u"已打印未审核", {plates[1]}},
        {u"未审核", {plates[0], plates[1]}},
        {u"已审核", {plates[2], plates[3]}},
        {u"未打印", {plates[0], plates[2]}},
    };
    // One form serves every case. Each query call runs FormShow again and, given no date kind,
    // unticks the date box.
    RecordStatisticsForm form(6);
    for (const Case& c : cases) {
        choose(form.extraCombo(u"CBState"_s), QString::fromUtf16(c.state));
        query(form);
        EXPECT_EQ(column(form, 0, u"CarCPH"_s), c.plates) << QString::fromUtf16(c.state).toStdString();
    }
}

TEST_F(RecordStatDbTest, TheStoreFilterAppliesToTheRecordsOwnStore) {
    // 张三 (0001) is given only store1_ through DataGuanxia, then logged in, replacing the ADMIN
    // login from SetUp.
    addOperator(u"0001"_s, u"张三"_s, store1_);
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0)"_s, {store1_});
    loginAs(u"0001"_s);
    // A record of the second store on a car of the first, and the other way round.
    addRecord(2, u"沪A001"_s, store2_, {{u"DanDate"_s, at(u"2024-03-01 08:00:00"_s)}});
    addRecord(2, u"沪A002"_s, store1_, {{u"DanDate"_s, at(u"2024-03-01 08:00:00"_s)}});
    RecordStatisticsForm form(2);
    // Only the store1_ record on store2_'s car is kept, so the filter follows the record's
    // DepartID, not the car's store.
    query(form);
    EXPECT_EQ(column(form, 0, u"CarCPH"_s), QStringList{u"沪A002"_s});
}

// Car tab: 沪A001 has uses on 1 and 5 March, the latest from store2_ by P02. Person tab: 李四 has two
// uses costing 10 + 5 = 15.00, the latest on 9 March in 沪A002 (轿车二). totalLabels[5] counts all
// three uses.
TEST_F(RecordStatDbTest, InternalUseByPersonShowsTheLatestUse) {
    addRecord(0, u"沪A001"_s, store1_, {{u"BeginDate"_s, at(u"2024-03-01 08:00:00"_s)}, {u"JiashiYuan"_s, u"P01"_s}, {u"DanPrice"_s, 10},
                                        {u"DanMoney"_s, 10}});
    addRecord(0, u"沪A002"_s, store1_, {{u"BeginDate"_s, at(u"2024-03-09 08:00:00"_s)}, {u"JiashiYuan"_s, u"P01"_s}, {u"DanPrice2"_s, 5},
                                        {u"DanMoney"_s, 5}});
    addRecord(0, u"沪A001"_s, store2_, {{u"BeginDate"_s, at(u"2024-03-05 08:00:00"_s)}, {u"JiashiYuan"_s, u"P02"_s}});

    RecordStatisticsForm form(0);
    query(form, u"用车日期"_s, QDate(2024, 3, 1), QDate(2024, 3, 31));
    auto* cars = form.tabModel(0);
    ASSERT_EQ(cars->rowCount(), 2);
    // 沪A001: two uses, the latest on 5 March by 王五 of the second store.
    EXPECT_EQ(cars->value(0, u"YearSum"_s).toInt(), 2);
    EXPECT_EQ(cars->displayText(0, u"BeginDate"_s), u"2024-03-05"_s);
    EXPECT_EQ(cars->displayText(0, u"DepartName"_s), u"二号店"_s);
    EXPECT_EQ(cars->displayText(0, u"JiashiYuanName"_s), u"王五"_s);

    auto* people = form.tabModel(1);
    ASSERT_EQ(people->rowCount(), 2);
    EXPECT_EQ(people->displayText(0, u"JiashiYuanName"_s), u"李四"_s);
    EXPECT_EQ(people->value(0, u"YearSum"_s).toInt(), 2);
    EXPECT_EQ(people->displayText(0, u"DanMoney"_s), u"15.00"_s);
    EXPECT_EQ(people->displayText(0, u"CarCPH"_s), u"沪A002"_s);
    EXPECT_EQ(people->displayText(0, u"CarName"_s), u"轿车二"_s);
    EXPECT_EQ(form.totalLabels[4]->text(), u"总费用：15.00"_s);
    EXPECT_EQ(form.totalLabels[5]->text(), u"用车次数：3"_s);

    // 未还车: EndDate still empty.
    exec(u"UPDATE CarFuzhuInfo SET EndDate = BeginDate WHERE CarCPH = '沪A002'"_s);
    choose(form.extraCombo(u"CBState"_s), u"未还车"_s);
    form.BtnQueryClick();
    EXPECT_EQ(column(form, 0, u"CarCPH"_s), QStringList{u"沪A001"_s});
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计：1条,2条"_s);
}

TEST_F(RecordStatDbTest, EverySavedGridLayoutIsLoaded) {
    // Saves the same FieldName1 layout under both maintenance grid sections. After FormShow,
    // column 0 of both tabs is hidden and column 1 of the second tab is not, which shows that each
    // tab loads its own section.
    for (const QString& section : {u"DBGrid1_BaoYangSum"_s, u"DBGrid2_BaoYangSum"_s})
        core::SysIni().setValues(section, {{u"FieldName1"_s, u"1,0,80,"_s}});
    RecordStatisticsForm form(3);
    form.FormShow();
    EXPECT_TRUE(form.tabGrid(0)->isColumnHidden(0));
    EXPECT_TRUE(form.tabGrid(1)->isColumnHidden(0));
    EXPECT_FALSE(form.tabGrid(1)->isColumnHidden(1));
}

} // namespace
