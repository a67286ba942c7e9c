#include "core/base/ActionRight.h"
#include "core/base/LoginState.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Scrambler.h"
#include "core/base/SysIni.h"
#include "core/base/Ucommon.h"
#include "core/server/CoreServer.h"
#include "core/server/PasswordHash.h"
#include "db/Error.h"
#include "db/Query.h"
#include "support/ComputerNameForTests.h"
#include "support/AppTest.h"

#include <QFile>
#include <memory>

using namespace Qt::StringLiterals;
using namespace core;
using testsupport::ScriptedUi;

namespace {

class LoginStateDbTest : public AppDbTest {};

// A switch is read when it is used: each number its own row, a missing one 0, and a change in
// the settings holds at once on a workstation logged in before it.
TEST_F(LoginStateDbTest, SwitchesAreReadWhenUsed) {
    setSwitch(3, 33);
    setSwitch(5, 55);
    loginAs(u"ADMIN"_s);
    EXPECT_EQ(GetSysbaseValue(3), 33);
    EXPECT_EQ(GetSysbaseValue(5), 55);
    otherWorkstation().exec(u"UPDATE Sysbase SET ValueInt = 9 WHERE SysID = 3"_s);
    exec(u"DELETE FROM Sysbase WHERE SysID = 5"_s);
    setSwitch(103, 103);
    EXPECT_EQ(GetSysbaseValue(3), 9);
    EXPECT_EQ(GetSysbaseValue(5), 0);
    EXPECT_EQ(GetSysbaseValue(103), 103);
    EXPECT_EQ(GetSysbaseValue(500), 0);
}

// A right revoked while the operator is logged in is refused at the action's next run, and one
// granted is allowed; the buttons' display flags follow at the next login.
TEST_F(LoginStateDbTest, ARightChangedAfterLoginHoldsAtTheNextAction) {
    addOperator(u"1001"_s, u"张三"_s, 0, {200102});
    loginAs(u"1001"_s, u"张三"_s);
    const ActionRight del{200102, u"没有删除权限！"};
    const ActionRight print{200103, u"没有打印权限！"};
    ScriptedUi ui;
    ui.expectBox(u"系统提示"_s, u"没有删除权限！"_s);
    EXPECT_TRUE(MayRun(del));
    otherWorkstation().exec(u"DELETE FROM UserPower WHERE UserID = '1001' AND PowerID = 200102"_s);
    otherWorkstation().exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('1001', 200103)"_s);
    EXPECT_FALSE(MayRun(del));
    EXPECT_TRUE(MayRun(print));
    EXPECT_FALSE(HasRight(200102));
    EXPECT_TRUE(dm().RightFlags[QxZulinDel]);
    loginAs(u"1001"_s, u"张三"_s);
    EXPECT_FALSE(dm().RightFlags[QxZulinDel]);
    EXPECT_TRUE(dm().RightFlags[QxZulinPrint]);
}

// An operator whose account is deleted at another desk holds no right at his next action, though
// his rights' rows are left behind.
TEST_F(LoginStateDbTest, ADeletedAccountHoldsNoRight) {
    addOperator(u"1001"_s, u"张三"_s, 0, {200102});
    loginAs(u"1001"_s, u"张三"_s);
    EXPECT_TRUE(HasRight(200102));
    otherWorkstation().exec(u"DELETE FROM Z_sys_user WHERE C_userid = '1001'"_s);
    EXPECT_FALSE(HasRight(200102));
}

// A password changed at another desk ends what the session logged in with the old one may do; his
// own change at his desk keeps his session.
TEST_F(LoginStateDbTest, APasswordChangedElsewhereEndsTheSessionsRights) {
    addOperator(u"1001"_s, u"张三"_s, 0, {200102});
    loginAs(u"1001"_s, u"张三"_s);
    EXPECT_TRUE(HasRight(200102));
    const QString own = core::server::hashPassword(u"own"_s);
    dm().conn().setLogin({u"1001"_s, own});
    otherWorkstation().exec(u"UPDATE Z_sys_user SET pwd = ? WHERE C_userid = '1001'"_s, {own});
    EXPECT_TRUE(HasRight(200102));
    otherWorkstation().exec(u"UPDATE Z_sys_user SET pwd = ? WHERE C_userid = '1001'"_s,
                            {core::server::hashPassword(u"changed"_s)});
    EXPECT_FALSE(HasRight(200102));
}

TEST_F(LoginStateDbTest, RightsMatchWholeIdsAndAdminHoldsAll) {
    addOperator(u"1001"_s, u"张三"_s, 0, {200102, 104020});
    loginAs(u"1001"_s, u"张三"_s);
    EXPECT_TRUE(HasRight(200102));
    EXPECT_TRUE(HasRight(0));
    EXPECT_FALSE(HasRight(2001));
    EXPECT_FALSE(HasRight(20010));
    EXPECT_FALSE(HasRight(200103));
    EXPECT_TRUE(dm().RightFlags[QxZulinDel]);
    EXPECT_TRUE(dm().RightFlags[QxExport]);
    EXPECT_FALSE(dm().RightFlags[QxZulinPrint]);
    {
        ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, u"你没有权限查看数据！"_s);
        EXPECT_FALSE(CheckRightFlag(QxTishiCustomBrth));
    }
    EXPECT_TRUE(CheckRightFlag(QxZulinDel));

