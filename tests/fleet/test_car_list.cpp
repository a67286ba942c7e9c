/*
 * Drives the car register window TFrmCarList over a seeded department tree. The tree is a head
 * office with two stores below it, three cars in the east store (浙A00002 disposed, 浙A00003 with
 * another name and colour) and one car in the head office. Tests select tree nodes or grid cells,
 * call the window's click handlers, and script every message box through ScriptedUi in the exact
 * order they must appear. Results are checked on the listed plates in GoodsInfo and by querying
 * CarListInfo and z_sys_log.
 */
#include "FleetTestData.h"
#include "core/lists/DataGrid.h"
#include "core/shell/FeatureRegistry.h"
#include "core/lists/ListModel.h"
#include "fleet/Features.h"
#include "fleet/UntCarList.h"
#include "support/AppTest.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// Reads the plates in the order the model shows them.
QStringList listedPlates(const fleet::TFrmCarList& list) {
    QStringList out;
    for (int r = 0; r < list.GoodsInfo->rowCount(); ++r)
        out << list.GoodsInfo->code(r);
    return out;
}

// Returns -1 when the plate is not listed. Tests use the row to place the current cell before an
// action.
int rowOf(const fleet::TFrmCarList& list, const QString& plate) {
    for (int r = 0; r < list.GoodsInfo->rowCount(); ++r)
        if (list.GoodsInfo->code(r) == plate)
            return r;
    return -1;
}

} // namespace

// A company with a head office and two stores under it.
class CarListDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        head = fleettest::addDepartment(conn(), u"总部"_s);
        east = fleettest::addDepartment(conn(), u"东店"_s, head);
        west = fleettest::addDepartment(conn(), u"西店"_s, head);
        fleettest::addCar(conn(), u"浙A00001"_s, east);
        fleettest::addCar(conn(), u"浙A00002"_s, east, 1);
        fleettest::addCar(conn(), u"浙A00003"_s, east, 0, u"荣威"_s, u"红色"_s);
        fleettest::addCar(conn(), u"浙A00009"_s, head);
        loginAs(u"ADMIN"_s);
        list = std::make_unique<fleet::TFrmCarList>();
        // Builds the tree and the first list, so it runs after the seeding and the login.
        list->FormShow();
    }
    void TearDown() override {
        // The window is destroyed before the base tear-down releases anything it uses.
        list.reset();
        AppDbTest::TearDown();
    }

    // Changing the current tree item makes the list re-query, as the checks after each selectNode
    // show.
    void selectNode(int departId) { list->TreeView1->setCurrentItem(list->treeItemOf(departId)); }

    int head = 0, east = 0, west = 0;
    std::unique_ptr<fleet::TFrmCarList> list;
};

