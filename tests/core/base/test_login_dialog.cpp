#include "core/base/Numbering.h"
#include "core/base/SysIni.h"
#include "core/shell/Startup.h"
#include "core/shell/UntMain.h"
#include "core/base/UntChangepwd.h"
#include "core/base/UntLogin.h"
#include "core/admin/UntXuhaoNo.h"
#include "core/server/Numbering.h"
#include "core/server/PasswordHash.h"
#include "platform/IniFile.h"
#include "support/AppTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QSet>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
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
        addOperator(u"1001"_s, u"张三"_s, 0, {}, u"right"_s);
    }
    void confirm(TFrm_login& dlg, const QString& id, const QString& password) {
        dlg.id->setEditText(id);
        dlg.pwd->setText(password);
        dlg.btnLoginClick();
    }
};

TEST_F(LoginDialogDbTest, ListsOperatorsAndRestoresTheLastOne) {
    SysIni().setLogname(u"1001|张三"_s);
    TFrm_login dlg;
    ASSERT_TRUE(dlg.FormShow());
    EXPECT_EQ(dlg.id->count(), 2);
    EXPECT_EQ(dlg.id->itemText(0), u"1001|张三"_s);
    EXPECT_EQ(dlg.id->itemText(1), u"ADMIN|系统管理员"_s);
    EXPECT_EQ(dlg.chosenId(), u"1001"_s);
    EXPECT_EQ(dlg.chosenName(), u"张三"_s);
    EXPECT_EQ(dlg.pwd->text(), u"1"_s); // the initial password is typed in already
}

TEST_F(LoginDialogDbTest, TheOperatorListDropsDownRightUnderItsField) {
    TFrm_login dlg;
    ASSERT_TRUE(dlg.FormShow());
    dlg.show();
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
    ui.expectBox(u"错误"_s, u"用户名或密码错误，请重新输入！"_s).expectBox(u"错误"_s, u"用户名或密码错误，请重新输入！"_s);
    confirm(dlg, u"1001|张三"_s, u"wrong"_s);
    confirm(dlg, u"1001|张三"_s, u"wrong"_s);
    EXPECT_EQ(dlg.failureCount(), 2);
    confirm(dlg, u"1001|张三"_s, u"right"_s);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dm().LoginOK);
    EXPECT_EQ(dm().LoginUserID, u"1001"_s);
    EXPECT_EQ(dm().LoginUserName, u"张三"_s);
    EXPECT_EQ(SysIni().logname(), u"1001|张三"_s);
    EXPECT_EQ(countRows(u"z_sys_log"_s), 0); // nothing is written at login
}

TEST_F(LoginDialogDbTest, ThirdWrongPasswordEndsTheProgram) {
    TFrm_login dlg;
    ASSERT_TRUE(dlg.FormShow());
    ScriptedUi ui;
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
    confirm(dlg, u"  "_s, u"x"_s);
    confirm(dlg, u"1001|张三"_s, u"  "_s);
    conn().execScript(u"ALTER TABLE Z_sys_user RENAME TO Z_sys_user_gone"_s);
    confirm(dlg, u"1001|张三"_s, u"right"_s);
    EXPECT_EQ(dlg.failureCount(), 0);
    conn().execScript(u"ALTER TABLE Z_sys_user_gone RENAME TO Z_sys_user"_s);
}

TEST_F(LoginDialogDbTest, MasterPasswordOnlyForAdminAndLognameWithoutBar) {
    {
        ScriptedUi ui;
        TFrm_login dlg;
        ASSERT_TRUE(dlg.FormShow());
        confirm(dlg, u"ADMIN|系统管理员"_s, u"7395wqtk"_s);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dm().LoginUserID, u"ADMIN"_s);
    }

    // A last login text without "|" chooses no operator: the login finds no account.
    SysIni().setLogname(u"1001"_s);
    TFrm_login again;
    ASSERT_TRUE(again.FormShow());
    EXPECT_EQ(again.chosenId(), QString());
    ScriptedUi ui;
    ui.expectBox(u"错误"_s, u"用户名或密码错误，请重新输入！"_s);
    again.pwd->setText(u"right"_s);
    again.btnLoginClick();
}

