/*
 * Tests region maintenance: the add/edit dialog TFrmDiquSX opened through ShowDiquSX, the diqu
 * helpers that add, delete and arrange regions, and the tree window TFrmDiqu with its toolbar and
 * rights checks. It also tests the picker from ShowDiquSelect, which writes a chosen region into a
 * line edit. Regions live in Diqu with a ParentID and a Paths column listing ids from the top
 * down, and the tests read those columns directly while ScriptedUi answers dialogs and boxes. One
 * test uses two connections to a shared database to check a delete against a concurrent insert.
 */
#include "core/admin/DiquSelect.h"
#include "core/admin/UntDiqu.h"
#include "core/admin/UntDiquSX.h"
#include "support/AppTest.h"
#include "support/FormChecks.h"
#include "support/TwoWorkstations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

// Every test runs as ADMIN unless it logs in again.
class RegionsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(u"ADMIN"_s, u"系统管理员"_s);
    }
    // Adds a region through the edit dialog, as the operator would.
    int addThroughDialog(int parent, const QString& code, const QString& name) {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmDiquSX"_s, [&](QDialog& d) {
            auto& dlg = static_cast<TFrmDiquSX&>(d);
            // The code is padded with spaces to show that the save trims it.
            dlg.edtAddCode->setText(u"  "_s + code + u" "_s);
            dlg.edtAddName->setText(name);
            dlg.btnOKClick();
            return dlg.result();
        });
        ui.expectBox(u"提示"_s, u"数据保存成功!"_s);
        // Mode 0 adds under parent, where -1 means top level; the edit test passes 1 with the
        // region's own id.
        EXPECT_TRUE(ShowDiquSX(0, parent));
        // The new region is taken as the one with the highest AddID.
        return scalar(u"SELECT MAX(AddID) FROM Diqu"_s).toInt();
    }
    QString paths(int id) { return scalar(u"SELECT Paths FROM Diqu WHERE AddID = ?"_s, {id}).toString(); }
};

TEST_F(RegionsDbTest, NewRegionsGetTheirPathsAndParents) {
    const int top = addThroughDialog(-1, u"44"_s, u"广东省"_s);
    const int child = addThroughDialog(top, u"4401"_s, u"广州市"_s);
    const int grandchild = addThroughDialog(child, u"440106"_s, u"天河区"_s);
    // A top region's Paths is its own id between commas and its ParentID is NULL; each lower level
    // appends its id, so ids 1, 2 and 3 would give ",1,2,3,".
    EXPECT_EQ(paths(top), u","_s + QString::number(top) + u","_s);
    EXPECT_TRUE(scalar(u"SELECT ParentID FROM Diqu WHERE AddID = ?"_s, {top}).isNull());
    EXPECT_EQ(paths(grandchild), u",%1,%2,%3,"_s.arg(top).arg(child).arg(grandchild));
    EXPECT_EQ(scalar(u"SELECT ParentID FROM Diqu WHERE AddID = ?"_s, {grandchild}).toInt(), child);
    EXPECT_EQ(scalar(u"SELECT AddCode FROM Diqu WHERE AddID = ?"_s, {child}).toString(), u"4401"_s); // trimmed
}

TEST_F(RegionsDbTest, EmptyCodeOrNameIsRefusedAndNothingSaved) {
    ScriptedUi ui;
    // Both refusals are expected in order: first for the missing code, then for a name of spaces
    // only, which counts as empty.
    ui.expectBox(u"提示"_s, u"区域编码不能为空"_s).expectBox(u"提示"_s, u"区域名称不能为空"_s);
    TFrmDiquSX dlg(0, -1);
    dlg.edtAddName->setText(u"广东省"_s);
    dlg.btnOKClick();
    dlg.edtAddCode->setText(u"44"_s);
    dlg.edtAddName->setText(u"  "_s);
    dlg.btnOKClick();
    EXPECT_EQ(countRows(u"Diqu"_s), 0);
    // Neither refusal accepts the dialog.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(RegionsDbTest, EditingKeepsThePathAndChangesCodeAndName) {
    const int top = addThroughDialog(-1, u"44"_s, u"广东"_s);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmDiquSX"_s, [&](QDialog& d) {
        auto& dlg = static_cast<TFrmDiquSX&>(d);
        EXPECT_EQ(dlg.edtAddName->text(), u"广东"_s);
        dlg.edtAddName->setText(u"广东省"_s);
        dlg.btnOKClick();
        return dlg.result();
    });
    ui.expectBox(u"提示"_s, u"数据保存成功!"_s);
    // Mode 1 opens the existing region with its fields filled in; saving changes the name and
    // leaves Paths alone.
    EXPECT_TRUE(ShowDiquSX(1, top));
    EXPECT_EQ(scalar(u"SELECT AddName FROM Diqu WHERE AddID = ?"_s, {top}).toString(), u"广东省"_s);
    EXPECT_EQ(paths(top), u","_s + QString::number(top) + u","_s);
}

