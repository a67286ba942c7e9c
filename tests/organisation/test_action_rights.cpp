/*
 * Checks that partner and staff list actions obey the edit-base-data right. Each DataAction drives
 * one action through its form and reads back the value it changes. The parametrised test runs
 * every action first as an operator without the right, expecting the refusal and an unchanged
 * value, then as one holding it, expecting a changed value. The fixture seeds two partner
 * categories, partner C01 in the first, two stores and person 2001 in the east store. A second
 * test makes writes to the staff and partner tables fail and checks both the boxes shown and the
 * error file.
 */
#include "core/base/ActionRight.h"
#include "core/base/DepartmentData.h"
#include "core/base/OperationLog.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "organisation/PartnerData.h"
#include "organisation/UntBaseClient.h"
#include "organisation/UntBaseEditClient.h"
#include "organisation/UntPerson.h"
#include "support/AppTest.h"

#include <QAbstractItemDelegate>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>
#include <functional>

using namespace Qt::StringLiterals;
using namespace organisation;
using testsupport::ScriptedUi;

namespace {

// Two partner categories (the first with a partner), two stores (the first with a person).
struct World {
    // Ids are set in the fixture's SetUp; -1 until then.
    int categoryA = -1;
    int categoryB = -1;
    int east = -1;
    int west = -1;
};

// Scripts what an action shows after its right is checked: the refusal when the operator lacks
// the right, otherwise what `boxes` scripts.
void expectRun(ScriptedUi& ui, bool held, const core::ActionRight& right, const std::function<void()>& boxes = {}) {
    // Without the right only the refusal box is scripted and `boxes` is not run, since the action
    // must stop at the refusal.
    if (!held)
        ui.expectBox(u"系统提示"_s, QString::fromUtf16(right.refusal));
    else if (boxes)
        boxes();
}

// An action that changes data: it runs the action through the form as the operator would, and
// reads back what the action changes.
struct DataAction {
    // Becomes the suffix of the parametrised test's name, so each must be unique and a valid
    // identifier.
    const char* name;
    core::ActionRight right;
    // Runs the action; `held` tells it whether to script the refusal or the action's own boxes.
    void (*perform)(const World& w, ScriptedUi& ui, bool held);
    // Read before and after each run; equality means nothing changed.
    QVariant (*state)(db::Connection& conn, const World& w);
};

// Returned as a unique_ptr so the form outlives the call and stays open for the action. Category A
// is selected and opened so the grid lists C01.
std::unique_ptr<TFrmBaseClient> partnerList(const World& w) {
    auto list = std::make_unique<TFrmBaseClient>();
    list->FormShow();
    EXPECT_TRUE(list->selectCategory(w.categoryA));
    list->OpenCategory();
    return list;
}

const DataAction kActions[] = {
    {"AddPartner", core::kEditBaseData,
     [](const World& w, ScriptedUi& ui, bool held) {
         const auto list = partnerList(w);
         // With the right, the add dialog is filled with a new code C09 and saved, then the save
         // box appears.
         expectRun(ui, held, core::kEditBaseData, [&] {
             ui.expectDialog(u"TFrmBaseEditClient"_s, [](QDialog& d) {
                 auto& dlg = static_cast<TFrmBaseEditClient&>(d);
                 dlg.EdtCode->setText(u"C09"_s);
                 dlg.EdtName->setText(u"人保"_s);
                 dlg.BtnSaveClick();
                 return int(QDialog::Accepted);
             });
             ui.expectBox(u"提示"_s, u"保存成功!"_s);
         });
         list->TbAddClick();
     },
     [](db::Connection& conn, const World&) { return conn.scalar(u"SELECT COUNT(*) FROM ClientInfo"_s); }},
    {"AddCategory", core::kEditBaseData,
     [](const World& w, ScriptedUi& ui, bool held) {
         const auto list = partnerList(w);
         // No boxes are scripted with the right; success shows as one more category row.
         expectRun(ui, held, core::kEditBaseData);
         list->N_AddCategoryClick();
     },
     [](db::Connection& conn, const World&) { return conn.scalar(u"SELECT COUNT(*) FROM TYClient"_s); }},
    {"AddSubCategory", core::kEditBaseData,
     [](const World& w, ScriptedUi& ui, bool held) {
         const auto list = partnerList(w);
         expectRun(ui, held, core::kEditBaseData);
         list->N_AddSubCategoryClick();
     },
     [](db::Connection& conn, const World&) { return conn.scalar(u"SELECT COUNT(*) FROM TYClient"_s); }},
    {"RenameCategory", core::kEditBaseData,
     [](const World& w, ScriptedUi& ui, bool held) {
         const auto list = partnerList(w);
         expectRun(ui, held, core::kEditBaseData);
         list->N_EditCategoryClick();
         // The operator types the new name into the editor, when one opened.
         if (auto* editor = list->TreeView1->findChild<QLineEdit*>()) {
             editor->setText(u"财产险"_s);
             // Emitting commitData pushes the typed name to the model, as finishing the edit
             // would.
             emit list->TreeView1->itemDelegate()->commitData(editor);
         }
     },
     [](db::Connection& conn, const World& w) {
         return conn.scalar(u"SELECT TypeName FROM TYClient WHERE TypeID = ?"_s, {w.categoryA});
     }},
    {"MovePartners", core::kEditBaseData,
     [](const World& w, ScriptedUi& ui, bool held) {
         const auto list = partnerList(w);
         // Row 0 is C01, the only partner of category A.
         list->DBGrid1->setCurrentCell(0, 0);
         ui.expectBox(u"提示"_s, u"你选中客户为: C01平安保险 请选择对应类别."_s);
         // The change command only announces the selection; the move itself happens in N_MoveClick
         // after the target category is chosen, and the right is checked only there, so the
         // selection box appears either way.
         list->N_ChangeCategoryClick();
         ASSERT_TRUE(list->selectCategory(w.categoryB));
         expectRun(ui, held, core::kEditBaseData, [&] {
             ui.expectBox(u"询问"_s, u"您确认将: C01平安保险 等客户移到车管所吗?"_s, QMessageBox::Yes);
             ui.expectBox(u"提示"_s, u"类别更换成功"_s);
         });
         list->N_MoveClick();
     },
     [](db::Connection& conn, const World&) {
         // Moves from category A to category B on success.
         return conn.scalar(u"SELECT TypeID FROM ClientInfo WHERE ClientCode = 'C01'"_s);
     }},
    {"MoveStaff", core::kEditBaseData,
     [](const World& w, ScriptedUi& ui, bool held) {
         TFrmperson list;
         list.FormShow();
         ASSERT_TRUE(list.selectDepartment(w.east));
         // Loads the east store's staff into the grid, where 2001 is row 0.
         list.TreeView1Click();
         list.DBGrid1->setCurrentCell(0, 0);
         ui.expectBox(u"提示"_s, u"你选中人员为: 2001赵六 请选择对应部门."_s);
         list.N_ChangeDepartClick();
         ASSERT_TRUE(list.selectDepartment(w.west));
         expectRun(ui, held, core::kEditBaseData, [&] {
             ui.expectBox(u"询问"_s, u"您确认将: 2001赵六 等人员移到西门店吗?"_s, QMessageBox::Yes);
             ui.expectBox(u"提示"_s, u"部门更换成功"_s);
         });
         list.N_MoveClick();
     },
     [](db::Connection& conn, const World&) {
         return conn.scalar(u"SELECT DepartID FROM DepartPeson WHERE C_code = '2001'"_s);
     }},
};

class OrganisationRightsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        w.categoryA = PartnerData::addCategory(conn(), u"保险公司"_s, 0);
        w.categoryB = PartnerData::addCategory(conn(), u"车管所"_s, 0);
        PartnerRecord r;
        r.TypeID = w.categoryA;
        r.ClientCode = u"C01"_s;
        r.ClientName = u"平安保险"_s;
        PartnerData::save(conn(), r);
        w.east = addDepartment(u"东门店"_s);
        w.west = addDepartment(u"西门店"_s);
        // Person 2001 is inserted directly, in the east store, as the one staff member to move.
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES ('2001', '赵六', ?, 1, 0)"_s,
             {w.east});
    }
    int addDepartment(const QString& name) {
        DepartmentRecord d;
        d.DepartCode = name;
        d.DepartName = name;
        // Code and name are both set to the store name; the returned id identifies the store.
        return DepartmentData::insert(conn(), d, -1);
    }
    // The whole error file as text, or empty when it cannot be opened.
    static QString errorFileText() {
        QFile f(core::ErrorLogPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    World w;
};

// Combines the seeded fixture with a DataAction parameter.
class DataActionRightsDbTest : public OrganisationRightsDbTest, public ::testing::WithParamInterface<DataAction> {};

// An operator without the action's right is refused and nothing changes; with it the action runs.
TEST_P(DataActionRightsDbTest, RefusedWithoutTheRightAndRunWithIt) {
    const DataAction& action = GetParam();
    // 1001 holds no rights; 1002 holds only the action's own right.
    addOperator(u"1001"_s, u"张三"_s);
    addOperator(u"1002"_s, u"李四"_s, 0, {action.right.right});
    // Captured once, before either operator runs the action.
    const QVariant before = action.state(conn(), w);

    loginAs(u"1001"_s);
    {
        ScriptedUi ui;
        action.perform(w, ui, false);
    }
    EXPECT_EQ(action.state(conn(), w), before);

    loginAs(u"1002"_s);
    {
        ScriptedUi ui;
        action.perform(w, ui, true);
    }
    EXPECT_NE(action.state(conn(), w), before);
}

// Instantiates one test per action in kActions, named by the action's name.
INSTANTIATE_TEST_SUITE_P(Organisation, DataActionRightsDbTest, ::testing::ValuesIn(kActions),
                         [](const ::testing::TestParamInfo<DataAction>& info) { return std::string(info.param.name); });

// A move the database refuses is shown and its engine message goes to the error file.
TEST_F(OrganisationRightsDbTest, FailedMovesWriteTheEngineMessageToTheErrorFile) {
    loginAs(u"ADMIN"_s);
    // Writes to the two tables fail with these engine messages, which the test then looks for in
    // the error file.
    refuseWrites(u"DepartPeson"_s, u"staff table locked"_s);
    refuseWrites(u"ClientInfo"_s, u"partner table locked"_s);
    {
        TFrmperson list;
        list.FormShow();
        ASSERT_TRUE(list.selectDepartment(w.east));
        list.TreeView1Click();
        list.DBGrid1->setCurrentCell(0, 0);
        ScriptedUi ui;
        // Scripted in the order they appear: selection, confirmation, then the failure box.
        ui.expectBox(u"提示"_s, u"你选中人员为: 2001赵六 请选择对应部门."_s)
            .expectBox(u"询问"_s, u"您确认将: 2001赵六 等人员移到西门店吗?"_s, QMessageBox::Yes)
            .expectBox(u"错误"_s, u"部门更换失败!"_s);
        list.N_ChangeDepartClick();
        ASSERT_TRUE(list.selectDepartment(w.west));
        list.N_MoveClick();
    }
    {
        const auto list = partnerList(w);
        list->DBGrid1->setCurrentCell(0, 0);
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"你选中客户为: C01平安保险 请选择对应类别."_s)
            .expectBox(u"询问"_s, u"您确认将: C01平安保险 等客户移到车管所吗?"_s, QMessageBox::Yes)
            .expectBox(u"错误"_s, u"类别更换失败!"_s);
        list->N_ChangeCategoryClick();
        ASSERT_TRUE(list->selectCategory(w.categoryB));
        list->N_MoveClick();
    }
    // Both failed moves must have written their engine message to the file.
    const QString log = errorFileText();
    EXPECT_TRUE(log.contains(u"staff table locked"_s)) << log.toStdString();
    EXPECT_TRUE(log.contains(u"partner table locked"_s)) << log.toStdString();
}

} // namespace
