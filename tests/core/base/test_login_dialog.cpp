/*
 * Tests the login dialog, the change-password dialog, document numbering, the counters window and
 * the whole start-up sequence. LoginDialogDbTest adds operator 1001 with the password 'right'. Its
 * confirm helper types an 'id|name' text and a password, then presses login. ChangePasswordDbTest
 * reads the stored hash so each test can verify which password it holds. StartupTest deletes the
 * settings file before and after each test. It then runs runProgram with ScriptedUi answering the
 * login and change dialogs and setMessageLoop standing in for the main loop.
 */
#include "core/base/LoginState.h"
#include "core/base/Numbering.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/SysIni.h"
#include "core/shell/Startup.h"
#include "core/shell/UntMain.h"
#include "core/base/UntChangepwd.h"
#include "core/base/UntLogin.h"
#include "core/admin/UntXuhaoNo.h"
#include "core/server/CoreServer.h"
#include "core/server/Numbering.h"
#include "core/server/PasswordHash.h"
#include "db/Query.h"
#include "platform/IniFile.h"
#include "support/ComputerNameForTests.h"
#include "support/AppTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QCheckBox>
#include <QDir>
#include <QSet>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <thread>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

class LoginDialogDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        // Operator 1001 has no rights and the password 'right'.
        addOperator(u"1001"_s, u"张三"_s, 0, {}, u"right"_s);
    }
    void confirm(TFrm_login& dlg, const QString& id, const QString& password) {
        dlg.id->setEditText(id);
        dlg.pwd->setText(password);
        dlg.btnLoginClick();
    }
};

TEST_F(LoginDialogDbTest, ListsOperatorsAndRestoresTheLastOne) {
    // The remembered login text has the same 'id|name' form as the list entries.
    SysIni().setLogname(u"1001|张三"_s);
    TFrm_login dlg;
    ASSERT_TRUE(dlg.FormShow());
    EXPECT_EQ(dlg.id->count(), 2);
    EXPECT_EQ(dlg.id->itemText(0), u"1001|张三"_s);
    EXPECT_EQ(dlg.id->itemText(1), u"ADMIN|系统管理员"_s);
    // chosenId and chosenName split the remembered text at the bar.
    EXPECT_EQ(dlg.chosenId(), u"1001"_s);
    EXPECT_EQ(dlg.chosenName(), u"张三"_s);
    // The initial password '1' is pre-typed so that a new installation can log in with one click.
    EXPECT_EQ(dlg.pwd->text(), u"1"_s); // the initial password is typed in already
}

TEST_F(LoginDialogDbTest, TheOperatorListDropsDownRightUnderItsField) {
    TFrm_login dlg;
    // The dialog places itself in the middle of the screen, so Qt knows where it stands even
    // when no window manager reports the frameless window's place back.
    EXPECT_EQ(dlg.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    ASSERT_TRUE(dlg.FormShow());
    dlg.show();
    // Moving the dialog stands in for dragging it. The popup must follow the new position, opening
    // at the field's bottom-left corner in global coordinates.
    dlg.move(137, 61); // as after dragging the dialog by its background
    dlg.id->showPopup();
    const QWidget* list = dlg.id->view()->window();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->geometry().topLeft(), dlg.id->mapToGlobal(QPoint(0, dlg.id->height())));
    dlg.id->hidePopup();
}

TEST_F(LoginDialogDbTest, TwoWrongPasswordsThenTheRightOne) {
    TFrm_login dlg;
    ASSERT_TRUE(dlg.FormShow());
    ScriptedUi ui;
    // Both wrong attempts show the same error box. Two failures leave the dialog open and
    // counting.
    ui.expectBox(u"错误"_s, u"用户名或密码错误，请重新输入！"_s).expectBox(u"错误"_s, u"用户名或密码错误，请重新输入！"_s);
    confirm(dlg, u"1001|张三"_s, u"wrong"_s);
    confirm(dlg, u"1001|张三"_s, u"wrong"_s);
    EXPECT_EQ(dlg.failureCount(), 2);
    confirm(dlg, u"1001|张三"_s, u"right"_s);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dm().LoginOK);
    EXPECT_EQ(dm().LoginUserID, u"1001"_s);
    EXPECT_EQ(dm().LoginUserName, u"张三"_s);
    // A successful login rewrites the remembered 'id|name' text and writes no log row.
    EXPECT_EQ(SysIni().logname(), u"1001|张三"_s);
    EXPECT_EQ(countRows(u"z_sys_log"_s), 0); // nothing is written at login
}