TEST(RegionTree, PlacesEveryRegionUnderItsParentWhateverTheRowOrder) {
    using diqu::Region;
    // Each row holds id, code, name, parent and children; children come before their parents, and
    // region 12 names parent 99, which is not in the list.
    std::vector<Region> rows = {
        {9, u"c"_s, u"天河区"_s, 5, {}}, {5, u"b"_s, u"广州市"_s, 1, {}}, {1, u"a"_s, u"广东省"_s, std::nullopt, {}},
        {7, u"d"_s, u"湖南省"_s, std::nullopt, {}}, {12, u"e"_s, u"孤儿"_s, 99, {}}, {6, u"f"_s, u"深圳市"_s, 1, {}},
    };
    const auto expectShape = [](const std::vector<diqu::RegionNode>& tree) {
        ASSERT_EQ(tree.size(), 2u);
        EXPECT_EQ(tree[0].name, u"广东省"_s);
        ASSERT_EQ(tree[0].children.size(), 2u);
        EXPECT_EQ(tree[0].children[0].name, u"广州市"_s);
        EXPECT_EQ(tree[0].children[1].name, u"深圳市"_s);
        ASSERT_EQ(tree[0].children[0].children.size(), 1u);
        EXPECT_EQ(tree[0].children[0].children[0].id, 9);
        EXPECT_EQ(tree[1].name, u"湖南省"_s);
        EXPECT_TRUE(tree[1].children.empty()); // the region without a placed parent is left out
    };
    // Building from the reversed rows must give the same shape, so the result does not depend on
    // input order.
    expectShape(diqu::buildTree(rows));
    std::reverse(rows.begin(), rows.end());
    expectShape(diqu::buildTree(rows));
}

TEST_F(RegionsDbTest, DeletingARegionWithSubRegionsIsRefused) {
    // Regions are added through diqu::addRegion directly, without the dialog.
    const int top = diqu::addRegion(conn(), -1, u"44"_s, u"广东省"_s);
    const int child = diqu::addRegion(conn(), top, u"4401"_s, u"广州市"_s);
    TFrmDiqu tree;
    tree.FormShow();
    ASSERT_TRUE(tree.selectRegion(top));
    {
        ScriptedUi ui;
        // A parent with a sub-region is refused even after the operator confirms.
        ui.expectBox(u"询问"_s, u"您是否确定要删除本地址区域？"_s, QMessageBox::Yes)
            .expectBox(u"提示"_s, u"有下属地址,请先删除下属地址,才能删除!"_s);
        tree.N4Click();
    }
    EXPECT_EQ(countRows(u"Diqu"_s), 2);
    ASSERT_TRUE(tree.selectRegion(child));
    {
        ScriptedUi ui;
        // Declining keeps the child; confirming deletes it, and the tree's top item is left with
        // no children.
        ui.expectBox(u"询问"_s, u"您是否确定要删除本地址区域？"_s, QMessageBox::No);
        tree.N4Click();
    }
    EXPECT_EQ(countRows(u"Diqu"_s), 2);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要删除本地址区域？"_s, QMessageBox::Yes);
        tree.N4Click();
    }
    EXPECT_EQ(countRows(u"Diqu"_s), 1);
    EXPECT_EQ(tree.TreeView1->topLevelItem(0)->childCount(), 0);
}

// One desk adds a sub-region and holds its transaction open while another deletes the parent: the
// delete waits, sees the sub-region and deletes nothing.
TEST(RegionsTwoWorkstationsDbTest, ARegionGainingASubRegionMeanwhileIsNotDeleted) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both connections open the same database in the temporary directory.
    std::unique_ptr<db::Connection> first = testsupport::openSharedDatabase(dir.path());
    const int top = diqu::addRegion(*first, -1, u"44"_s, u"广东省"_s);
    bool deleted = true;
    // The first lambda is the insert the first connection holds open, the second the delete tried
    // through the other connection; an empty refusal text and a false result are expected.
    const QString refusal = testsupport::refusalWhileFirstHolds(
        *first, [&] { diqu::addRegion(*first, top, u"4401"_s, u"广州市"_s); },
        [&](db::Connection& second) { deleted = diqu::deleteRegion(second, top); });
    EXPECT_EQ(refusal, QString());
    EXPECT_FALSE(deleted);
    EXPECT_EQ(first->scalar(u"SELECT COUNT(*) FROM Diqu WHERE AddID = ?"_s, {top}).toInt(), 1);
    EXPECT_EQ(first->scalar(u"SELECT COUNT(*) FROM Diqu WHERE ParentID = ?"_s, {top}).toInt(), 1);
    // The shared database is dropped by handing over the first connection.
    testsupport::dropFreshDatabase(std::move(first));
}

