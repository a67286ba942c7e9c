/*
 * Tests that the organisation features register their menu keys, and that the department tree form
 * TFrmDepartment adds, edits, shows and deletes departments through its properties dialog
 * TFrmDepartmentSX. ScriptedUi queues, in order, the dialogs and message boxes a handler is
 * expected to raise. A driver lambda fills the dialog when it opens, and the test then checks the
 * tree and the Department table. Each database test logs in an operator with a chosen list of
 * rights before it builds the form and calls LoadTree.
 */
#include "core/shell/FeatureRegistry.h"
#include "core/base/DepartmentData.h"
#include "core/base/Ucommon.h"
#include "core/widgets/TreeRows.h"
#include "organisation/Features.h"
#include "organisation/UntDepartment.h"
#include "organisation/UntDepartmentSX.h"
#include "support/AppTest.h"
#include "support/FormChecks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace organisation;
using testsupport::ScriptedUi;

namespace {

// These values are passed in the rights list of addOperator. An operator added without them gets
// the "no right" boxes for edit and delete in the test further down.
constexpr int kQxEdit = 104040;
constexpr int kQxDelete = 104050;

// registerFeatures fills the FeatureRegistry singleton. Each key must be found after that, and a
// failing key is streamed into the failure message.
TEST(OrganisationFeatures, MenuEntriesFindTheirForms) {
    registerFeatures();
    for (const char* key : {"ShowDepartment", "TFrmperson", "TFrmTelS", "TFrmBaseClient"})
        EXPECT_TRUE(core::FeatureRegistry::instance().has(QString::fromLatin1(key))) << key;
}

class DepartmentFormDbTest : public AppDbTest {
protected:
    // Fills and confirms the properties dialog.
    static ScriptedUi::Driver fill(const QString& code, const QString& name, int attribute) {
        // The lambda captures by value because ScriptedUi runs it later, when the dialog opens,
        // after fill has returned. It returns dlg.result(), so a refused save shows as not
        // Accepted.
        return [=](QDialog& d) {
            auto& dlg = static_cast<TFrmDepartmentSX&>(d);
            dlg.EdtCode->setText(code);
            dlg.EdtName->setText(name);
            // The attribute value is turned into a combo index through FindComboID rather than
            // used as the index itself.
            dlg.CBDepartFlag->setCurrentIndex(core::FindComboID(dlg.CBDepartFlag, attribute));
            dlg.BtnOKClick();
            return dlg.result();
        };
    }
};

// A root is added with N1Click; the root is then selected and a child is added under it with
// N2Click.
TEST_F(DepartmentFormDbTest, RootsAndChildrenAreAddedThroughTheDialog) {
    addOperator(u"1001"_s, u"张三"_s, 0, {kQxEdit});
    loginAs(u"1001"_s);
    TFrmDepartment tree;
    tree.LoadTree();
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmDepartmentSX"_s, fill(u"D01"_s, u"总公司"_s, 1));
        ui.expectBox(u"提示"_s, u"数据保存成功!"_s);
        tree.N1Click();
    }
    ASSERT_EQ(tree.TreeView1->topLevelItemCount(), 1);
    const int root = core::TreeItemId(tree.TreeView1->topLevelItem(0));
    ASSERT_TRUE(tree.selectDepartment(root));
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmDepartmentSX"_s, [](QDialog& d) {
            auto& dlg = static_cast<TFrmDepartmentSX&>(d);
            dlg.EdtCode->setText(u"D02"_s);
            // Each missing input stops the save with its message.
            dlg.BtnOKClick();
            dlg.EdtName->setText(u"东门店"_s);
            // Index -1 leaves no attribute chosen, which gives the second message. Index 0 then
            // picks the first entry, which the check below shows is stored as DepartFlag 0.
            dlg.CBDepartFlag->setCurrentIndex(-1);
            dlg.BtnOKClick();
            dlg.CBDepartFlag->setCurrentIndex(0);
            dlg.BtnOKClick();
            return dlg.result();
        });
        // The three boxes match the three BtnOKClick calls in order. The first save fails on the
        // empty name, because only the code had been set at that point.
        ui.expectBox(u"提示"_s, u"部门名称不能为空"_s);
        ui.expectBox(u"提示"_s, u"请选择部门属性"_s);
        ui.expectBox(u"提示"_s, u"数据保存成功!"_s);
        tree.N2Click();
    }
    QTreeWidgetItem* rootItem = tree.TreeView1->topLevelItem(0);
    ASSERT_EQ(rootItem->childCount(), 1);
    const int child = core::TreeItemId(rootItem->child(0));
    const auto r = DepartmentData::load(conn(), child);
    // Paths wraps the chain of ids in commas: for root 1 and child 2 it reads ",1,2,".
    EXPECT_EQ(r->Paths, u",%1,%2,"_s.arg(root).arg(child));
    EXPECT_EQ(r->DepartFlag, 0);
    EXPECT_EQ(r->DepartName, u"东门店"_s);
    // The node that received the last child is the selected one after loading.
    tree.LoadTree();
    EXPECT_EQ(tree.selectedDepartId(), root);
}

