/*
 * Drives the staff screens against a test database: the single-person dialog TFrmPensonInfo, the
 * department-tree list TFrmperson with its move, batch edit, delete and message actions, and the
 * address book TFrmTelS. Each test seeds departments and people through the fixture helpers and
 * logs in an operator with or without the granted rights. It then sets widgets and calls the
 * forms' handlers directly. ScriptedUi scopes queue, in order, the message boxes and dialogs each
 * action is expected to raise, with the button to answer. The resulting rows are checked with SQL.
 * Some tests change rows from a second connection to see how the forms treat data changed under
 * them.
 */
#include "core/lists/DataGrid.h"
#include "core/base/DepartmentData.h"
#include "core/base/LoginState.h"
#include "core/base/SysIni.h"
#include "core/lists/ListModel.h"
#include "core/widgets/TreeRows.h"
#include "customers/Features.h"
#include "customers/UntPlmsg.h"
#include "organisation/StaffData.h"
#include "organisation/UntPensonInfo.h"
#include "organisation/UntPensonPlEdit.h"
#include "organisation/UntPerson.h"
#include "organisation/UntTelS.h"
#include "support/OtherDesk.h"
#include "support/AppTest.h"
#include "support/ListChecks.h"

#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"
#include "support/TestClock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace organisation;
using testsupport::ScriptedUi;

namespace {

// Right codes handed to addOperator. Tests grant the first so the logged-in operator can save
// staff and the second so he can delete, and leave them out to check the refusals.
constexpr int kStaffFormsQxEdit = 104040;
constexpr int kStaffFormsQxDelete = 104050;

// Adds the departments east and west before each test; their ids are what DepartID and
// jurisdiction results are compared against.
class StaffFormDbTest : public AppDbTest {
protected:
    int east = -1;
    int west = -1;

    void SetUp() override {
        AppDbTest::SetUp();
        east = addDepartment(u"东门店"_s);
        west = addDepartment(u"西门店"_s);
    }
    // Inserted with parent -1, like the top-level departments of the list fixture; returns the new
    // id.
    int addDepartment(const QString& name) {
        DepartmentRecord r;
        r.DepartCode = name;
        r.DepartName = name;
        return DepartmentData::insert(conn(), r, -1);
    }
    // Writes the DepartPeson row directly with UserClass 0, so no class bit is set; onDuty lands
    // in I_signed, where 0 is shown as 离岗 by the list and address book.
    void addStaff(const QString& code, const QString& name, int dept, int onDuty = 1) {
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES (?, ?, ?, ?, 0)"_s,
             {code, name, dept, onDuty});
    }
    // Checks every item whose text matches exactly and never unchecks, so repeated calls only add
    // departments.
    static void tick(QListWidget* list, const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text)
                list->item(i)->setCheckState(Qt::Checked);
    }
};