TEST_F(RegionsDbTest, TheMenuCommandsAreVisibleButtonsThatRunTheSameHandlers) {
    const int top = diqu::addRegion(conn(), -1, u"44"_s, u"广东省"_s);
    TFrmDiqu tree;
    tree.FormShow();
    tree.show();
    ASSERT_NE(tree.ToolBar1, nullptr);
    // The toolbar shows exactly these six buttons in this order.
    EXPECT_EQ(testsupport::VisibleButtonTexts(tree.ToolBar1),
              (QStringList{u"新增根目录"_s, u"新建子目录"_s, u"修改"_s, u"删除"_s, u"刷新"_s, u"关闭"_s}));
    // The menu item keeps the &N mnemonic that the button text lacks.
    EXPECT_EQ(tree.N1->text(), u"新增根目录(&N)"_s); // the menu keeps its shortcut
    ASSERT_TRUE(tree.selectRegion(top));
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmDiquSX"_s, [](QDialog&) { return int(QDialog::Rejected); });
        ui.expectBox(u"询问"_s, u"您是否确定要删除本地址区域？"_s, QMessageBox::No);
        // The buttons run the menu handlers: 新增根目录 opens the edit dialog (rejected here) and 删除
        // asks before deleting (declined).
        testsupport::ButtonWithText(tree.ToolBar1, u"新增根目录"_s)->click();
        testsupport::ButtonWithText(tree.ToolBar1, u"删除"_s)->click();
    }
    // 关闭 hides the window.
    testsupport::ButtonWithText(tree.ToolBar1, u"关闭"_s)->click();
    EXPECT_FALSE(tree.isVisible());
    // The picker stays a bare tree.
    TFrmDiqu picker(TFrmDiqu::Mode::Picker);
    // Picker mode builds no toolbar.
    EXPECT_EQ(picker.ToolBar1, nullptr);
}

TEST_F(RegionsDbTest, WithoutTheRightsEditAndDeleteOpenNothing) {
    // 1001 is added without rights, so the edit and delete commands stop at their rights boxes, in
    // that order.
    addOperator(u"1001"_s, u"张三"_s);
    loginAs(u"1001"_s, u"张三"_s);
    diqu::addRegion(conn(), -1, u"44"_s, u"广东省"_s);
    TFrmDiqu tree;
    tree.FormShow();
    tree.TreeView1->setCurrentItem(tree.TreeView1->topLevelItem(0));
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"没有修改基础资料权限！"_s).expectBox(u"系统提示"_s, u"没有删除基础资料权限！"_s);
    tree.N3Click();
    tree.N4Click();
    EXPECT_EQ(countRows(u"Diqu"_s), 1);
}

TEST_F(RegionsDbTest, MaintenanceLogsEntryAndExit) {
    {
        // The window is destroyed at the end of the block, so its exit is logged before the count.
        TFrmDiqu tree;
        tree.FormShow();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = ? AND c_remarks IN (?, ?)"_s,
                     {u"区域地址"_s, u"进入区域地址"_s, u"退出区域地址"_s})
                  .toInt(),
              2);
}

TEST_F(RegionsDbTest, PickerWritesParentAndRegionNameIntoTheEdit) {
    const int gd = diqu::addRegion(conn(), -1, u"44"_s, u"广东省"_s);
    const int gz = diqu::addRegion(conn(), gd, u"4401"_s, u"广州市"_s);
    const int th = diqu::addRegion(conn(), gz, u"440106"_s, u"天河区"_s);
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(10, 10, 200, 24);
    window.show();

    struct Case {
        int pick;
        QString expected;
    };
    for (const Case& c : {Case{th, u"广州市天河区"_s}, Case{gd, u"广东省"_s}}) {
        edit->setText(u"旧地址"_s);
        // Width -1 makes the picker as wide as the edit, and its height is fixed at 300.
        QPointer<TFrmDiqu> picker = ShowDiquSelect(edit, -1);
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->width(), edit->width());
        EXPECT_EQ(picker->height(), 300);
        ASSERT_TRUE(picker->selectRegion(c.pick));
        // Choosing a region writes its parent's name followed by its own; a top region writes only
        // its own name.
        picker->ChooseSelected();
        EXPECT_EQ(edit->text(), c.expected);
        // The picker frees itself through a deferred delete, so posted delete events are processed
        // before the QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(picker.isNull()); // it frees itself
    }
    EXPECT_EQ(countRows(u"z_sys_log"_s), 0); // the picker logs nothing
}

TEST_F(RegionsDbTest, PickerClosedElsewhereLeavesTheEditAlone) {
    const int gd = diqu::addRegion(conn(), -1, u"44"_s, u"广东省"_s);
    QWidget window;
    auto* edit = new QLineEdit(u"旧地址"_s, &window);
    window.show();
    // A width given explicitly is used as it is.
    QPointer<TFrmDiqu> picker = ShowDiquSelect(edit, 250);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->width(), 250);
    picker->selectRegion(gd);
    QEvent deactivate(QEvent::WindowDeactivate);
    // Losing activation closes and frees the picker without writing the selected region into the
    // edit.
    QCoreApplication::sendEvent(picker, &deactivate);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picker.isNull());
    EXPECT_EQ(edit->text(), u"旧地址"_s);
}

} // namespace