    addOperator(u"admin"_s, u"管理"_s);
    loginAs(u"admin"_s);
    for (int id : {200102, 999999, 601000})
        EXPECT_TRUE(HasRight(id));
    for (int f = 0; f < RightFlagCount; ++f)
        EXPECT_EQ(dm().RightFlags[f], f != QxOwnOnly) << f;
}

TEST_F(LoginStateDbTest, StaffRecordAndStoreFilter) {
    exec(u"INSERT INTO Department (DepartID, DepartCode, DepartName, DepartFlag) VALUES (5, 'S5', '东门店', 0), (6, 'S6', '西门店', 1)"_s);
    addOperator(u"1001"_s, u"张三"_s, 5);
    exec(u"UPDATE DepartPeson SET UserClass = 6 WHERE C_code = '1001'"_s);
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('1001', 5, 0), ('1001', 6, 0), ('1001', 7, 1)"_s);
    loginAs(u"1001"_s);
    EXPECT_EQ(dm().LoginDepartID, 5);
    EXPECT_EQ(dm().LoginDepartName, u"东门店"_s);
    EXPECT_EQ(dm().LoginDepartFlag, 0);
    EXPECT_EQ(dm().LoginUserClass, 6);
    EXPECT_TRUE(dm().DepartFilter == u"DepartID IN (5,6)"_s || dm().DepartFilter == u"DepartID IN (6,5)"_s);

    // No staff record: -1, empty, -1, 0; no jurisdiction rows: every store.
    addOperator(u"1002"_s, u"李四"_s);
    exec(u"DELETE FROM DepartPeson WHERE C_code = '1002'"_s);
    loginAs(u"1002"_s);
    EXPECT_EQ(dm().LoginDepartID, -1);
    EXPECT_EQ(dm().LoginDepartName, QString());
    EXPECT_EQ(dm().LoginDepartFlag, -1);
    EXPECT_EQ(dm().LoginUserClass, 0);
    EXPECT_EQ(dm().DepartFilter, u"DepartID <> 0"_s);

    // Only the account stored as exactly "admin" opens every store regardless of its rows.
    addOperator(u"admin"_s, u"管理"_s);
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('admin', 5, 0), ('ADMIN', 6, 0)"_s);
    loginAs(u"admin"_s);
    EXPECT_EQ(dm().DepartFilter, u"DepartID <> 0"_s);
    loginAs(u"ADMIN"_s);
    EXPECT_EQ(dm().DepartFilter, u"DepartID IN (6)"_s);
}