TEST_F(LoginDialogDbTest, ThirdWrongPasswordEndsTheProgram) {
    TFrm_login dlg;
    ASSERT_TRUE(dlg.FormShow());
    ScriptedUi ui;
    // The third failure shows its error box, then the closing prompt, and rejects the dialog
    // without a login.
    for (int i = 0; i < 3; ++i)
        ui.expectBox(u"错误"_s, u"用户名或密码错误，请重新输入！"_s);
    ui.expectBox(u"提示"_s, u"你输入的密码错误次数已达三次，请退出！"_s);
    for (int i = 0; i < 3; ++i)
        confirm(dlg, u"1001|张三"_s, u"nope"_s);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dm().LoginOK);
}

TEST_F(LoginDialogDbTest, EmptyInputsAndDatabaseErrorsAreNoFailures) {
    TFrm_login dlg;
    ASSERT_TRUE(dlg.FormShow());
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"用户名不能为空！"_s)
        .expectBox(u"提示"_s, u"密码不能为空！"_s)
        .expectBox(u"错误"_s, u"系统出现异常，请联系管理员！"_s);
    // Whitespace-only inputs count as empty and are reported without counting as failures.
    confirm(dlg, u"  "_s, u"x"_s);
    confirm(dlg, u"1001|张三"_s, u"  "_s);
    // With the user table renamed, the lookup fails. The operator gets the exception box, the
    // failure count stays 0, and the table is renamed back for later tests.
    conn().execScript(u"ALTER TABLE Z_sys_user RENAME TO Z_sys_user_gone"_s);
    confirm(dlg, u"1001|张三"_s, u"right"_s);
    EXPECT_EQ(dlg.failureCount(), 0);
    conn().execScript(u"ALTER TABLE Z_sys_user_gone RENAME TO Z_sys_user"_s);
}

TEST_F(LoginDialogDbTest, MasterPasswordOnlyForAdminAndLognameWithoutBar) {
    // Once a master password is set, ADMIN can log in with it.
    server::setMasterPassword(conn(), u"installers-master"_s);
    {
        ScriptedUi ui;
        TFrm_login dlg;
        ASSERT_TRUE(dlg.FormShow());
        confirm(dlg, u"ADMIN|系统管理员"_s, u"installers-master"_s);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dm().LoginUserID, u"ADMIN"_s);
    }

    // A last login text without "|" chooses no operator: the login finds no account.
    SysIni().setLogname(u"1001"_s);
    // With a remembered text that has no bar, nothing is chosen, so even the right password finds
    // no account.
    TFrm_login again;
    ASSERT_TRUE(again.FormShow());
    EXPECT_EQ(again.chosenId(), QString());
    ScriptedUi ui;
    ui.expectBox(u"错误"_s, u"用户名或密码错误，请重新输入！"_s);
    again.pwd->setText(u"right"_s);
    again.btnLoginClick();
}

TEST_F(LoginDialogDbTest, ARememberedIdInOtherLettersLogsInAsTheStoredAccount) {
    // The account is stored as 'Zhang' but remembered as 'zhang'. The dialog shows the remembered
    // letters as they are.
    addOperator(u"Zhang"_s, u"张四"_s, 0, {200102}, u"pw"_s);
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('Zhang', 5, 0)"_s);
    SysIni().setLogname(u"zhang|张四"_s);
    TFrm_login dlg;
    ASSERT_TRUE(dlg.FormShow());
    EXPECT_EQ(dlg.chosenId(), u"zhang"_s);
    dlg.pwd->setText(u"pw"_s);
    // The login resolves to the stored account. It loads that account's rights and turns its
    // DataGuanxia rows into DepartFilter, here DepartID 5. It then rewrites the remembered text
    // with the stored letters.
    dlg.btnLoginClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dm().LoginUserID, u"Zhang"_s);
    EXPECT_TRUE(HasRight(200102));
    EXPECT_EQ(dm().DepartFilter, u"DepartID IN (5)"_s);
    EXPECT_EQ(SysIni().logname(), u"Zhang|张四"_s);
    EXPECT_FALSE(dlg.mustChangePassword());
}