TEST_F(StaffFormDbTest, NewOperatorIsSavedWithAccountAndJurisdiction) {
    addOperator(u"1001"_s, u"张三"_s, east, {kStaffFormsQxEdit});
    loginAs(u"1001"_s);
    // Mode 0 with an empty code opens the dialog on a new person in department east.
    TFrmPensonInfo dlg(0, east, QString());
    dlg.FormShow();
    EXPECT_EQ(dlg.CBSex->currentText(), u"男"_s);
    EXPECT_TRUE(dlg.ChkSigned->isChecked());
    EXPECT_EQ(dlg.DTOnWork->date(), testsupport::today());
    EXPECT_FALSE(dlg.GroupDriver->isEnabled());
    // Typed with spaces around it; the record loads back under 0007, so Save trims the code.
    dlg.EdtCode->setText(u" 0007 "_s);
    dlg.EdtName->setText(u"王五"_s);
    // An all-zero date must be stored as no birthday, so the loaded date is invalid rather than a
    // real day.
    dlg.DTBirthday->setText(u"0000-00-00"_s);
    dlg.EdtBasicSalary->setText(u"3000"_s);
    // Ticking operator makes Save create a login account, announced by the first box; ticking
    // driver enables the driver group so the licence field can be filled.
    dlg.ChkOperator->setChecked(true);
    dlg.ChkDriver->setChecked(true);
    EXPECT_TRUE(dlg.GroupDriver->isEnabled());
    dlg.EdtJszCode->setText(u"440100"_s);
    // Jurisdiction is kept apart from the home department: west is ticked while the person stays
    // in east.
    tick(dlg.ListDepart, u"西门店"_s);
    {
        // The account message is expected before the save message; the queue is consumed in this
        // order.
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"添加操作员:0007成功!"_s);
        ui.expectBox(u"提示"_s, u"数据保存成功!"_s);
        EXPECT_TRUE(dlg.Save(TFrmPensonInfo::SaveAndStay));
    }
    const auto r = StaffData::load(conn(), u"0007"_s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->DepartID, east);
    EXPECT_FALSE(r->DT_birthday.isValid());
    EXPECT_EQ(r->BasicSalary, Money::fromUnits(3000));
    EXPECT_EQ(r->JszCode, u"440100"_s);
    // Only the driver bit is set; being an operator is kept as a login account, not in UserClass.
    EXPECT_EQ(r->UserClass, 1);
    EXPECT_EQ(StaffData::loadJurisdiction(conn(), u"0007"_s), QVector<int>{west});
    // The new operator logs in with the initial password and sees his one store.
    EXPECT_EQ(core::CheckLoginPassword(dm(), core::SysIni(), u"0007"_s, u"1"_s), core::PasswordCheck::Accepted);
    // Loading the login state as 0007 narrows the data filter to his jurisdiction, which holds
    // only west.
    ASSERT_TRUE(core::LoadLoginState(dm(), u"0007"_s, u"王五"_s));
    EXPECT_EQ(dm().DepartFilter, u"DepartID IN (%1)"_s.arg(west));
    // Back to the operator with the edit right, so the second save is refused for its content and
    // not for a missing right.
    loginAs(u"1001"_s);

    // The dialog stays a new one: the same code again is refused.
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"人员编号不能相同!"_s);
    // SaveAndStay leaves the dialog in new mode, so saving the same code again hits the duplicate
    // check and returns false.
    EXPECT_FALSE(dlg.Save(TFrmPensonInfo::SaveAndStay));
}

TEST_F(StaffFormDbTest, WithoutTheEditRightNothingCanBeSaved) {
    addOperator(u"1001"_s, u"张三"_s, east);
    loginAs(u"1001"_s);
    // Mode 0 (new) and mode 1 (edit) both open with the no-rights title and all three save buttons
    // disabled.
    for (int mode : {0, 1}) {
        TFrmPensonInfo dlg(mode, east, u"1001"_s);
        dlg.FormShow();
        EXPECT_EQ(dlg.windowTitle(), u"人员信息(无权限修改)"_s);
        for (QPushButton* b : {dlg.BtnSave, dlg.BtnSaveNew, dlg.BtnSaveClose})
            EXPECT_FALSE(b->isEnabled());
    }
    // Mode 2 only shows the record: plain title, fields filled, saving off and the prior button
    // hidden.
    TFrmPensonInfo view(2, east, u"1001"_s);
    view.FormShow();
    EXPECT_EQ(view.windowTitle(), u"人员信息"_s);
    EXPECT_EQ(view.EdtName->text(), u"张三"_s);
    EXPECT_FALSE(view.BtnSave->isEnabled());
    EXPECT_TRUE(view.BtnPrior->isHidden());
}