TEST_F(LoginStateDbTest, AnIdInOtherLettersLoadsTheStoredAccountsState) {
    exec(u"INSERT INTO Department (DepartID, DepartCode, DepartName, DepartFlag) VALUES (5, 'S5', '东门店', 0), (6, 'S6', '西门店', 1)"_s);
    addOperator(u"Zhang"_s, u"张三"_s, 5, {200102}, u"pw-zhang"_s);
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('Zhang', 5, 0), ('ADMIN', 6, 0)"_s);

    LoginAccount account;
    EXPECT_EQ(CheckLoginPassword(dm(), SysIni(), u"zhang"_s, u"pw-zhang"_s, &account), PasswordCheck::Accepted);
    EXPECT_EQ(account.userId, u"Zhang"_s);
    EXPECT_EQ(StoredOperatorId(dm(), u" ZHANG "_s), u"Zhang"_s);
    EXPECT_EQ(StoredOperatorId(dm(), u"nobody"_s), u"nobody"_s);

    loginAs(u"zhang"_s, u"张三"_s);
    EXPECT_EQ(dm().LoginUserID, u"Zhang"_s);
    EXPECT_TRUE(HasRight(200102));
    EXPECT_TRUE(dm().RightFlags[QxZulinDel]);
    EXPECT_FALSE(HasRight(200103));
    EXPECT_EQ(dm().LoginDepartID, 5);
    EXPECT_EQ(dm().LoginDepartName, u"东门店"_s);
    EXPECT_EQ(dm().DepartFilter, u"DepartID IN (5)"_s);

    // "admin" remembered for the account ADMIN: ADMIN's stores, not every store.
    loginAs(u"admin"_s);
    EXPECT_EQ(dm().LoginUserID, u"ADMIN"_s);
    EXPECT_EQ(dm().DepartFilter, u"DepartID IN (6)"_s);
    EXPECT_FALSE(dm().RightFlags[QxOwnOnly]);
}

TEST_F(LoginStateDbTest, TheMasterPasswordLivesInTheSharedDatabase) {
    // The value older documents published opens nothing, nor does any other: a new database has
    // no master password until the administrator sets one.
    const QString defaultMaster = u"7395wqtk"_s;
    EXPECT_TRUE(server::masterPasswordHash(conn()).isEmpty());
    for (const QString& typed : {defaultMaster, u""_s})
        EXPECT_EQ(CheckLoginPassword(dm(), SysIni(), u"ADMIN"_s, typed), PasswordCheck::Rejected) << typed.toStdString();
    // No workstation's SYS.INI can bring its own master password.
    EXPECT_TRUE(SysIni::defaultValue(u"Security"_s, u"MasterPasswordHash"_s).isEmpty());
    SysIni().setValue(u"Security"_s, u"MasterPasswordHash"_s, server::hashPassword(u"forged"_s));
    EXPECT_EQ(CheckLoginPassword(dm(), SysIni(), u"ADMIN"_s, u"forged"_s), PasswordCheck::Rejected);

    server::setMasterPassword(conn(), u"n3w-master-passphrase"_s);
    const QString stored = scalar(u"SELECT MasterPwdHash FROM SysSetInfo WHERE Infocode = 1"_s).toString();
    EXPECT_TRUE(stored.startsWith(u"$argon2id$"_s));
    EXPECT_FALSE(stored.contains(u"n3w-master"_s));
    EXPECT_EQ(CheckLoginPassword(dm(), SysIni(), u"admin"_s, u"n3w-master-passphrase"_s), PasswordCheck::Accepted);
    EXPECT_EQ(CheckLoginPassword(dm(), SysIni(), u"ADMIN"_s, defaultMaster), PasswordCheck::Rejected);
    addOperator(u"1001"_s, u"张三"_s);
    EXPECT_EQ(CheckLoginPassword(dm(), SysIni(), u"1001"_s, u"n3w-master-passphrase"_s), PasswordCheck::Rejected);
}

// ADMIN's own password is checked first: a login with it never reads (nor verifies) the master
// password's hash, which costs a second Argon2id check; a wrong password and the master password
// still read it.
TEST_F(LoginStateDbTest, AdminsOwnPasswordIsCheckedBeforeTheMasterPassword) {
    exec(u"UPDATE Z_sys_user SET pwd = ? WHERE C_userid = 'ADMIN'"_s, {server::hashPassword(u"own-admin-pw"_s)});
    server::setMasterPassword(conn(), u"installers-master"_s);
    const auto readsMaster = [&](const QString& password, PasswordCheck expected) {
        bool read = false;
        db::Query::setObserver([&read](const db::Connection&, const QString& sql, const QVariantList&) {
            read = read || sql.contains(u"MasterPwdHash"_s);
        });
        EXPECT_EQ(CheckLoginPassword(dm(), SysIni(), u"ADMIN"_s, password), expected) << password.toStdString();
        db::Query::setObserver({});
        return read;
    };
    EXPECT_FALSE(readsMaster(u"own-admin-pw"_s, PasswordCheck::Accepted));
    EXPECT_TRUE(readsMaster(u"installers-master"_s, PasswordCheck::Accepted));
    EXPECT_TRUE(readsMaster(u"wrong"_s, PasswordCheck::Rejected));
}

