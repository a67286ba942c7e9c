/*
 * Tests the partner edit dialog TFrmBaseEditClient and the partner list form TFrmBaseClient:
 * refused and accepted saves, rights and window titles, the category tree commands, and moving
 * partners between categories. SetUp adds one top-level category, and addPartner puts partners
 * into it with LeixingFlag 2. The list tests call FormShow, pick a category with selectCategory
 * and load its partners with OpenCategory before working on the grid. ScriptedUi checks the boxes
 * each command raises.
 */
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "organisation/PartnerData.h"
#include "core/widgets/TreeRows.h"
#include "organisation/UntBaseClient.h"
#include "organisation/UntBaseEditClient.h"
#include "support/AppTest.h"
#include "support/FormChecks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace organisation;
using testsupport::ScriptedUi;

namespace {

// This right is granted through addOperator. Without it the edit dialog's title says there is no
// right to edit and BtnSave is disabled.
constexpr int kPartnerFormsQxEdit = 104040;

class PartnerFormDbTest : public AppDbTest {
protected:
    // The value is -1 until SetUp has added the category.
    int category = -1;
    void SetUp() override {
        AppDbTest::SetUp();
        category = PartnerData::addCategory(conn(), u"保险公司"_s, 0);
    }
    int addPartner(const QString& code, const QString& name) {
        PartnerRecord r;
        r.TypeID = category;
        r.ClientCode = code;
        r.ClientName = name;
        // Kind 2 is shown as 保险公司 in the list's LeixingFlagName column.
        r.LeixingFlag = 2;
        return PartnerData::save(conn(), r);
    }
};

TEST_F(PartnerFormDbTest, ARefusedSaveKeepsTheDialogAndItsInput) {
    addOperator(u"1001"_s, u"张三"_s, 0, {kPartnerFormsQxEdit});
    loginAs(u"1001"_s);
    addPartner(u"C01"_s, u"平安保险"_s);
    // Id 0 opens the dialog for a new partner in the given category, with the "add" title.
    TFrmBaseEditClient dlg(category, 0);
    dlg.FormShow();
    EXPECT_EQ(dlg.windowTitle(), u"往来基础信息添加"_s);
    dlg.EdtCode->setText(u"C02"_s);
    dlg.EdtName->setText(u"平安保险"_s);
    // The empty credit field is saved as no value, as checked at the end.
    dlg.EdtXyMoneys->setText(QString());
    dlg.EdtChaoqi->setText(u"30"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"单位名称重复!"_s);
        // BtnSaveClick returns false on a refusal. The dialog is not accepted and keeps the input,
        // so only the name has to change before the second save.
        EXPECT_FALSE(dlg.BtnSaveClick());
    }
    EXPECT_NE(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.EdtName->text(), u"平安保险"_s);
    dlg.EdtName->setText(u"人保"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存成功!"_s);
        EXPECT_TRUE(dlg.BtnSaveClick());
    }
    const auto saved = PartnerData::load(conn(), dlg.clientId());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->TypeID, category);
    // No kind was picked in CBLeixing, so the saved LeixingFlag is -1.
    EXPECT_EQ(saved->LeixingFlag, -1);
    EXPECT_FALSE(saved->XyMoneys.has_value());
    EXPECT_EQ(saved->Chaoqi, Money::fromUnits(30));
}