TEST_F(StaffFormDbTest, EditingKeepsTheRecordConsistent) {
    addOperator(u"1001"_s, u"张三"_s, east, {kStaffFormsQxEdit});
    loginAs(u"1001"_s);
    StaffRecord r;
    r.C_code = u"0008"_s;
    r.C_name = u"赵六"_s;
    r.DepartID = west;
    r.UserClass = ClassDriver;
    r.JszCode = u"440100"_s;
    r.daoqirq = QDate(2030, 1, 1);
    r.qtdianhua = u"13900000000"_s;
    r.FlagInt = 1;
    // Seeds a driver who is also an operator with jurisdiction over east straight through
    // StaffData, bypassing the dialog; the dialog then shows exactly this.
    StaffData::save(conn(), r, true, {east}, u"1"_s);

    TFrmPensonInfo dlg(1, west, u"0008"_s);
    dlg.FormShow();
    // In edit mode the code is read-only, because it is the key the record is saved under.
    EXPECT_TRUE(dlg.EdtCode->isReadOnly());
    EXPECT_TRUE(dlg.ChkOperator->isChecked());
    EXPECT_EQ(dlg.DTDaoqi->text(), u"2030-01-01"_s);
    EXPECT_EQ(dlg.tickedDepartments(), QVector<int>{east});
    // Unticking driver must clear the driver-only fields on save while others such as qtdianhua
    // survive; unticking operator must remove the login account.
    dlg.ChkDriver->setChecked(false);
    dlg.ChkOperator->setChecked(false);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"数据保存成功!"_s);
        // SaveAndNew saves and then resets the dialog to mode 0 with empty fields.
        EXPECT_TRUE(dlg.Save(TFrmPensonInfo::SaveAndNew));
    }
    EXPECT_EQ(dlg.mode(), 0);
    EXPECT_EQ(dlg.EdtCode->text(), QString());
    const auto after = StaffData::load(conn(), u"0008"_s);
    EXPECT_EQ(after->JszCode, QString());
    EXPECT_FALSE(after->daoqirq.isValid());
    EXPECT_EQ(after->qtdianhua, u"13900000000"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM Z_sys_user WHERE C_userid = '0008'"_s).toInt(), 0);
}

TEST_F(StaffFormDbTest, AdminStaysAnOperatorAndFailuresAreShown) {
    addOperator(u"1001"_s, u"张三"_s, east, {kStaffFormsQxEdit});
    loginAs(u"1001"_s);
    addStaff(u"ADMIN"_s, u"系统管理员"_s, east);
    // The refusal below is tied to this ADMIN row; 0008 in the editing test also has FlagInt 1,
    // yet there unticking operator is saved.
    exec(u"UPDATE DepartPeson SET FlagInt = 1 WHERE C_code = 'ADMIN'"_s);
    TFrmPensonInfo admin(1, east, u"ADMIN"_s);
    admin.FormShow();
    admin.ChkOperator->setChecked(false);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"ADMIN 是系统管理员，不能取消其系统操作员！"_s);
        EXPECT_FALSE(admin.Save(TFrmPensonInfo::SaveAndStay));
    }
    // The refused save leaves the account row in place.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM Z_sys_user WHERE C_userid = 'ADMIN'"_s).toInt(), 1);

    TFrmPensonInfo dlg(0, east, QString());
    dlg.FormShow();
    dlg.EdtCode->setText(u"0009"_s);
    dlg.EdtName->setText(u"钱七"_s);
    dlg.ChkOperator->setChecked(true);
    // Dropping DataGuanxia makes a write inside the save fail; afterwards neither the person row
    // nor an account may exist, so the save's writes are undone together.
    conn().execScript(u"DROP TABLE DataGuanxia"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"保存出错, 请检查原因！"_s);
        EXPECT_FALSE(dlg.Save(TFrmPensonInfo::SaveAndClose));
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DepartPeson WHERE C_code = '0009'"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM Z_sys_user WHERE C_userid = '0009'"_s).toInt(), 0);
}

// openDepartment selects a tree node and then runs the tree's click handler, which loads that
// department's people into the grid. The ASSERT inside this void helper ends only the helper, not
// the test.
class PersonListDbTest : public StaffFormDbTest {
protected:
    void openDepartment(TFrmperson& list, int id) {
        ASSERT_TRUE(list.selectDepartment(id));
        list.TreeView1Click();
    }
};