TEST_F(LoginDialogDbTest, PasswordsAreTakenWholeAndTheInitialOneIsTold) {
    // A long passphrase is taken whole: it is not cut in the field and it logs in.
    const QString longPassword = u"correct-horse-battery-staple-42"_s;
    addOperator(u"1002"_s, u"李四"_s, 0, {}, longPassword);
    // Without a password argument the operator keeps the initial password, so mustChangePassword
    // is set after the login.
    addOperator(u"1003"_s, u"王五"_s); // still the initial password
    {
        TFrm_login dlg;
        ASSERT_TRUE(dlg.FormShow());
        confirm(dlg, u"1002|李四"_s, longPassword);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.pwd->text(), longPassword);
        EXPECT_FALSE(dlg.mustChangePassword());
    }
    {
        TFrm_login dlg;
        ASSERT_TRUE(dlg.FormShow());
        confirm(dlg, u"1003|王五"_s, SysIni().defaultPassword());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_TRUE(dlg.mustChangePassword());
    }
    {
        TFrm_login dlg;
        ASSERT_TRUE(dlg.FormShow());
        // A login with the master password does not demand a password change.
        server::setMasterPassword(conn(), u"installers-master"_s);
        confirm(dlg, u"ADMIN|系统管理员"_s, u"installers-master"_s); // the master password
        EXPECT_FALSE(dlg.mustChangePassword());
    }
}

TEST_F(LoginDialogDbTest, AFailingStartUpQueryIsShownInABox) {
    // The error file is removed first so that it holds only this test's block.
    QFile::remove(ErrorLogPath());
    conn().execScript(u"ALTER TABLE Z_sys_user RENAME TO Z_sys_user_gone"_s);
    std::vector<ui::MessageRequest> boxes;
    // The hook records every box instead of showing it. FormShow must report the failure in
    // exactly one box naming the table, and return false without throwing.
    ui::setMessageHook([&](const ui::MessageRequest& r) {
        boxes.push_back(r);
        return QMessageBox::Ok;
    });
    bool shown = true;
    {
        TFrm_login dlg;
        EXPECT_NO_THROW(shown = dlg.FormShow());
    }
    ui::setMessageHook({});
    conn().execScript(u"ALTER TABLE Z_sys_user_gone RENAME TO Z_sys_user"_s);
    EXPECT_FALSE(shown);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, u"错误"_s);
    EXPECT_TRUE(boxes[0].text.contains(u"z_sys_user"_s, Qt::CaseInsensitive)) << boxes[0].text.toStdString();
    QFile f(ErrorLogPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The error file names FormShow as the failing procedure.
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(u"出错过程  :  FormShow"_s));
}

TEST_F(LoginDialogDbTest, VersionMismatchEndsBeforeTheDialogShows) {
    // A data version that does not match the program ends FormShow with a box before the dialog is
    // shown.
    exec(u"UPDATE SysSetInfo SET SoftVision = '1.9'"_s);
    TFrm_login dlg;
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"程序和数据库不匹配，请联系管理员更换程序！"_s);
    EXPECT_FALSE(dlg.FormShow());
}

TEST_F(LoginDialogDbTest, RefusedComputerClosesWithoutLoginState) {
    // With an unregistered computer name and switch 2 set to 1, the login is refused after the
    // password check. The dialog closes as Accepted, yet LoginOK stays false.
    const testsupport::ComputerNameForTests desk(u"UNKNOWN-PC"_s);
    setSwitch(2, 1);
    TFrm_login dlg;
    ASSERT_TRUE(dlg.FormShow());
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"此电脑未开通使用权限，请联系管理员!"_s);
    confirm(dlg, u"1001|张三"_s, u"right"_s);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dm().LoginOK);
}