TEST_F(LoginStateDbTest, TheCheckTellsALoginWithTheInitialPassword) {
    addOperator(u"1001"_s, u"张三"_s, 0, {}, u"1"_s);
    addOperator(u"1002"_s, u"李四"_s, 0, {}, u"own-pw"_s);
    const auto check = [&](const QString& id, const QString& password) {
        LoginAccount account;
        EXPECT_EQ(CheckLoginPassword(dm(), SysIni(), id, password, &account), PasswordCheck::Accepted) << id.toStdString();
        return account.initialPassword;
    };
    EXPECT_TRUE(check(u"1001"_s, u"1"_s));
    EXPECT_FALSE(check(u"1002"_s, u"own-pw"_s));
    EXPECT_TRUE(check(u"ADMIN"_s, u" 1 "_s));         // the new database's ADMIN
    server::setMasterPassword(conn(), u"installers-master"_s);
    EXPECT_FALSE(check(u"ADMIN"_s, u"installers-master"_s)); // the master password is not the initial one

    // The initial password is the one SYS.INI sets.
    SysIni().setValue(u"Security"_s, u"DefaultPassword"_s, u"own-pw"_s);
    EXPECT_FALSE(check(u"1001"_s, u"1"_s));
    EXPECT_TRUE(check(u"1002"_s, u"own-pw"_s));
}

// The permitted-computer check takes this computer's name from the system: a name put into the
// environment before starting the program opens nothing.
TEST_F(LoginStateDbTest, TheEnvironmentCannotNameAnotherComputer) {
    addOperator(u"1001"_s, u"张三"_s);
    setSwitch(2, 1);
    exec(u"INSERT INTO UserSysOk (Zhongduan, IP, UserList, Notes) VALUES ('DESK-07', '', '', '')"_s);
    qputenv("DORVANE_COMPUTERNAME", "DESK-07");
    EXPECT_NE(GetPcName(), u"DESK-07"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"提示"_s, u"此电脑未开通使用权限，请联系管理员!"_s);
        EXPECT_FALSE(LoadLoginState(dm(), u"1001"_s, QString()));
    }
    qunsetenv("DORVANE_COMPUTERNAME");
}

TEST_F(LoginStateDbTest, PermittedComputers) {
    const testsupport::ComputerNameForTests desk(u"DESK-07"_s);
    addOperator(u"1001"_s, u"张三"_s);
    addOperator(u"1002"_s, u"李四"_s);
    struct Case {
        int switch2;
        const char* zhongduan;  // nullptr: this computer not listed
        const char* userList;
        const char* op;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {0, nullptr, "", "1001", true, nullptr},
        {1, nullptr, "", "1001", false, "此电脑未开通使用权限，请联系管理员!"},
        {1, "desk-07 ", "  ", "1001", true, nullptr},
        {1, "DESK-07", "1001", "1001", true, nullptr},
        {1, "DESK-07", "1001", "1002", false, "本操作员无权限在此电脑上登录，请联系管理员!"},
        {1, nullptr, "", "ADMIN", true, nullptr}, // ADMIN never goes through the check
    };
    for (const auto& c : cases) {
        exec(u"DELETE FROM UserSysOk"_s);
        setSwitch(2, c.switch2);
        if (c.zhongduan)
            exec(u"INSERT INTO UserSysOk (Zhongduan, IP, UserList, Notes) VALUES (?, '', ?, '')"_s,
                 {QString::fromUtf8(c.zhongduan), QString::fromUtf8(c.userList)});
        ScriptedUi ui;
        if (c.message)
            ui.expectBox(u"提示"_s, QString::fromUtf8(c.message));
        EXPECT_EQ(LoadLoginState(dm(), QString::fromUtf8(c.op), QString()), c.ok) << c.op;
        EXPECT_EQ(dm().LoginOK, c.ok);
    }
}