TEST_F(PersonListDbTest, TreeSearchAndTheStaffDialogFollowingTheList) {
    addOperator(u"1001"_s, u"张三"_s, east, {kStaffFormsQxEdit});
    loginAs(u"1001"_s);
    addStaff(u"1002"_s, u"李四"_s, east);
    addStaff(u"1003"_s, u"王五"_s, east, 0);
    TFrmperson list;
    list.FormShow();
    openDepartment(list, east);
    // Three rows: operator 1001 plus the two added; 1003 is off duty but still listed, labelled 离岗
    // in row 2.
    EXPECT_EQ(list.PensonList->rowCount(), 3);
    EXPECT_EQ(list.StatusPaneNum->text(), u"合计：3"_s);
    EXPECT_EQ(list.StatusPaneDepart->text(), u"当前部门：东门店"_s);
    EXPECT_EQ(list.PensonList->displayText(2, u"I_signedName"_s), u"离岗"_s);

    // With ChkStopped cleared the name search leaves out off-duty 1003 and finds nobody; checked
    // again it finds him.
    list.ChkStopped->setChecked(false);
    list.EdtName->setText(u"王"_s);
    list.BtnQueryClick();
    EXPECT_EQ(list.PensonList->rowCount(), 0);
    list.ChkStopped->setChecked(true);
    list.BtnQueryClick();
    EXPECT_EQ(list.PensonList->rowCount(), 1);

    openDepartment(list, east);
    // The current row decides which person the edit dialog opens on; row 0 is 1001.
    list.DBGrid1->setCurrentCell(0, 1);
    ScriptedUi ui;
    // Next and prior walk the list's rows: on the first row prior is off, two steps reach 1003 and
    // disable next, and one more click only raises the last-record box and stays in edit mode.
    ui.expectDialog(u"TFrmPensonInfo"_s, [](QDialog& d) {
        auto& dlg = static_cast<TFrmPensonInfo&>(d);
        EXPECT_TRUE(dlg.BtnNext->isEnabled());
        EXPECT_FALSE(dlg.BtnPrior->isEnabled());
        EXPECT_EQ(dlg.EdtCode->text(), u"1001"_s);
        dlg.BtnNextClick();
        dlg.BtnNextClick();
        EXPECT_EQ(dlg.EdtCode->text(), u"1003"_s);
        EXPECT_FALSE(dlg.BtnNext->isEnabled());
        dlg.BtnNextClick();
        EXPECT_EQ(dlg.mode(), 1);
        return int(QDialog::Rejected);
    });
    ui.expectBox(u"系统提示"_s, u"已到最后一条记录!"_s);
    list.TbEditClick();
}

// 短信 opens the staff message over the people of the list, nobody chosen at first; the ticked
// ones get the text with their names.
TEST_F(PersonListDbTest, SmsButtonMessagesThePeopleOfTheList) {
    // Registers the message features before the form is shown, so TbSms comes up enabled.
    customers::registerMessageFeatures();
    addOperator(u"1001"_s, u"张三"_s, east);
    loginAs(u"1001"_s);
    addStaff(u"1002"_s, u"李四"_s, east);
    exec(u"UPDATE DepartPeson SET C_addtel = '13800000002' WHERE C_code = '1002'"_s);
    // Staff message template; &员工姓名& is replaced by each recipient's name, giving the text checked
    // in dx.
    exec(u"UPDATE SysSetInfo SET ZulinPensonDx = '&员工姓名&，生日快乐' WHERE Infocode = 1"_s);
    TFrmperson list;
    list.FormShow();
    ASSERT_TRUE(list.TbSms->isEnabled());
    openDepartment(list, east);
    ASSERT_EQ(list.PensonList->rowCount(), 2);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmPlmsg"_s, [](QDialog& d) {
        auto& f = static_cast<customers::TFrmPlmsg&>(d);
        EXPECT_EQ(f.windowTitle(), u"员工短信"_s);
        EXPECT_EQ(f.lblCount->text(), u"已选择0位接收人"_s);
        // Clicking row 1 ticks 李四, the only person given a phone number, so one message is queued.
        f.DBGrid1CellClick(1, 0);
        f.btnSubmit->click();
        return d.result();
    });
    ui.expectBox(u"提示"_s, u"已提交1条短信到发送队列！"_s);
    list.TbSms->click();
    EXPECT_TRUE(ui.allConsumed());
    // The queued row carries the phone number and the template filled with the name.
    EXPECT_EQ(scalar(u"SELECT haoma || '|' || nr FROM dx WHERE dxlx = 9"_s).toString(), u"13800000002|李四，生日快乐"_s);
}