class ChangePasswordDbTest : public AppDbTest {
protected:
    QString storedHash(const QString& id) {
        return scalar(u"SELECT pwd FROM Z_sys_user WHERE C_userid = ?"_s, {id}).toString();
    }
    void fill(Tfrm_changepwd& dlg, const QString& oldPwd, const QString& newPwd, const QString& confirm) {
        dlg.edtOldPwd->setText(oldPwd);
        dlg.edtNewPwd->setText(newPwd);
        dlg.edtConfirmPwd->setText(confirm);
    }
};

TEST_F(ChangePasswordDbTest, AnOperatorChangesOnlyHisOwnPasswordAfterTheChecks) {
    addOperator(u"1001"_s, u"张三"_s, 0, {}, u"old"_s);
    addOperator(u"1002"_s, u"李四"_s);
    loginAs(u"1001"_s, u"张三"_s);
    Tfrm_changepwd dlg;
    // A non-admin operator sees only his own row.
    ASSERT_EQ(dlg.grid->rowCount(), 1);
    dlg.gridCellClick(0);
    EXPECT_EQ(dlg.edtOperator->text(), u"张三"_s);
    EXPECT_FALSE(dlg.edtOldPwd->isReadOnly());

    ScriptedUi ui;
    // The checks run in this order: old password, empty new password (blank counts as empty),
    // mismatch, and finally success. Each failed attempt leaves the old hash in place.
    ui.expectBox(u"系统提示"_s, u"原密码错误！"_s)
        .expectBox(u"系统提示"_s, u"新密码不能为空！"_s)
        .expectBox(u"系统提示"_s, u"两次输入的新密码不一致！"_s)
        .expectBox(u"提示"_s, u"密码修改成功！"_s);
    fill(dlg, u"bad"_s, u"new1"_s, u"new1"_s);
    dlg.btnOKClick();
    fill(dlg, u"old"_s, u"  "_s, u""_s);
    dlg.btnOKClick();
    fill(dlg, u"old"_s, u"new1"_s, u"new2"_s);
    dlg.btnOKClick();
    EXPECT_TRUE(server::verifyPassword(storedHash(u"1001"_s), u"old"_s));
    fill(dlg, u"old"_s, u"new1"_s, u"new1"_s);
    dlg.btnOKClick();
    EXPECT_TRUE(server::verifyPassword(storedHash(u"1001"_s), u"new1"_s));
    // The hash never contains the plain password.
    EXPECT_FALSE(storedHash(u"1001"_s).contains(u"new1"_s));
}

TEST_F(ChangePasswordDbTest, AdminSetsAnotherOperatorsPasswordWithoutSeeingTheOld) {
    addOperator(u"1001"_s, u"张三"_s, 0, {}, u"forgotten"_s);
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    Tfrm_changepwd dlg;
    ASSERT_EQ(dlg.grid->rowCount(), 2);
    // Each header click toggles the sort and marks the direction with an arrow. Descending by code
    // puts ADMIN above 1001.
    dlg.gridTitleClick(0);
    EXPECT_EQ(dlg.grid->horizontalHeaderItem(0)->text(), u"编号↑"_s);
    dlg.gridTitleClick(0);
    EXPECT_EQ(dlg.grid->horizontalHeaderItem(0)->text(), u"编号↓"_s);
    EXPECT_EQ(dlg.grid->item(0, 0)->text(), u"ADMIN"_s);
    dlg.gridCellClick(1);
    EXPECT_EQ(dlg.selectedUserId(), u"1001"_s);
    // For another operator the old password is neither shown nor asked for.
    EXPECT_TRUE(dlg.edtOldPwd->isReadOnly());
    EXPECT_TRUE(dlg.edtOldPwd->text().isEmpty());
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"密码修改成功！"_s);
    fill(dlg, QString(), u"reset9"_s, u"reset9"_s);
    dlg.btnOKClick();
    EXPECT_TRUE(server::verifyPassword(storedHash(u"1001"_s), u"reset9"_s));
}