TEST_F(LoginStateDbTest, PasswordsAreVerifiedAgainstHashes) {
    addOperator(u"1001"_s, u"张三"_s, 0, {}, u"s3cret"_s);
    const SysIni ini;
    EXPECT_EQ(CheckLoginPassword(dm(), ini, u"1001"_s, u" s3cret "_s), PasswordCheck::Accepted);
    EXPECT_EQ(CheckLoginPassword(dm(), ini, u"1001"_s, u"S3CRET"_s), PasswordCheck::Rejected);
    EXPECT_EQ(CheckLoginPassword(dm(), ini, u"1001' OR '1'='1"_s, u"x"_s), PasswordCheck::Rejected);
    EXPECT_EQ(CheckLoginPassword(dm(), ini, QString(), u"1"_s), PasswordCheck::Rejected);
    // The stored password is a hash, never the password itself.
    const QString stored = scalar(u"SELECT pwd FROM Z_sys_user WHERE C_userid = '1001'"_s).toString();
    EXPECT_TRUE(stored.startsWith(u"$argon2id$"_s));
    // ADMIN, in any letter case, also accepts the master password; no other operator does.
    server::setMasterPassword(conn(), u"installers-master"_s);
    EXPECT_EQ(CheckLoginPassword(dm(), ini, u"ADMIN"_s, u"1"_s), PasswordCheck::Accepted);
    EXPECT_EQ(CheckLoginPassword(dm(), ini, u"admin"_s, u"installers-master"_s), PasswordCheck::Accepted);
    EXPECT_EQ(CheckLoginPassword(dm(), ini, u"1001"_s, u"installers-master"_s), PasswordCheck::Rejected);
}

TEST_F(LoginStateDbTest, OperationLogRowsAreTrimmedAndStampedByTheServer) {
    db::Connection::setFixedClock(QDateTime(QDate(2026, 3, 6), QTime(9, 30)));
    write_sys_log(u" 1001 "_s, u" 租赁单 "_s, u" 进入租赁单 "_s);
    db::Query q(conn(), u"SELECT c_userid, c_menu, c_remarks, c_yylb, dt_date FROM z_sys_log"_s);
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), u"1001"_s);
    EXPECT_EQ(q.text(1), u"租赁单"_s);
    EXPECT_EQ(q.text(2), u"进入租赁单"_s);
    EXPECT_FALSE(q.isNull(3));
    EXPECT_EQ(q.text(3), QString());
    EXPECT_EQ(q.dateTime(4), QDateTime(QDate(2026, 3, 6), QTime(9, 30)));
}

