/*
 * Prepares the application fixture on top of DbTest's fresh database: SetUp empties the data
 * folder and publishes a data module through the global core::DM_data, and TearDown closes the
 * docked forms before that global is cleared. The helpers seed operators and switch rows through
 * DbTest's exec, and run a document query with the documents table renamed so the query hits the
 * database error.
 */
#include "support/AppTest.h"

#include "core/base/LoginState.h"
#include "core/server/PasswordHash.h"
#include "platform/DataFolder.h"

#include <QDir>

void AppDbTest::SetUp() {
    DbTest::SetUp();
    // Each test starts with an empty data folder (no SYS.INI, no error files).
    QDir folder(platform::dataFolder());
    for (const auto& f : folder.entryList(QDir::Files))
        folder.remove(f);
    dm_ = std::make_unique<core::TDM_data>(conn());
    core::DM_data = dm_.get();
}

void AppDbTest::TearDown() {
    // The forms still read the data module as they close.
    testsupport::closeDockedForms();
    // Cleared before dm_ is reset, so the global never points at a freed module.
    core::DM_data = nullptr;
    dm_.reset();
    DbTest::TearDown();
}

void AppDbTest::loginAs(const QString& userId, const QString& userName) {
    ASSERT_TRUE(core::LoadLoginState(*dm_, userId, userName));
}

void AppDbTest::addOperator(const QString& code, const QString& name, int departId, const std::vector<int>& rights,
                            const QString& password) {
    exec(QStringLiteral("INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES (?, ?, ?, 1, 0)"),
         {code, name, departId});
    exec(QStringLiteral("INSERT INTO Z_sys_user (C_userid, C_username, pwd, C_deptid) VALUES (?, ?, ?, 0)"),
         {code, name, core::server::hashPassword(password)});
    for (int r : rights)
        exec(QStringLiteral("INSERT INTO UserPower (UserID, PowerID) VALUES (?, ?)"), {code, r});
}

void AppDbTest::runFailingDocumentQuery(const std::function<void()>& query) {
    conn().execScript(QStringLiteral("ALTER TABLE CarRepInfo RENAME TO CarRepInfo_gone"));
    testsupport::ScriptedUi ui;
    ui.expectBox(QStringLiteral("错误"), QStringLiteral("数据库操作错误"));
    query();
    EXPECT_TRUE(ui.allConsumed());
}

void AppDbTest::setSwitch(int sysId, int value) {
    // exec returns the count of rows changed; zero means no row has this SysID yet, so one is
    // inserted with the name "switch".
    if (exec(QStringLiteral("UPDATE Sysbase SET ValueInt = ? WHERE SysID = ?"), {value, sysId}) == 0)
        exec(QStringLiteral("INSERT INTO Sysbase (SysID, Name, ValueInt) VALUES (?, ?, ?)"),
             {sysId, QStringLiteral("switch"), value});
}