TEST_F(ChangePasswordDbTest, ChangesAreLoggedWithoutThePasswordAndTakenWhole) {
    addOperator(u"1001"_s, u"张三"_s, 0, {}, u"old"_s);
    loginAs(u"1001"_s, u"张三"_s);
    Tfrm_changepwd dlg;
    EXPECT_TRUE(dlg.chkMaster->isHidden()); // the master password entry is ADMIN's alone
    dlg.gridCellClick(0);
    const QString longPassword = u"a-much-longer-passphrase-than-ten"_s;
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"密码修改成功！"_s);
    fill(dlg, u"old"_s, longPassword, longPassword);
    dlg.btnOKClick();
    EXPECT_TRUE(server::verifyPassword(storedHash(u"1001"_s), longPassword));
    // Exactly one log row is written. It names the operator and the action but never the new
    // passphrase.
    db::Query q(conn(), u"SELECT c_userid, c_menu, c_remarks FROM z_sys_log"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), u"1001"_s);
    EXPECT_EQ(q.text(1), u"修改密码"_s);
    EXPECT_EQ(q.text(2), u"修改本人密码"_s);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks LIKE '%passphrase%' OR c_menu LIKE '%passphrase%'"_s).toInt(), 0);
}

TEST_F(ChangePasswordDbTest, AdminChangesTheMasterPasswordAfterProvingHimself) {
    addOperator(u"1001"_s, u"张三"_s);
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    Tfrm_changepwd dlg;
    ASSERT_FALSE(dlg.chkMaster->isHidden());
    // Checking chkMaster switches the dialog to the master password, which asks for an old
    // password.
    dlg.chkMaster->setChecked(true);
    EXPECT_TRUE(dlg.masterChosen());
    EXPECT_EQ(dlg.edtOperator->text(), u"管理员主密码"_s);
    EXPECT_FALSE(dlg.edtOldPwd->isReadOnly());
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"原密码错误！"_s).expectBox(u"提示"_s, u"密码修改成功！"_s);
        fill(dlg, u"wrong"_s, u"master-2"_s, u"master-2"_s);
        dlg.btnOKClick();
        EXPECT_TRUE(server::masterPasswordHash(conn()).isEmpty());
        // While no master password exists, the old password asked for is ADMIN's own ('1').
        fill(dlg, u"1"_s, u"master-2"_s, u"master-2"_s); // none set yet: ADMIN's own password
        dlg.btnOKClick();
    }
    EXPECT_TRUE(server::verifyPassword(server::masterPasswordHash(conn()), u"master-2"_s));
    EXPECT_EQ(CheckLoginPassword(dm(), SysIni(), u"ADMIN"_s, u"master-2"_s), PasswordCheck::Accepted);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"密码修改成功！"_s);
        // Once a master password exists, the old password asked for is the current master
        // password. The previous master password then stops logging in.
        fill(dlg, u"master-2"_s, u"master-3"_s, u"master-3"_s); // or the current master password
        dlg.btnOKClick();
    }
    EXPECT_TRUE(server::verifyPassword(server::masterPasswordHash(conn()), u"master-3"_s));
    EXPECT_EQ(CheckLoginPassword(dm(), SysIni(), u"ADMIN"_s, u"master-2"_s), PasswordCheck::Rejected);
    // ADMIN's own password is untouched; choosing an operator leaves the master entry.
    EXPECT_TRUE(server::verifyPassword(storedHash(u"ADMIN"_s), u"1"_s));
    // Choosing an operator row leaves the master entry and unchecks chkMaster.
    dlg.gridCellClick(1);
    EXPECT_FALSE(dlg.masterChosen());
    EXPECT_FALSE(dlg.chkMaster->isChecked());
    // Both master changes are logged as '修改管理员主密码', and no log row contains the password text.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_userid = 'ADMIN' AND c_remarks = '修改管理员主密码'"_s).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks LIKE '%master%'"_s).toInt(), 0);
}