TEST_F(PartnerFormDbTest, EditingOwnCodeAndNamePassesAndNeedsTheRight) {
    addOperator(u"1001"_s, u"张三"_s, 0, {kPartnerFormsQxEdit});
    addOperator(u"1002"_s, u"李四"_s);
    const int id = addPartner(u"C01"_s, u"平安保险"_s);
    addPartner(u"C02"_s, u"人保"_s);
    loginAs(u"1002"_s);
    {
        // This scoped dialog belongs to the operator without the right; it is gone before 1001
        // logs in.
        TFrmBaseEditClient dlg(category, id);
        dlg.FormShow();
        EXPECT_EQ(dlg.windowTitle(), u"往来基础信息(无权限修改)"_s);
        EXPECT_FALSE(dlg.BtnSave->isEnabled());
    }
    loginAs(u"1001"_s);
    TFrmBaseEditClient dlg(category, id);
    dlg.FormShow();
    EXPECT_EQ(dlg.windowTitle(), u"往来基础信息修改"_s);
    EXPECT_EQ(dlg.CBLeixing->currentText(), u"保险公司"_s);
    // Taking the other partner's code is refused. Putting the own code back passes, because the
    // record is not compared with itself.
    dlg.EdtCode->setText(u"C02"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"单位编号重复!"_s);
        EXPECT_FALSE(dlg.BtnSaveClick());
    }
    dlg.EdtCode->setText(u"C01"_s);
    dlg.EdtConnector->setText(u"王经理"_s);
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"保存成功!"_s);
    EXPECT_TRUE(dlg.BtnSaveClick());
    EXPECT_EQ(PartnerData::load(conn(), id)->Connector, u"王经理"_s);
}

// 新增 needs the category the new partner goes into; without one it says so.
TEST_F(PartnerFormDbTest, AddWithoutACategorySaysWhatIsMissing) {
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    {
        // With no categories at all, add asks for a category to be created first. With one present
        // but none selected, it asks for one to be chosen.
        exec(u"DELETE FROM TYClient"_s);
        TFrmBaseClient list;
        list.FormShow();
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"请先添加类别"_s);
        list.TbAddClick();
    }
    PartnerData::addCategory(conn(), u"维修厂"_s, 0);
    TFrmBaseClient list;
    list.FormShow();
    list.TreeView1->setCurrentItem(nullptr);
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"请先选择类别"_s);
    list.TbAddClick();
}

TEST_F(PartnerFormDbTest, TheCategoryCommandsAreVisibleButtonsOverTheTree) {
    loginAs(u"ADMIN"_s);
    TFrmBaseClient list;
    list.resize(1100, 600);
    list.FormShow();
    // The form is shown so that its tree bar buttons report themselves visible.
    list.show();
    EXPECT_EQ(testsupport::VisibleButtonTexts(list.TreeBar),
              (QStringList{u"添加新目录"_s, u"添加子目录"_s, u"修改目录"_s, u"删除目录"_s, u"更换目录"_s}));
    ASSERT_TRUE(list.selectCategory(category));
    const int before = countRows(u"TYClient"_s);
    // Clicking the button adds one TYClient row under the selected category and makes the new node
    // current.
    testsupport::ButtonWithText(list.TreeBar, u"添加子目录"_s)->click();
    EXPECT_EQ(countRows(u"TYClient"_s), before + 1);
    EXPECT_EQ(list.TreeView1->currentItem()->text(0), u"新增子目录"_s);
}

// Partners picked for the move, one deleted at another workstation before it: none moves and the
// move is told as failed, never as done.
TEST_F(PartnerFormDbTest, AMoveOfPartnersOneOfWhichIsGoneMovesNone) {
    addOperator(u"1001"_s, u"张三"_s, 0, {kPartnerFormsQxEdit});
    loginAs(u"1001"_s);
    addPartner(u"C01"_s, u"平安保险"_s);
    addPartner(u"C02"_s, u"人保"_s);
    // A second category is inserted directly, and RETURNING gives its id as the move target.
    const int other = scalar(u"INSERT INTO TYClient (TypeName, ParentID) VALUES ('车管所', 0) RETURNING TypeID"_s).toInt();
    TFrmBaseClient list;
    list.FormShow();
    ASSERT_TRUE(list.selectCategory(category));
    list.OpenCategory();
    // Both partners are selected. expectBoxTitled checks only the title of the box
    // N_ChangeCategoryClick raises.
    list.DBGrid1->selectAll();
    {
        ScriptedUi ui;
        ui.expectBoxTitled(u"提示"_s);
        list.N_ChangeCategoryClick();
    }
    ASSERT_TRUE(list.selectCategory(other));
    // The second connection deletes C02 after it was picked but before the move is confirmed.
    otherWorkstation().exec(u"DELETE FROM ClientInfo WHERE ClientCode = 'C02'"_s);
    {
        ScriptedUi ui;
        // The question lists the codes first, then the names, of the partners picked earlier.
        ui.expectBox(u"询问"_s, u"您确认将: C01,C02,平安保险,人保, 等客户移到车管所吗?"_s, QMessageBox::Yes);
        ui.expectBox(u"错误"_s, u"类别更换失败!"_s);
        list.N_MoveClick();
    }
    // C01 is still in the first category, so the failed move left no partner moved.
    EXPECT_EQ(scalar(u"SELECT TypeID FROM ClientInfo WHERE ClientCode = 'C01'"_s).toInt(), category);
}