// A person picked for the move and deleted at another workstation before it: nobody moves and the
// move is told as failed, never as done.
TEST_F(PersonListDbTest, AMoveOfPeopleOneOfWhomIsGoneMovesNobody) {
    addOperator(u"1001"_s, u"张三"_s, east, {kStaffFormsQxEdit});
    loginAs(u"1001"_s);
    addStaff(u"1002"_s, u"李四"_s, east);
    addStaff(u"1003"_s, u"王五"_s, east);
    TFrmperson list;
    list.FormShow();
    openDepartment(list, east);
    // All three are selected; N_ChangeDepartClick remembers them and asks for the target, and only
    // the box's title is checked here.
    list.DBGrid1->selectAll();
    {
        ScriptedUi ui;
        ui.expectBoxTitled(u"提示"_s);
        list.N_ChangeDepartClick();
    }
    ASSERT_TRUE(list.selectDepartment(west));
    // The deletion falls between remembering the people and confirming the move.
    otherWorkstation().exec(u"DELETE FROM DepartPeson WHERE C_code = '1003'"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您确认将: 1001,1002,1003,张三,李四,王五, 等人员移到西门店吗?"_s, QMessageBox::Yes);
        // The confirmation still names all remembered people, including the deleted 1003; the move
        // then fails as a whole.
        ui.expectBox(u"错误"_s, u"部门更换失败!"_s);
        list.N_MoveClick();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DepartPeson WHERE DepartID = ?"_s, {west}).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DepartPeson WHERE DepartID = ?"_s, {east}).toInt(), 2);
}

TEST_F(PersonListDbTest, MovingSeveralPeopleMovesAllOfThem) {
    addOperator(u"1001"_s, u"张三"_s, east, {kStaffFormsQxEdit});
    loginAs(u"1001"_s);
    addStaff(u"1002"_s, u"李四"_s, east);
    addStaff(u"1003"_s, u"王五"_s, east);
    TFrmperson list;
    list.FormShow();
    openDepartment(list, east);
    list.DBGrid1->selectAll();
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"你选中人员为: 1001,1002,1003,张三,李四,王五, 请选择对应部门"_s);
        // The remembered list gives all codes and then all names, each followed by a comma.
        list.N_ChangeDepartClick();
    }
    ASSERT_TRUE(list.selectDepartment(west));
    {
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您确认将: 1001,1002,1003,张三,李四,王五, 等人员移到西门店吗?"_s, QMessageBox::Yes);
        ui.expectBox(u"提示"_s, u"部门更换成功"_s);
        list.N_MoveClick();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DepartPeson WHERE DepartID = ?"_s, {west}).toInt(), 3);
    EXPECT_EQ(list.PensonList->rowCount(), 3);
    // A move that succeeds clears the remembered codes, so the next move has to pick people again.
    EXPECT_TRUE(list.rememberedCodes().isEmpty());

    // With the grid's data closed there is nobody to pick, and N_ChangeDepartClick says so.
    list.PensonList->close();
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"请先选择需要更换部门的人员！"_s);
    list.N_ChangeDepartClick();
}

TEST_F(PersonListDbTest, BatchEditAndAddNeedTheEditRight) {
    addOperator(u"1001"_s, u"张三"_s, east);
    loginAs(u"1001"_s);
    TFrmperson list;
    list.FormShow();
    ASSERT_TRUE(list.selectDepartment(east));
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"没有修改基础资料权限！"_s);
    ui.expectBox(u"系统提示"_s, u"没有修改基础资料权限！"_s);
    // Without the edit right each handler raises the same refusal box, batch first and then add.
    list.TbBatchClick();
    list.TbAddClick();
}