TEST_F(ChangePasswordDbTest, AfterAnInitialPasswordLoginOnlyTheOwnPasswordIsSet) {
    addOperator(u"1001"_s, u"张三"_s);
    loginAs(u"ADMIN"_s, u"系统管理员"_s); // even ADMIN sees only himself here
    // In InitialPassword mode only the logged-in operator is listed, even for ADMIN. There is no
    // old-password field to fill, no master entry and a visible hint.
    Tfrm_changepwd dlg(nullptr, Tfrm_changepwd::Mode::InitialPassword);
    ASSERT_EQ(dlg.grid->rowCount(), 1);
    EXPECT_EQ(dlg.selectedUserId(), u"ADMIN"_s);
    EXPECT_TRUE(dlg.edtOldPwd->isReadOnly());
    EXPECT_TRUE(dlg.chkMaster->isHidden());
    EXPECT_FALSE(dlg.lblHint->isHidden());
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"新密码不能与初始密码相同！"_s).expectBox(u"提示"_s, u"密码修改成功！"_s);
    // A new password equal to the initial one '1' is refused and the dialog stays open.
    fill(dlg, QString(), u"1"_s, u"1"_s);
    dlg.btnOKClick();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    fill(dlg, QString(), u"admin-own"_s, u"admin-own"_s);
    dlg.btnOKClick();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(server::verifyPassword(storedHash(u"ADMIN"_s), u"admin-own"_s));
    // Operator 1001 keeps the initial password: only the logged-in operator's own password
    // changed.
    EXPECT_TRUE(server::verifyPassword(storedHash(u"1001"_s), u"1"_s));
    EXPECT_EQ(scalar(u"SELECT c_remarks FROM z_sys_log WHERE c_userid = 'ADMIN'"_s).toString(), u"修改初始密码"_s);
}

class NumberingDbTest : public AppDbTest {};

TEST_F(NumberingDbTest, IssuesNumbersFromTheSeriesCounter) {
    // The fixed clock makes the date part of each number predictable: 20260306.
    db::Connection::setFixedClock(QDateTime(QDate(2026, 3, 6), QTime(10, 0)));
    // Series 12 gets prefix SK and counter 41. MaxNo 0 means no upper limit, as the 123456 case
    // below shows.
    exec(u"UPDATE SetXuhaoNo SET Qianzui = 'SK', CurrNo = 41, MinNo = 1, MaxNo = 0 WHERE XuNo = 12"_s);
    QString code = u"77"_s;
    NewDanCode(XuhaoReceipt, code);
    // The number is the prefix, the date, '-', and the counter zero-padded to four digits. The
    // counter then goes up by one, from 41 through 42 to 43.
    EXPECT_EQ(code, u"SK20260306-0041"_s);
    NewDanCode(XuhaoReceipt, code);
    EXPECT_EQ(code, u"SK20260306-0042"_s);
    EXPECT_EQ(scalar(u"SELECT CurrNo FROM SetXuhaoNo WHERE XuNo = 12"_s).toInt(), 43);

    // Past MaxNo the running number starts again at MinNo; wider numbers are not cut.
    exec(u"UPDATE SetXuhaoNo SET CurrNo = 100, MinNo = 5, MaxNo = 99 WHERE XuNo = 12"_s);
    // Counter 100 is past MaxNo 99, so the number restarts at MinNo 5 and gives 0005.
    NewDanCode(XuhaoReceipt, code);
    EXPECT_EQ(code, u"SK20260306-0005"_s);
    exec(u"UPDATE SetXuhaoNo SET CurrNo = 123456, MaxNo = 0 WHERE XuNo = 12"_s);
    // A counter wider than four digits is written in full.
    NewDanCode(XuhaoReceipt, code);
    EXPECT_EQ(code, u"SK20260306-123456"_s);

    // A series without a row gives no number: the caller's text (the record id) stays.
    code = u"314"_s;
    // Series 999 has no row. The caller's text is left as it was.
    NewDanCode(999, code);
    EXPECT_EQ(code, u"314"_s);
}

