#include "FleetTestData.h"
#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "fleet/UntCarList.h"
#include "support/AppTest.h"
#include "support/TestClock.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// A head office with two stores; the first store has a car.
struct World {
    int head = 0;
    int east = 0;
    int west = 0;
};

std::unique_ptr<fleet::TFrmCarList> carList(int departId) {
    auto list = std::make_unique<fleet::TFrmCarList>();
    list->FormShow();
    list->TreeView1->setCurrentItem(list->treeItemOf(departId));
    return list;
}

// The first two steps of a move of the east store's car to the west store, up to the right's check.
void pickTheCarForTheWestStore(fleet::TFrmCarList& list, const World& w, ScriptedUi& ui) {
    list.DBGrid1->setCurrentCell(0, 2);
    ui.expectBox(u"提示"_s, u"你选中车辆为: 浙A00001比亚迪秦 请选择对应部门."_s);
    list.ChangeDepartClick();
    list.TreeView1->setCurrentItem(list.treeItemOf(w.west));
}

// An action of the register that changes data, run through the list as the operator would;
// `state` reads back what it changes (nullptr: the action opens a dialog that does the changes).
struct DataAction {
    const char* name;
    core::ActionRight right;
    void (*perform)(const World& w, ScriptedUi& ui, bool held);
    QVariant (*state)(db::Connection& conn);
};

void expectRun(ScriptedUi& ui, bool held, const core::ActionRight& right, const std::function<void()>& boxes) {
    if (held)
        boxes();
    else
        ui.expectBox(u"系统提示"_s, QString::fromUtf16(right.refusal));
}

const DataAction kActions[] = {
    {"ImportCars", core::kEditBaseData,
     [](const World& w, ScriptedUi& ui, bool held) {
         const auto list = carList(w.east);
         expectRun(ui, held, core::kEditBaseData,
                   [&] { ui.expectDialog(u"TFrmExcelInsertList"_s, [](QDialog&) { return int(QDialog::Rejected); }); });
         list->TbImportClick();
     },
     nullptr},
    {"MoveCars", core::kEditBaseData,
     [](const World& w, ScriptedUi& ui, bool held) {
         const auto list = carList(w.east);
         pickTheCarForTheWestStore(*list, w, ui);
         expectRun(ui, held, core::kEditBaseData, [&] {
             ui.expectBox(u"提示"_s, u"您确认将: 浙A00001比亚迪秦 等车辆移到西店吗?"_s, QMessageBox::Yes);
             ui.expectBox(u"提示"_s, u"部门更换成功"_s);
         });
         list->DepartChangeClick();
     },
     [](db::Connection& conn) { return conn.scalar(u"SELECT DepartID FROM CarListInfo WHERE CarCPH = '浙A00001'"_s); }},
};

class CarRightsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        w.head = fleettest::addDepartment(conn(), u"总部"_s);
        w.east = fleettest::addDepartment(conn(), u"东店"_s, w.head);
        w.west = fleettest::addDepartment(conn(), u"西店"_s, w.head);
        fleettest::addCar(conn(), u"浙A00001"_s, w.east);
    }
    static QString errorFileText() {
        QFile f(core::ErrorLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    World w;
};

class CarActionRightsDbTest : public CarRightsDbTest, public ::testing::WithParamInterface<DataAction> {};

// An operator without the action's right is refused and nothing changes; with it the action runs.
TEST_P(CarActionRightsDbTest, RefusedWithoutTheRightAndRunWithIt) {
    const DataAction& action = GetParam();
    addOperator(u"1001"_s, u"张三"_s);
    addOperator(u"1002"_s, u"李四"_s, 0, {action.right.right});
    const QVariant before = action.state ? action.state(conn()) : QVariant();

    loginAs(u"1001"_s);
    {
        ScriptedUi ui;
        action.perform(w, ui, false);
    }
    if (action.state) {
        EXPECT_EQ(action.state(conn()), before);
    }

    loginAs(u"1002"_s);
    {
        ScriptedUi ui;
        action.perform(w, ui, true);
    }
    if (action.state) {
        EXPECT_NE(action.state(conn()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Register, CarActionRightsDbTest, ::testing::ValuesIn(kActions),
                         [](const ::testing::TestParamInfo<DataAction>& info) { return std::string(info.param.name); });

// A save or a move the database refuses is shown as before and the engine's message goes to
// the error file.
TEST_F(CarRightsDbTest, FailedSavesAndMovesWriteTheEngineMessageToTheErrorFile) {
    // The error file of the day the workstation and the server agree on.
    const testsupport::FixedClocks clocks;
    fleettest::addDictionary(conn(), 4, 1, u"轿车"_s);
    fleettest::addDictionary(conn(), 6, 1, u"纯电动"_s);
    loginAs(u"ADMIN"_s);
    refuseWrites(u"CarListInfo"_s, u"register locked"_s);
    const auto list = carList(w.east);
    {
        ScriptedUi ui;
        pickTheCarForTheWestStore(*list, w, ui);
        ui.expectBox(u"提示"_s, u"您确认将: 浙A00001比亚迪秦 等车辆移到西店吗?"_s, QMessageBox::Yes);
        ui.expectBox(u"错误"_s, u"部门更换失败!"_s);
        list->DepartChangeClick();
    }
    EXPECT_EQ(errorFileText().count(u"register locked"_s), 1);
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmCarListEdit"_s, [](QDialog& d) {
            d.findChild<QLineEdit*>(u"edtCarCPH"_s)->setText(u"浙A00010"_s);
            d.findChild<QLineEdit*>(u"edtCarName"_s)->setText(u"新车"_s);
            d.findChild<QComboBox*>(u"cbCarType"_s)->setCurrentIndex(0);
            d.findChild<QComboBox*>(u"cbCarYanse"_s)->setEditText(u"黑色"_s);
            d.findChild<QComboBox*>(u"cbRanyouType"_s)->setCurrentIndex(0);
            d.findChild<QPushButton*>(u"btnSave"_s)->click();
            return int(QDialog::Rejected);
        });
        ui.expectBox(u"提示"_s, u"保存失败,请重新操作!"_s);
        list->TbAddClick();
    }
    EXPECT_EQ(errorFileText().count(u"register locked"_s), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarListInfo"_s).toInt(), 1);
}

} // namespace