TEST_F(PersonListDbTest, BatchDialogAppliesTheChosenItems) {
    addOperator(u"1001"_s, u"张三"_s, east, {kStaffFormsQxEdit});
    loginAs(u"1001"_s);
    addStaff(u"1002"_s, u"李四"_s, east);
    TFrmperson list;
    list.FormShow();
    openDepartment(list, east);
    ScriptedUi ui;
    ui.expectDialog(u"TFrmPensonPlEdit"_s, [](QDialog& d) {
        auto& dlg = static_cast<TFrmPensonPlEdit&>(d);
        // A first OK with no item chosen is refused with a hint and the dialog stays open.
        dlg.BtnOKClick();
        EXPECT_FALSE(dlg.GroupDriver->isEnabled());
        // A field is applied only when its switch is ticked; the driver group enables once both
        // driver boxes are ticked.
        dlg.ChkDriverEdit->setChecked(true);
        dlg.ChkDriver->setChecked(true);
        EXPECT_TRUE(dlg.GroupDriver->isEnabled());
        dlg.ChkDayMoney->setChecked(true);
        dlg.EdtDayMoney->setText(u"50"_s);
        dlg.ChkStoppedEdit->setChecked(true);
        dlg.ChkStopped->setChecked(true);
        dlg.BtnOKClick();
        return dlg.result();
    });
    ui.expectBox(u"提示"_s, u"请至少选一样作为批量修改的对象.."_s);
    ui.expectBox(u"询问"_s, u"确定要批量修改部门“东门店”的 2 位人员吗？"_s, QMessageBox::Yes);
    ui.expectBox(u"提示"_s, u"批量修改成功！"_s);
    list.TbBatchClick();
    // Both people of east end with UserClass 1, off duty (ChkStopped ticked writes I_signed 0) and
    // day money 50.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM DepartPeson WHERE DepartID = ? AND UserClass = 1 AND I_signed = 0 AND DayMoney = 50"_s,
                     {east})
                  .toInt(),
              2);
}

// 批量修改 changes the people of the tree's department the grid shows, as it shows them: under a
// search only those found; a person added at another workstation since is not changed, and one
// changed there since is named and nobody is changed; a grid showing nobody of the department
// says so.
TEST_F(PersonListDbTest, BatchEditChangesThePeopleOfTheDepartmentShown) {
    addOperator(u"1001"_s, u"张三"_s, east, {kStaffFormsQxEdit});
    loginAs(u"1001"_s);
    addStaff(u"1002"_s, u"李四"_s, east);
    addStaff(u"1003"_s, u"王五"_s, east);
    // Dialog script used twice: only the off-duty change is chosen, then OK.
    const auto stopOnOk = [](QDialog& d) {
        auto& dlg = static_cast<TFrmPensonPlEdit&>(d);
        dlg.ChkStoppedEdit->setChecked(true);
        dlg.ChkStopped->setChecked(true);
        dlg.BtnOKClick();
        return dlg.result();
    };
    // Codes among 1001 to 1004 that are now off duty, in that order and comma-joined.
    const auto stopped = [this] {
        QStringList codes;
        for (const QString& code : {u"1001"_s, u"1002"_s, u"1003"_s, u"1004"_s})
            if (scalar(u"SELECT I_signed FROM DepartPeson WHERE C_code = ?"_s, {code}) == QVariant(0))
                codes << code;
        return codes.join(u',');
    };
    TFrmperson list;
    list.FormShow();
    openDepartment(list, east);

    // The search for 李 shows only 1002, so only he is counted and changed.
    list.EdtName->setText(u"李"_s);
    list.BtnQueryClick();
    ASSERT_EQ(list.PensonList->rowCount(), 1);
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrmPensonPlEdit"_s, stopOnOk)
            .expectBox(u"询问"_s, u"确定要批量修改部门“东门店”的 1 位人员吗？"_s, QMessageBox::Yes)
            .expectBox(u"提示"_s, u"批量修改成功！"_s);
        list.TbBatchClick();
    }
    EXPECT_EQ(stopped(), u"1002"_s);

    // The search for 赵 finds nobody yet, so the batch is refused before the dialog opens.
    list.EdtName->setText(u"赵"_s);
    list.BtnQueryClick();
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"列表中没有部门“东门店”的人员！"_s);
        list.TbBatchClick();
    }

    openDepartment(list, east);
    // Writes on another connection after the grid was loaded: 1004 is added and 1003 changed,
    // neither seen by the grid.
    testsupport::AtOtherDesk(conn(), [&](db::Connection& other) {
        testsupport::seedExec(other, u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed) VALUES ('1004', '赵六', ?, 1)"_s,
                              {east});
        testsupport::seedExec(other, u"UPDATE DepartPeson SET C_sremark = '改过' WHERE C_code = '1003'"_s);
    });
    {
        ScriptedUi ui;
        // The grid still shows three people, so three are counted. 1003 is reported as changed
        // elsewhere and the whole batch is undone, leaving only 1002 stopped from before.
        ui.expectDialog(u"TFrmPensonPlEdit"_s, stopOnOk)
            .expectBox(u"询问"_s, u"确定要批量修改部门“东门店”的 3 位人员吗？"_s, QMessageBox::Yes)
            .expectBox(u"系统提示"_s, u"批量处理完成，共 3 张单据，其中 3 张未处理：\n"
                                      "1003：已被其他用户修改，请重新查询后再处理\n须全部处理，已全部撤销。"_s);
        list.TbBatchClick();
    }
    EXPECT_EQ(stopped(), u"1002"_s);
    // After the batch the grid is reloaded and now shows 1004 too.
    EXPECT_EQ(list.PensonList->rowCount(), 4);
}