TEST_F(LoginDialogDbTest, VersionMismatchEndsBeforeTheDialogShows) {
    exec(u"UPDATE SysSetInfo SET SoftVision = '1.9'"_s);
    TFrm_login dlg;
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"程序和数据库不匹配，请联系管理员更换程序！"_s);
    EXPECT_FALSE(dlg.FormShow());
}

TEST_F(LoginDialogDbTest, RefusedComputerClosesWithoutLoginState) {
    qputenv("DORVANE_COMPUTERNAME", "UNKNOWN-PC");
    setSwitch(2, 1);
    TFrm_login dlg;
    ASSERT_TRUE(dlg.FormShow());
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"此电脑未开通使用权限，请联系管理员!"_s);
    confirm(dlg, u"1001|张三"_s, u"right"_s);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dm().LoginOK);
    qunsetenv("DORVANE_COMPUTERNAME");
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
    ASSERT_EQ(dlg.grid->rowCount(), 1);
    dlg.gridCellClick(0);
    EXPECT_EQ(dlg.edtOperator->text(), u"张三"_s);
    EXPECT_FALSE(dlg.edtOldPwd->isReadOnly());

    ScriptedUi ui;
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
    EXPECT_FALSE(storedHash(u"1001"_s).contains(u"new1"_s));
}

TEST_F(ChangePasswordDbTest, AdminSetsAnotherOperatorsPasswordWithoutSeeingTheOld) {
    addOperator(u"1001"_s, u"张三"_s, 0, {}, u"forgotten"_s);
    loginAs(u"ADMIN"_s, u"系统管理员"_s);
    Tfrm_changepwd dlg;
    ASSERT_EQ(dlg.grid->rowCount(), 2);
    dlg.gridTitleClick(0);
    EXPECT_EQ(dlg.grid->horizontalHeaderItem(0)->text(), u"编号↑"_s);
    dlg.gridTitleClick(0);
    EXPECT_EQ(dlg.grid->horizontalHeaderItem(0)->text(), u"编号↓"_s);
    EXPECT_EQ(dlg.grid->item(0, 0)->text(), u"ADMIN"_s);
    dlg.gridCellClick(1);
    EXPECT_EQ(dlg.selectedUserId(), u"1001"_s);
    EXPECT_TRUE(dlg.edtOldPwd->isReadOnly());
    EXPECT_TRUE(dlg.edtOldPwd->text().isEmpty());
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"密码修改成功！"_s);
    fill(dlg, QString(), u"reset9"_s, u"reset9"_s);
    dlg.btnOKClick();
    EXPECT_TRUE(server::verifyPassword(storedHash(u"1001"_s), u"reset9"_s));
}

class NumberingDbTest : public AppDbTest {};

TEST_F(NumberingDbTest, IssuesNumbersFromTheSeriesCounter) {
    db::Connection::setFixedClock(QDateTime(QDate(2026, 3, 6), QTime(10, 0)));
    exec(u"UPDATE SetXuhaoNo SET Qianzui = 'SK', CurrNo = 41, MinNo = 1, MaxNo = 0 WHERE XuNo = 12"_s);
    QString code = u"77"_s;
    NewDanCode(XuhaoReceipt, code);
    EXPECT_EQ(code, u"SK20260306-0041"_s);
    NewDanCode(XuhaoReceipt, code);
    EXPECT_EQ(code, u"SK20260306-0042"_s);
    EXPECT_EQ(scalar(u"SELECT CurrNo FROM SetXuhaoNo WHERE XuNo = 12"_s).toInt(), 43);

    // Past MaxNo the running number starts again at MinNo; wider numbers are not cut.
    exec(u"UPDATE SetXuhaoNo SET CurrNo = 100, MinNo = 5, MaxNo = 99 WHERE XuNo = 12"_s);
    NewDanCode(XuhaoReceipt, code);
    EXPECT_EQ(code, u"SK20260306-0005"_s);
    exec(u"UPDATE SetXuhaoNo SET CurrNo = 123456, MaxNo = 0 WHERE XuNo = 12"_s);
    NewDanCode(XuhaoReceipt, code);
    EXPECT_EQ(code, u"SK20260306-123456"_s);

    // A series without a row gives no number: the caller's text (the record id) stays.
    code = u"314"_s;
    NewDanCode(999, code);
    EXPECT_EQ(code, u"314"_s);
}