TEST_F(NumberingDbTest, RunningNumberOfADocumentNumber) {
    EXPECT_EQ(RunningNumberOf(u"SK20260306-0041"_s), 41);
    // A code without a dash still yields its running number, 12 here.
    EXPECT_EQ(RunningNumberOf(u"2026030600000012"_s), 12);
    // A code with two dashes, or with no digits at all, raises db::Error.
    EXPECT_THROW(RunningNumberOf(u"A-1-2"_s), db::Error);
    EXPECT_THROW(RunningNumberOf(u"ABCDEFGHIJ"_s), db::Error);
}

TEST_F(NumberingDbTest, TwoWorkstationsNeverReceiveTheSameNumber) {
    if (!isPostgres())
        GTEST_SKIP() << "one in-memory SQLite database cannot be shared between connections";
    const db::ConnectionSettings settings = conn().settings();
    std::vector<QString> numbers[2];
    // Each worker has its own connection and draws 40 numbers from series 13 at the same time. All
    // 80 must differ.
    auto worker = [&](int w) {
        db::Connection c(settings);
        c.open();
        for (int i = 0; i < 40; ++i)
            numbers[w].push_back(server::fn_GetDanCode(c, QDateTime(QDate(2026, 3, 6), QTime(8, 0)), 13));
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    QSet<QString> all;
    for (const auto& list : numbers)
        for (const auto& n : list)
            all.insert(n);
    EXPECT_EQ(all.size(), 80);
}

TEST_F(NumberingDbTest, CountersWindowShowsEverySeriesReadOnly) {
    loginAs(u"ADMIN"_s);
    {
        TfrmXuhaoNo dlg;
        const int series = scalar(u"SELECT COUNT(*) FROM SetXuhaoNo"_s).toInt();
        // Every series is listed with no edit triggers. The first cell of the first row is '1'.
        ASSERT_EQ(dlg.grid->rowCount(), series);
        EXPECT_EQ(dlg.grid->item(0, 0)->text(), u"1"_s);
        EXPECT_EQ(dlg.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
    // Opening and closing the window log two rows under 序号设置.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '序号设置'"_s).toInt(), 2);
}

// The start-up sequence, end to end on a database in the data folder.
class StartupTest : public ::testing::Test {
protected:
    // Removing the settings file before and after each test makes every run start from defaults.
    void SetUp() override { QFile::remove(SysIni::defaultPath()); }
    void TearDown() override { QFile::remove(SysIni::defaultPath()); }
};

TEST_F(StartupTest, UnreachableDatabaseShowsTwoBoxesAndEnds) {
    QFile::remove(ErrorLogPath());
    // Nothing listens on port 1 of the local host, so the connection fails during start-up.
    platform::IniFile ini(SysIni::defaultPath());
    ini.setValue(u"Database"_s, u"Driver"_s, u"postgresql"_s);
    ini.setValue(u"Database"_s, u"Host"_s, u"127.0.0.1"_s);
    ini.setValue(u"Database"_s, u"Port"_s, u"1"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"连接数据库不成功,请检查sys.ini配置文件!是否安装SQL server2000数据库?"_s)
            .expectBox(u"连接"_s, u"连接服务器失败!"_s);
        // Both boxes are shown and runProgram returns a non-zero exit code.
        EXPECT_NE(runProgram(*qApp), 0);
    }
    // The engine's own text is in the day's error file.
    QFile f(ErrorLogPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The error file records 'open: ' followed by the engine's own message, with TDM_data as the
    // procedure.
    EXPECT_TRUE(text.contains(QRegularExpression(u"错误描述  :  open: \\S"_s))) << text.toStdString();
    EXPECT_TRUE(text.contains(u"出错过程  :  TDM_data"_s));
    QFile::remove(ErrorLogPath());
}

TEST_F(StartupTest, ADatabaseThatCannotBePreparedLeavesTheEnginesWordsInTheErrorFile) {
    QFile::remove(ErrorLogPath());
    // The process id keeps parallel runs apart. 8192 'x' bytes make a file that SQLite rejects as
    // not a database.
    const QString file = QDir(QDir::tempPath()).filePath(u"dorvane-notadb-%1.db"_s.arg(QCoreApplication::applicationPid()));
    {
        QFile junk(file);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        junk.write(QByteArray(8192, 'x'));
    }
    platform::IniFile(SysIni::defaultPath()).setValue(u"Database"_s, u"File"_s, file);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"连接数据库不成功,请检查sys.ini配置文件!是否安装SQL server2000数据库?"_s)
            .expectBox(u"连接"_s, u"连接服务器失败!"_s);
        EXPECT_NE(runProgram(*qApp), 0);
    }
    QFile f(ErrorLogPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(u"file is not a database"_s));
    QFile::remove(file);
    QFile::remove(ErrorLogPath());
}

TEST_F(StartupTest, NewInstallationLogsInWithOneClickOrEndsOnCancel) {
    // The database file is removed so that start-up creates a new installation.
    const QString file = QDir(QDir::tempPath()).filePath(u"dorvane-startup-%1.db"_s.arg(QCoreApplication::applicationPid()));
    QFile::remove(file);
    platform::IniFile(SysIni::defaultPath()).setValue(u"Database"_s, u"File"_s, file);
    // A new installation lists exactly one operator. Picking it and pressing login uses the
    // pre-typed initial password.
    const auto oneClickLogin = [](QDialog& d) {
        auto& login = static_cast<TFrm_login&>(d);
        EXPECT_EQ(login.id->count(), 1);
        login.id->setEditText(login.id->itemText(0));
        login.btnLoginClick(); // the pre-typed initial password
        return login.result();
    };
    // The initial password must be replaced first: cancelling ends the program, no main window.
    bool mainWindowOpened = false;
    setMessageLoop([&](QApplication&, TFrmMain&) {
        mainWindowOpened = true;
        return 0;
    });
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrm_login"_s, oneClickLogin)
            .expectDialog(u"Tfrm_changepwd"_s, [](QDialog& d) { d.reject(); return int(QDialog::Rejected); });
        EXPECT_EQ(runProgram(*qApp), 0);
    }
    EXPECT_FALSE(mainWindowOpened);
    setMessageLoop([](QApplication&, TFrmMain& window) {
        // After the change, the main window opens with the operator label showing ADMIN.
        EXPECT_EQ(window.ke->text(), u"操作员：ADMIN 系统管理员"_s);
        return 0;
    });
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrm_login"_s, oneClickLogin)
            .expectDialog(u"Tfrm_changepwd"_s, [](QDialog& d) {
                auto& change = static_cast<Tfrm_changepwd&>(d);
                EXPECT_EQ(change.selectedUserId(), u"ADMIN"_s);
                change.edtNewPwd->setText(u"first-own-password"_s);
                change.edtConfirmPwd->setText(u"first-own-password"_s);
                change.btnOKClick();
                return change.result();
            })
            .expectBox(u"提示"_s, u"密码修改成功！"_s);
        EXPECT_EQ(runProgram(*qApp), 0);
    }
    // The completed first login is remembered as 'ADMIN|系统管理员'.
    EXPECT_EQ(SysIni().logname(), u"ADMIN|系统管理员"_s);
    // With his own password the next login goes straight to the main window.
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrm_login"_s, [](QDialog& d) {
            auto& login = static_cast<TFrm_login&>(d);
            // The remembered operator is chosen already, so only the new password is typed. No
            // change dialog is scripted, so none may appear.
            login.pwd->setText(u"first-own-password"_s);
            login.btnLoginClick();
            return login.result();
        });
        EXPECT_EQ(runProgram(*qApp), 0);
    }
    {
        ScriptedUi ui;
        // Cancelling the login ends the program with exit code 0.
        ui.expectDialog(u"TFrm_login"_s, [](QDialog& d) { d.reject(); return int(QDialog::Rejected); });
        EXPECT_EQ(runProgram(*qApp), 0);
    }
    setMessageLoop({});
    QFile::remove(file);
    QFile::remove(file + u"-wal"_s);
    QFile::remove(file + u"-shm"_s);
}

} // namespace