TEST_F(PersonListDbTest, DeleteRefusesAPersonStillReferredTo) {
    addOperator(u"1001"_s, u"张三"_s, east, {kStaffFormsQxDelete});
    loginAs(u"1001"_s);
    addStaff(u"1002"_s, u"李四"_s, east);
    // A finance row naming 1001 as SyMan is the reference that blocks deleting him.
    exec(u"INSERT INTO FinSyInfo (SyType, SyMan) VALUES (0, '1001')"_s);
    TFrmperson list;
    list.FormShow();
    openDepartment(list, east);
    {
        list.DBGrid1->setCurrentCell(0, 1);
        ScriptedUi ui;
        ui.expectBox(u"询问"_s, u"您是否确定要删除人员：1001张三？"_s, QMessageBox::Yes);
        ui.expectBox(u"提示"_s, u"该人员还有相关的收支流水，不能删除！"_s);
        list.TbDeleteClick();
    }
    // 1002 has no such row; once confirmed he is deleted and the grid drops to one row.
    list.DBGrid1->setCurrentCell(1, 1);
    ScriptedUi ui;
    ui.expectBox(u"询问"_s, u"您是否确定要删除人员：1002李四？"_s, QMessageBox::Yes);
    list.TbDeleteClick();
    EXPECT_EQ(list.PensonList->rowCount(), 1);
}

TEST_F(StaffFormDbTest, AddressBookFilters) {
    addOperator(u"1001"_s, u"张三"_s, east);
    loginAs(u"1001"_s);
    addStaff(u"1002"_s, u"李四"_s, west, 0);
    // C_dutyS 1 is shown as the ItemID 2 value with ValueOrder 1, so 1002 is listed as 店长.
    exec(u"INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (2, '店长', 1, 0)"_s);
    exec(u"UPDATE DepartPeson SET C_dutyS = 1 WHERE C_code = '1002'"_s);
    TFrmTelS book;
    book.FormShow();
    EXPECT_EQ(book.TelList->rowCount(), 2);
    EXPECT_EQ(book.StatusPaneNum->text(), u"合计：2"_s);
    // CBSigned index 2 keeps only off-duty people, index 1 only on-duty ones, and index 0 lifts
    // the filter.
    book.CBSigned->setCurrentIndex(2);
    book.TbRefreshClick();
    ASSERT_EQ(book.TelList->rowCount(), 1);
    EXPECT_EQ(book.TelList->displayText(0, u"C_dutyS"_s), u"店长"_s);
    EXPECT_EQ(book.TelList->displayText(0, u"I_signed"_s), u"离岗"_s);
    book.CBSigned->setCurrentIndex(1);
    book.TbRefreshClick();
    EXPECT_EQ(book.TelList->rowCount(), 1);
    EXPECT_EQ(book.TelList->displayText(0, u"C_code"_s), u"1001"_s);

    // A post chosen narrows the book; the empty entry, chosen as the operator can, lifts it again.
    book.CBSigned->setCurrentIndex(0);
    testsupport::ChooseItem(book.CBDutyS, u"店长"_s);
    book.TbRefreshClick();
    EXPECT_EQ(book.TelList->rowCount(), 1);
    // The empty entry is found by its text; the ASSERT stops the test if the box has none.
    const int none = book.CBDutyS->findText(QString());
    ASSERT_GE(none, 0);
    book.CBDutyS->setCurrentIndex(none);
    book.TbRefreshClick();
    EXPECT_EQ(book.TelList->rowCount(), 2);
}

} // namespace
