/*
 * Tests for the terminal register TFrmZhongduanQx and the online-terminal list TFrmZhongduan. The
 * register moves through Idle, New, Browse and Edit modes; the tests check which toolbar buttons
 * and editors each mode enables, that names are trimmed and unique, and that edit needs a right
 * while delete asks first. The online list must include this workstation and must refuse to end
 * any connection.
 */
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/base/Ucommon.h"
#include "core/admin/UntZhongduan.h"
#include "support/AppTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

class TerminalsDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        loginAs(u"ADMIN"_s, u"系统管理员"_s);
    }
    // The expected enabled states in toolbar order add, edit, delete, save, cancel; where labels a
    // failing check.
    struct Buttons {
        bool add, edit, del, save, cancel;
    };
    static void expectButtons(const TFrmZhongduanQx& dlg, Buttons b, const char* where) {
        EXPECT_EQ(dlg.TbAdd->isEnabled(), b.add) << where;
        EXPECT_EQ(dlg.TbEdit->isEnabled(), b.edit) << where;
        EXPECT_EQ(dlg.TbDelete->isEnabled(), b.del) << where;
        EXPECT_EQ(dlg.TbSave->isEnabled(), b.save) << where;
        EXPECT_EQ(dlg.TbCancel->isEnabled(), b.cancel) << where;
    }
    // Adds one terminal through New mode and expects the success notice, which leaves the dialog
    // idle again.
    void addNew(TFrmZhongduanQx& dlg, const QString& name, const QString& ip, const QString& user) {
        dlg.TbAddClick();
        dlg.EdtZhongduan->setText(name);
        dlg.EdtIP->setText(ip);
        dlg.EdtUserList->setText(user);
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"信息保存成功!"_s);
        dlg.TbSaveClick();
    }
};

// Idle enables only add; New also enables save and cancel, unlocks the name and locks the grid;
// Edit turns add, edit and delete off.
TEST_F(TerminalsDbTest, ModesSetTheControls) {
    TFrmZhongduanQx dlg;
    dlg.FormShow();
    expectButtons(dlg, {true, false, false, false, false}, "opening");
    EXPECT_TRUE(dlg.EdtZhongduan->isReadOnly());
    dlg.TbAddClick();
    expectButtons(dlg, {true, false, false, true, true}, "new");
    EXPECT_FALSE(dlg.EdtZhongduan->isReadOnly());
    EXPECT_FALSE(dlg.DBGrid1->isEnabled());
    // The surrounding spaces are trimmed on save, so the table stores PC-01.
    dlg.EdtZhongduan->setText(u" PC-01 "_s);
    dlg.EdtIP->setText(u"192.168.1.10"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"信息保存成功!"_s);
        dlg.TbSaveClick();
    }
    expectButtons(dlg, {true, false, false, false, false}, "idle after saving");
    EXPECT_TRUE(dlg.EdtZhongduan->text().isEmpty());
    ASSERT_EQ(dlg.ADOQuery1->rowCount(), 1);
    EXPECT_EQ(scalar(u"SELECT Zhongduan FROM UserSysOk"_s).toString(), u"PC-01"_s);
    // BrowseRow loads the row into the editors and enables edit and delete.
    dlg.BrowseRow(0);
    expectButtons(dlg, {true, true, true, false, false}, "browse");
    EXPECT_EQ(dlg.EdtIP->text(), u"192.168.1.10"_s);
    dlg.TbEditClick();
    expectButtons(dlg, {false, false, false, true, true}, "edit");
    dlg.TbCancelClick();
    expectButtons(dlg, {true, false, false, false, false}, "idle after cancel");
}