TEST_F(PartnerFormDbTest, CategoriesAreAddedRenamedAndPartnersListedAndMoved) {
    addOperator(u"1001"_s, u"张三"_s, 0, {kPartnerFormsQxEdit});
    loginAs(u"1001"_s);
    addPartner(u"C01"_s, u"平安保险"_s);
    addPartner(u"C02"_s, u"人保"_s);
    TFrmBaseClient list;
    list.FormShow();
    ASSERT_TRUE(list.selectCategory(category));
    list.OpenCategory();
    EXPECT_EQ(list.ClientList->rowCount(), 2);
    EXPECT_EQ(list.ClientList->displayText(0, u"LeixingFlagName"_s), u"保险公司"_s);
    EXPECT_EQ(list.StatusPaneType->text(), u"当前目录：保险公司"_s);

    // The new child is stored as 新增目录 while the tree shows 新增子目录. Setting the item's text after
    // its editor is closed writes the rename through to TYClient.
    QTreeWidgetItem* child = list.N_AddSubCategoryClick();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->text(0), u"新增子目录"_s);
    const int childId = core::TreeItemId(child);
    EXPECT_EQ(scalar(u"SELECT TypeName FROM TYClient WHERE TypeID = ?"_s, {childId}).toString(), u"新增目录"_s);
    EXPECT_EQ(scalar(u"SELECT ParentID FROM TYClient WHERE TypeID = ?"_s, {childId}).toInt(), category);
    list.TreeView1->closePersistentEditor(child);
    child->setText(0, u"财产险"_s);
    EXPECT_EQ(scalar(u"SELECT TypeName FROM TYClient WHERE TypeID = ?"_s, {childId}).toString(), u"财产险"_s);

    ASSERT_TRUE(list.selectCategory(category));
    list.OpenCategory();
    // Row 1 is C02, as the message below shows. N_ChangeCategoryClick records the current partner
    // for the later N_MoveClick.
    list.DBGrid1->setCurrentCell(1, 0);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"你选中客户为: C02人保 请选择对应类别."_s);
        list.N_ChangeCategoryClick();
    }
    ASSERT_TRUE(list.selectCategory(childId));
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您确认将: C02人保 等客户移到财产险吗?"_s, QMessageBox::Yes);
        ui.expectBox(u"提示"_s, u"类别更换成功"_s);
        list.N_MoveClick();
    }
    // After the move, the list and the status pane show the target category, which holds the one
    // moved partner.
    EXPECT_EQ(list.ClientList->rowCount(), 1);
    EXPECT_EQ(list.StatusPaneType->text(), u"当前目录：财产险"_s);

    // A failed insert leaves the tree as it was.
    const int nodes = list.TreeView1->topLevelItemCount();
    // With the table gone the insert fails: N_AddCategoryClick returns nullptr and the tree keeps
    // its node count.
    conn().execScript(u"DROP TABLE TYClient"_s);
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"添加失败！"_s);
    EXPECT_EQ(list.N_AddCategoryClick(), nullptr);
    EXPECT_EQ(list.TreeView1->topLevelItemCount(), nodes);
}

} // namespace