// The tree holds the departments under their parents and opens on the department with
// children; a node lists its usable cars unless 车辆状态 says otherwise; disposed cars are red.
TEST_F(CarListDbTest, TreeListsTheCarsOfADepartment) {
    // The two stores hang under the head office, the window opens on the head office, and only its
    // own car 浙A00009 is listed, not its stores' cars.
    ASSERT_EQ(list->TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(list->TreeView1->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(list->selectedDepartId(), head);
    EXPECT_EQ(listedPlates(*list), QStringList({u"浙A00009"_s}));

    selectNode(east);
    // 浙A00002 is missing because the status filter starts on usable cars, so the total reads 2.
    EXPECT_EQ(listedPlates(*list), QStringList({u"浙A00001"_s, u"浙A00003"_s}));
    EXPECT_EQ(list->StatusPaneNum->text(), u"合计：2"_s);

    // The combo change alone does not reload the list here, so the department is queried again.
    qobject_cast<QComboBox*>(list->filterControl(u"CBCarFlag"_s))->setCurrentIndex(0); // 全部
    list->QueryByDepartment(east);
    EXPECT_EQ(listedPlates(*list).size(), 3);
    const int disposed = rowOf(*list, u"浙A00002"_s);
    // The disposed car's row is painted red in column 2 and shows 已清理 as its state name.
    EXPECT_EQ(list->GoodsInfo->data(list->GoodsInfo->index(disposed, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(list->GoodsInfo->value(disposed, u"CarFlagName"_s).toString(), u"已清理"_s);
}

// The filter panel queries across the tree; the colour matches exactly after trimming.
TEST_F(CarListDbTest, FilterPanelQueriesAcrossStores) {
    // The trailing space is trimmed and the colour must match exactly. This finds the white cars
    // of both the head office and the east store, and leaves out red 浙A00003.
    qobject_cast<QComboBox*>(list->filterControl(u"CBCarYanse"_s))->setEditText(u"白色 "_s);
    list->BtnQueryClick();
    EXPECT_EQ(listedPlates(*list), QStringList({u"浙A00001"_s, u"浙A00009"_s}));
    // The colour filter is still set, and the plate matches on the part "0009".
    qobject_cast<QLineEdit*>(list->filterControl(u"EdtCarCPH"_s))->setText(u"0009"_s);
    list->BtnQueryClick();
    EXPECT_EQ(listedPlates(*list), QStringList({u"浙A00009"_s}));
}

// 挂靠转自有 refuses a running affiliation and resets an ended one, keeping a disposed car
// disposed.
TEST_F(CarListDbTest, AffiliationToOwn) {
    // Flag 1 marks 浙A00001's affiliation as running and flag 5 marks 浙A00002's as ended. 浙A00003
    // has no affiliation.
    exec(u"UPDATE CarListInfo SET GuakaoFlag = 1, GuakaoCode = 'GK1' WHERE CarCPH = ?"_s, {u"浙A00001"_s});
    exec(u"UPDATE CarListInfo SET GuakaoFlag = 5, GuakaoCode = 'GK2' WHERE CarCPH = ?"_s, {u"浙A00002"_s});
    qobject_cast<QComboBox*>(list->filterControl(u"CBCarFlag"_s))->setCurrentIndex(0);
    selectNode(east);

    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"请选择挂靠车辆进行操作！"_s)
        .expectBox(u"系统提示"_s, u"请车辆挂靠合同为终止，请终止后操作 ！"_s)
        .expectBox(u"询问"_s, u"您是否确定要挂靠转自有？"_s, QMessageBox::Yes)
        .expectBox(u"提示"_s, u"操作成功!"_s);
    // The three tries meet the scripted boxes in order: not affiliated, still running, then asked
    // and done.
    list->DBGrid1->setCurrentCell(rowOf(*list, u"浙A00003"_s), 2);
    list->GuakaoToOwnClick();
    list->DBGrid1->setCurrentCell(rowOf(*list, u"浙A00001"_s), 2);
    list->GuakaoToOwnClick();
    list->DBGrid1->setCurrentCell(rowOf(*list, u"浙A00002"_s), 2);
    list->GuakaoToOwnClick();

    EXPECT_EQ(scalar(u"SELECT GuakaoCode FROM CarListInfo WHERE CarCPH = ?"_s, {u"浙A00001"_s}).toString(), u"GK1"_s);
    // Only the ended affiliation was reset. Its car keeps CarFlag 1, and one log row names the
    // plate.
    EXPECT_TRUE(scalar(u"SELECT GuakaoCode FROM CarListInfo WHERE CarCPH = ?"_s, {u"浙A00002"_s}).isNull());
    EXPECT_EQ(scalar(u"SELECT CarFlag FROM CarListInfo WHERE CarCPH = ?"_s, {u"浙A00002"_s}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = ?"_s, {u"挂靠转自有 车牌号：浙A00002"_s}).toInt(), 1);
}

// Several selected cars move to the chosen node together or not at all.
TEST_F(CarListDbTest, SelectedCarsMoveTogether) {
    selectNode(east);
    auto* selection = list->DBGrid1->selectionModel();
    const auto selectRow = [&](int row) {
        // Adds whole rows to the selection without clearing earlier ones, so rows 0 and 1 (浙A00001
        // and 浙A00003) are both selected.
        selection->select(list->GoodsInfo->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    selectRow(0);
    selectRow(1);

    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"你选中车辆为: 浙A00001,浙A00003,比亚迪秦,荣威, 请选择对应部门"_s)
        .expectBox(u"提示"_s, u"您确认将: 浙A00001,浙A00003,比亚迪秦,荣威, 等车辆移到西店吗?"_s, QMessageBox::Yes)
        .expectBox(u"错误"_s, u"部门更换失败!"_s)
        .expectBox(u"提示"_s, u"您确认将: 浙A00001,浙A00003,比亚迪秦,荣威, 等车辆移到西店吗?"_s, QMessageBox::Yes)
        .expectBox(u"提示"_s, u"部门更换成功"_s);
    // The first click only announces the cars and leaves the move pending. DepartChangeClick then
    // moves them to the node chosen afterwards.
    list->ChangeDepartClick();
    EXPECT_TRUE(list->pendingSeveral());
    selectNode(west);
    // One of them disappears meanwhile: none of them moves.
    exec(u"UPDATE CarListInfo SET CarCPH = ? WHERE CarCPH = ?"_s, {u"浙A99999"_s, u"浙A00003"_s});
    list->DepartChangeClick();
    EXPECT_EQ(scalar(u"SELECT DepartID FROM CarListInfo WHERE CarCPH = ?"_s, {u"浙A00001"_s}).toInt(), east);
    exec(u"UPDATE CarListInfo SET CarCPH = ? WHERE CarCPH = ?"_s, {u"浙A00003"_s, u"浙A99999"_s});
    list->DepartChangeClick();
    // After the plate is restored, both cars move. The list now shows the west node with them, and
    // the pending plates are cleared.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo WHERE DepartID = ?"_s, {west}).toInt(), 2);
    EXPECT_EQ(listedPlates(*list), QStringList({u"浙A00001"_s, u"浙A00003"_s}));
    EXPECT_TRUE(list->pendingPlates().isEmpty());
}

// 删除 asks, refuses a car that records name, deletes a free one.
TEST_F(CarListDbTest, DeleteRefusesACarInUse) {
    // A CarFuzhuInfo row naming the plate is enough to block deleting that car.
    exec(u"INSERT INTO CarFuzhuInfo (DanjuType, CarCPH) VALUES (3, ?)"_s, {u"浙A00001"_s});
    selectNode(east);
    ScriptedUi ui;
    ui.expectBox(u"询问"_s, u"您是否确定要删除车辆档案 浙A00001 吗？"_s, QMessageBox::Yes)
        .expectBox(u"系统提示"_s, u"该车辆已有车辆事务记录，不能删除!"_s)
        .expectBox(u"询问"_s, u"您是否确定要删除车辆档案 浙A00003 吗？"_s, QMessageBox::Yes)
        .expectBox(u"提示"_s, u"删除成功!"_s);
    list->DBGrid1->setCurrentCell(rowOf(*list, u"浙A00001"_s), 2);
    list->TbDelClick();
    list->DBGrid1->setCurrentCell(rowOf(*list, u"浙A00003"_s), 2);
    list->TbDelClick();
    EXPECT_EQ(listedPlates(*list), QStringList({u"浙A00001"_s}));
}

// 新增 opens the editor for the selected store and lists the new car afterwards.
TEST_F(CarListDbTest, NewCarFromTheTree) {
    // Gives the editor's type and fuel combos an entry at index 0.
    fleettest::addDictionary(conn(), 4, 1, u"轿车"_s);
    fleettest::addDictionary(conn(), 6, 1, u"纯电动"_s);
    selectNode(west);
    ScriptedUi ui;
    // Fills the editor, saves it, and returns the dialog's result to TbAddClick.
    ui.expectDialog(u"TFrmCarListEdit"_s, [](QDialog& d) {
        d.findChild<QLineEdit*>(u"edtCarCPH"_s)->setText(u"浙A00010"_s);
        d.findChild<QLineEdit*>(u"edtCarName"_s)->setText(u"新车"_s);
        d.findChild<QComboBox*>(u"cbCarType"_s)->setCurrentIndex(0);
        d.findChild<QComboBox*>(u"cbCarYanse"_s)->setEditText(u"黑色"_s);
        d.findChild<QComboBox*>(u"cbRanyouType"_s)->setCurrentIndex(0);
        d.findChild<QPushButton*>(u"btnSaveClose"_s)->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    list->TbAddClick();
    // After saving, the list re-queries the west node and shows the new car.
    EXPECT_EQ(listedPlates(*list), QStringList({u"浙A00010"_s}));
}

TEST_F(CarListDbTest, FeaturesAreRegistered) {
    // Both windows must be in the registry once the fleet features are registered.
    fleet::registerFeatures();
    EXPECT_TRUE(core::FeatureRegistry::instance().has(u"TFrmCarList"_s));
    EXPECT_TRUE(core::FeatureRegistry::instance().has(u"TFrmCarCarClear"_s));
}