TEST_F(TerminalsDbTest, NamesAreUniqueButARowKeepsItsOwn) {
    TFrmZhongduanQx dlg;
    dlg.FormShow();
    addNew(dlg, u"PC-01"_s, {}, {});
    addNew(dlg, u"PC-02"_s, {}, u"1001"_s);
    dlg.TbAddClick();
    dlg.EdtZhongduan->setText(u"PC-01"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"信息重复，不能保存!"_s);
        dlg.TbSaveClick();
    }
    EXPECT_EQ(dlg.mode(), TFrmZhongduanQx::Mode::New); // still editing
    dlg.TbCancelClick();
    // Row 1 is PC-02; saving it under its own name passes the uniqueness check.
    dlg.BrowseRow(1);
    dlg.TbEditClick();
    dlg.EdtNotes->setText(u"财务室"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"信息保存成功!"_s);
        dlg.TbSaveClick();
    }
    EXPECT_EQ(scalar(u"SELECT Notes FROM UserSysOk WHERE Zhongduan = 'PC-02'"_s).toString(), u"财务室"_s);
    EXPECT_EQ(countRows(u"UserSysOk"_s), 2);
    dlg.TbAddClick();
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"终端名称不能为空!"_s);
    dlg.TbSaveClick();
}

// 1001 lacks the right to edit basic data, so edit is refused and the mode stays Browse. Delete
// still runs after confirmation: the first answer No keeps the row, Yes removes it and returns to
// Idle.
TEST_F(TerminalsDbTest, EditNeedsTheRightAndDeleteAsks) {
    TFrmZhongduanQx dlg;
    dlg.FormShow();
    addNew(dlg, u"PC-01"_s, {}, {});
    addOperator(u"1001"_s, u"张三"_s);
    loginAs(u"1001"_s, u"张三"_s);
    dlg.BrowseRow(0);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"没有修改基础资料权限！"_s);
        dlg.TbEditClick();
    }
    EXPECT_EQ(dlg.mode(), TFrmZhongduanQx::Mode::Browse);
    EXPECT_TRUE(dlg.EdtZhongduan->isReadOnly());
    ScriptedUi ui;
    ui.expectBox(u"询问"_s, u"您是否确定要删除终端 [PC-01]？"_s, QMessageBox::No)
        .expectBox(u"询问"_s, u"您是否确定要删除终端 [PC-01]？"_s, QMessageBox::Yes)
        .expectBox(u"提示"_s, u"删除成功!"_s);
    dlg.TbDeleteClick();
    EXPECT_EQ(countRows(u"UserSysOk"_s), 1);
    dlg.TbDeleteClick();
    EXPECT_EQ(countRows(u"UserSysOk"_s), 0);
    EXPECT_EQ(dlg.mode(), TFrmZhongduanQx::Mode::Idle);
}

TEST_F(TerminalsDbTest, OnlineTerminalsListThisWorkstation) {
    TFrmZhongduan dlg;
    dlg.FormShow();
    ASSERT_GE(dlg.ADOQuery1->rowCount(), 1);
    bool found = false;
    for (int r = 0; r < dlg.ADOQuery1->rowCount(); ++r)
        found = found || dlg.ADOQuery1->value(r, u"hostName"_s).toString() == GetPcName().left(63);
    EXPECT_TRUE(found);
    EXPECT_EQ(dlg.StatusPaneNum->text(), u"合计:"_s + QString::number(dlg.ADOQuery1->rowCount()));
    EXPECT_TRUE(dlg.TbExport->isEnabled());
}

// 删除 beside 导出 ends no connection: it tells the operator where the terminal is left.
TEST_F(TerminalsDbTest, DeleteEndsNoConnection) {
    TFrmZhongduan dlg;
    dlg.FormShow();
    ASSERT_GE(dlg.ADOQuery1->rowCount(), 1);
    const int before = dlg.ADOQuery1->rowCount();
    dlg.DBGrid1->setCurrentCell(0, 0);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"在线终端的连接不能在此结束，请在该终端上退出程序！"_s);
        // The button only shows the notice; the refreshed count is unchanged and this connection
        // still answers.
        dlg.TbDelete->click();
    }
    dlg.TbRefresh->click();
    EXPECT_EQ(dlg.ADOQuery1->rowCount(), before);
    EXPECT_TRUE(conn().scalar(u"SELECT 1"_s).isValid()); // this workstation still connected
}

} // namespace