TEST_F(DepartmentFormDbTest, ASecondDepartmentWithTheSameCodeIsRefused) {
    addOperator(u"1001"_s, u"张三"_s, 0, {kQxEdit});
    loginAs(u"1001"_s);
    TFrmDepartment tree;
    tree.LoadTree();
    ScriptedUi ui;
    ui.expectDialog(u"TFrmDepartmentSX"_s, fill(u"01"_s, u"总公司"_s, 1));
    ui.expectBox(u"提示"_s, u"数据保存成功!"_s);
    tree.N1Click();
    ui.expectDialog(u"TFrmDepartmentSX"_s, [](QDialog& d) {
        // fill runs inside the outer driver. Its result must not be Accepted because the save was
        // refused, so the outer driver returns Rejected to close the dialog itself.
        EXPECT_NE(fill(u"01"_s, u"东门店"_s, 0)(d), int(QDialog::Accepted)); // the dialog stays open
        return int(QDialog::Rejected);
    });
    ui.expectBox(u"提示"_s, u"部门编码“01”已被其他部门使用，请输入其他编码！"_s);
    tree.N1Click();
    // The refused second code leaves the table with the first department only.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM Department"_s).toInt(), 1);
}

TEST_F(DepartmentFormDbTest, EditNeedsTheRightAndPropertiesAreReadOnly) {
    addOperator(u"1001"_s, u"张三"_s);
    loginAs(u"1001"_s);
    DepartmentRecord d;
    d.DepartCode = u"D01"_s;
    d.DepartName = u"东门店"_s;
    // Parent -1 is passed, as for every department these tests insert directly.
    const int id = DepartmentData::insert(conn(), d, -1);
    TFrmDepartment tree;
    tree.LoadTree();
    // With no current item, N2Click and N5Click must raise nothing, which the empty ScriptedUi
    // below checks.
    tree.TreeView1->setCurrentItem(nullptr);
    {
        ScriptedUi ui; // nothing happens without a selected node
        tree.N2Click();
        tree.N5Click();
    }
    ASSERT_TRUE(tree.selectDepartment(id));
    {
        ScriptedUi ui;
        // The boxes are listed in the order of the calls: N3Click is refused edit and N4Click is
        // refused delete. N5Click still opens the properties, filled in but with the name field
        // and OK disabled.
        ui.expectBox(u"系统提示"_s, u"没有修改基础资料权限！"_s);
        ui.expectBox(u"系统提示"_s, u"没有删除基础资料权限！"_s);
        ui.expectDialog(u"TFrmDepartmentSX"_s, [](QDialog& d) {
            auto& dlg = static_cast<TFrmDepartmentSX&>(d);
            EXPECT_EQ(dlg.EdtName->text(), u"东门店"_s);
            EXPECT_FALSE(dlg.EdtName->isEnabled());
            EXPECT_FALSE(dlg.BtnOK->isEnabled());
            return int(QDialog::Rejected);
        });
        tree.N3Click();
        tree.N4Click();
        tree.N5Click();
    }
}

TEST_F(DepartmentFormDbTest, TheMenuCommandsAreVisibleButtonsThatRunTheSameHandlers) {
    loginAs(u"ADMIN"_s);
    TFrmDepartment tree;
    tree.LoadTree();
    // The form is shown because a Qt widget only reports itself visible once its window is shown.
    tree.show();
    EXPECT_EQ(testsupport::VisibleButtonTexts(tree.ToolBar1),
              (QStringList{u"新增根目录"_s, u"新建子目录"_s, u"修改"_s, u"删除"_s, u"属性"_s, u"刷新"_s, u"关闭"_s}));
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmDepartmentSX"_s, fill(u"D01"_s, u"总公司"_s, 1));
        ui.expectBox(u"提示"_s, u"数据保存成功!"_s);
        testsupport::ButtonWithText(tree.ToolBar1, u"新增根目录"_s)->click();
    }
    EXPECT_EQ(tree.TreeView1->topLevelItemCount(), 1);
}

TEST_F(DepartmentFormDbTest, DeleteAsksAndRefusesADepartmentInUse) {
    addOperator(u"1001"_s, u"张三"_s, 0, {kQxDelete});
    loginAs(u"1001"_s);
    DepartmentRecord d;
    d.DepartCode = u"D01"_s;
    d.DepartName = u"东门店"_s;
    const int id = DepartmentData::insert(conn(), d, -1);
    // This links the staff record of 1001 to the department, so the first delete is refused after
    // confirmation.
    exec(u"UPDATE DepartPeson SET DepartID = ? WHERE C_code = '1001'"_s, {id});
    TFrmDepartment tree;
    tree.LoadTree();
    ASSERT_TRUE(tree.selectDepartment(id));
    {
        ScriptedUi ui;
        // The third argument is the answer ScriptedUi gives to the question box.
        ui.expectBox(u"询问"_s, u"您是否确定要删除部门：东门店？"_s, QMessageBox::Yes);
        ui.expectBox(u"提示"_s, u"该部门下还有人员信息，不能删除！"_s);
        tree.N4Click();
    }
    // Once no staff record points at the department, the delete passes with only the confirmation.
    exec(u"UPDATE DepartPeson SET DepartID = 0"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要删除部门：东门店？"_s, QMessageBox::Yes);
        tree.N4Click();
    }
    EXPECT_EQ(tree.TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(countRows(u"Department"_s), 0);
}

} // namespace