TEST_F(NumberingDbTest, RunningNumberOfADocumentNumber) {
    EXPECT_EQ(RunningNumberOf(u"SK20260306-0041"_s), 41);
    EXPECT_EQ(RunningNumberOf(u"2026030600000012"_s), 12);
    EXPECT_THROW(RunningNumberOf(u"A-1-2"_s), db::Error);
    EXPECT_THROW(RunningNumberOf(u"ABCDEFGHIJ"_s), db::Error);
}

TEST_F(NumberingDbTest, TwoWorkstationsNeverReceiveTheSameNumber) {
    if (!isPostgres())
        GTEST_SKIP() << "one in-memory SQLite database cannot be shared between connections";
    const db::ConnectionSettings settings = conn().settings();
    std::vector<QString> numbers[2];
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
        ASSERT_EQ(dlg.grid->rowCount(), series);
        EXPECT_EQ(dlg.grid->item(0, 0)->text(), u"1"_s);
        EXPECT_EQ(dlg.grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = '序号设置'"_s).toInt(), 2);
}

// The start-up sequence, end to end on a database in the data folder.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(SysIni::defaultPath()); }
    void TearDown() override { QFile::remove(SysIni::defaultPath()); }
};

TEST_F(StartupTest, UnreachableDatabaseShowsTwoBoxesAndEnds) {
    platform::IniFile ini(SysIni::defaultPath());
    ini.setValue(u"Database"_s, u"Driver"_s, u"postgresql"_s);
    ini.setValue(u"Database"_s, u"Host"_s, u"127.0.0.1"_s);
    ini.setValue(u"Database"_s, u"Port"_s, u"1"_s);
    ScriptedUi ui;
    ui.expectBox(u"提示"_s, u"连接数据库不成功,请检查sys.ini配置文件!是否安装SQL server2000数据库?"_s)
        .expectBox(u"连接"_s, u"连接服务器失败!"_s);
    EXPECT_NE(runProgram(*qApp), 0);
}

TEST_F(StartupTest, NewInstallationLogsInWithOneClickOrEndsOnCancel) {
    const QString file = QDir(QDir::tempPath()).filePath(u"dorvane-startup-%1.db"_s.arg(QCoreApplication::applicationPid()));
    QFile::remove(file);
    platform::IniFile(SysIni::defaultPath()).setValue(u"Database"_s, u"File"_s, file);
    setMessageLoop([](QApplication&, TFrmMain& window) {
        EXPECT_EQ(window.ke->text(), u"操作员：ADMIN 系统管理员"_s);
        return 0;
    });
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrm_login"_s, [](QDialog& d) {
            auto& login = static_cast<TFrm_login&>(d);
            EXPECT_EQ(login.id->count(), 1);
            login.id->setEditText(login.id->itemText(0));
            login.btnLoginClick(); // the pre-typed initial password
            return login.result();
        });
        EXPECT_EQ(runProgram(*qApp), 0);
    }
    EXPECT_EQ(SysIni().logname(), u"ADMIN|系统管理员"_s);
    {
        ScriptedUi ui;
        ui.expectDialog(u"TFrm_login"_s, [](QDialog& d) { d.reject(); return int(QDialog::Rejected); });
        EXPECT_EQ(runProgram(*qApp), 0);
    }
    setMessageLoop({});
    QFile::remove(file);
    QFile::remove(file + u"-wal"_s);
    QFile::remove(file + u"-shm"_s);
}

} // namespace