TEST_F(LoginStateDbTest, FailuresGoToTheDailyErrorFile) {
    QFile::remove(ErrorLogPath());
    conn().execScript(u"DROP TABLE z_sys_log"_s);
    {
        ScriptedUi ui;
        ui.expectBox(u"错误"_s, u"数据库操作错误"_s);
        write_sys_log(u"1001"_s, u"车辆档案"_s, u"进入车辆档案"_s); // returns normally
    }
    // A quiet follow-up that violates a constraint shows nothing and reports failure.
    exec(u"INSERT INTO Department (DepartID, DepartCode, DepartName, DepartFlag) VALUES (1, 'A', 'A', 0)"_s);
    EXPECT_FALSE(ExecSQLQuiet(u"INSERT INTO Department (DepartID, DepartCode, DepartName, DepartFlag) VALUES (?, 'B', 'B', 0)"_s, {1}));
    EXPECT_TRUE(ExecSQLQuiet(u"UPDATE Department SET DepartName = ? WHERE DepartID = ?"_s, {u"总店"_s, 1}));

    QFile f(ErrorLogPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList blocks = text.split(u"****** 错误发生 : "_s, Qt::SkipEmptyParts);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_TRUE(blocks[0].contains(u"出错模块  :  Ucommon\r\n出错过程  :  write_sys_log\r\n备注      :  车辆档案模块中写系统操作日志错误！\r\n\r\n\r\n"_s));
    EXPECT_TRUE(blocks[1].contains(u"出错过程  :  ExecSQLQuiet"_s));
    EXPECT_TRUE(text.startsWith(u"****** 错误发生 : "_s));
}

// A quiet statement or a log row that fails inside a caller's transaction takes none of the
// caller's work with it (on PostgreSQL a failed statement would abort the whole transaction), and
// shows nothing while the transaction is open.
TEST_F(LoginStateDbTest, QuietFailuresInsideATransactionLeaveTheCallersWork) {
    QFile::remove(ErrorLogPath());
    refuseWrites(u"z_sys_log"_s, u"nolog"_s);
    const QString insert = u"INSERT INTO Department (DepartID, DepartCode, DepartName, DepartFlag) VALUES (?, ?, ?, 0)"_s;
    {
        ScriptedUi ui; // no box expected
        db::Transaction t(conn());
        EXPECT_TRUE(ExecSQLQuiet(insert, {901, u"A"_s, u"A"_s}));
        EXPECT_FALSE(ExecSQLQuiet(insert, {901, u"B"_s, u"B"_s}));
        write_sys_log(u"1001"_s, u"车辆档案"_s, u"进入车辆档案"_s);
        EXPECT_TRUE(ExecSQLQuiet(insert, {902, u"C"_s, u"C"_s}));
        t.commit();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM Department WHERE DepartID IN (901, 902)"_s).toInt(), 2);
    QFile f(ErrorLogPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList blocks = QString::fromUtf8(f.readAll()).split(u"****** 错误发生 : "_s, Qt::SkipEmptyParts);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_TRUE(blocks[0].contains(u"出错过程  :  ExecSQLQuiet"_s));
    EXPECT_TRUE(blocks[1].contains(u"出错过程  :  write_sys_log"_s));
}

// The error file names the kind of each database failure.
TEST(ErrorFile, NamesTheKindOfTheError) {
    const std::pair<std::unique_ptr<db::Error>, const char*> cases[] = {
        {std::make_unique<db::Error>(u"op"_s, u"m"_s), "db::Error"},
        {std::make_unique<db::Refused>(u"op"_s, u"m"_s), "db::Refused"},
        {std::make_unique<db::LockTimeout>(u"op"_s), "db::LockTimeout"},
        {std::make_unique<db::Busy>(u"op"_s), "db::Busy"},
        {std::make_unique<db::ConnectionLost>(u"op"_s, u"m"_s), "db::ConnectionLost"},
        {std::make_unique<db::ChangedElsewhere>(u"op"_s), "db::ChangedElsewhere"},
        {std::make_unique<db::RowGone>(u"op"_s), "db::RowGone"},
    };
    for (const auto& [error, kind] : cases) {
        QFile::remove(ErrorLogPath());
        WriteErrorFile(*error, u"Unit"_s, u"Proc"_s, QString());
        QFile f(ErrorLogPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(u"错误类型  :  "_s + QString::fromLatin1(kind) + u"\r\n"_s)) << kind;
    }
    QFile::remove(ErrorLogPath());
}

// Nothing is ever dated with the workstation's clock: an unreadable server clock stops the caller.
TEST_F(LoginStateDbTest, AnUnreadableServerTimeStopsTheCaller) {
    QFile::remove(ErrorLogPath());
    conn().close();
    ScriptedUi ui;
    try {
        GetServerDateTime();
        ADD_FAILURE() << "a time came back without the server";
    } catch (const db::Refused& e) {
        EXPECT_EQ(e.message(), u"获取系统时间错误！"_s);
    }
    QFile f(ErrorLogPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(u"备注      :  获取系统时间错误！"_s));
    conn().open();
}

TEST(GpsAddress, BuiltFromTheSettingsRow) {
    EXPECT_EQ(BuildGpsUrl(u" http://track.local/x "_s, 0, u"u"_s, u"p"_s, u"http://svc"_s), u"http://track.local/x"_s);
    EXPECT_EQ(BuildGpsUrl(QString(), 1, u"u"_s, u"p"_s, u"http://svc"_s), QString());
    EXPECT_EQ(BuildGpsUrl(QString(), 0, QString(), u"p"_s, u"http://svc"_s), QString());
    const QString url = BuildGpsUrl(QString(), 0, u"fleet"_s, ScrambleText(u"a&b"_s, 0), u"http://svc"_s);
    EXPECT_EQ(url, u"http://svc/gps?userName=fleet&password=a%26b"_s);
}

} // namespace
