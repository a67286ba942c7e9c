#include "core/server/CoreServer.h"

#include "core/server/LogClearing.h"
#include "core/server/PasswordHash.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"

#include <QHash>
#include <QMutex>

namespace core::server {

namespace {
QString g_initialPassword = QStringLiteral("1");

// The hash of the master password that older versions gave every new database, which everyone
// who read their documents knows: an upgrade finds it and removes it (version 52).
const char kPublishedMasterPasswordHash[] =
    "$argon2id$v=19$m=65536,t=2,p=1$tM3+WcZ7eWmuCqmKu3qTxQ$njrFVoiZpB8+342cFzl/RSTR+z7kFYGgdD/CcU3TwEA";

// Hashing is slow on purpose; a process that creates many databases (the tests) hashes once.
QString cachedHash(const QString& password) {
    static QMutex mutex;
    static QHash<QString, QString> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.find(password);
    if (it == cache.end())
        it = cache.insert(password, hashPassword(password));
    return it.value();
}
} // namespace

void setInitialPassword(const QString& password) {
    g_initialPassword = password;
}

QString initialPassword() {
    return g_initialPassword;
}

void seedCore(db::Connection& conn) {
    const int admins = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Z_sys_user WHERE UPPER(C_userid) = 'ADMIN'")).toInt();
    if (admins == 0)
        conn.exec(QStringLiteral("INSERT INTO Z_sys_user (C_userid, C_username, pwd, C_deptid) VALUES (?, ?, ?, ?)"),
                  {QStringLiteral("ADMIN"), QStringLiteral("系统管理员"), cachedHash(g_initialPassword), 0});
    // No master password: none works until the administrator sets his own (修改密码).
}

namespace {

void upgradeToVersion2(db::Connection& conn) {
    if (!conn.columnTypes().value(QStringLiteral("masterpwdhash")).contains(QStringLiteral("syssetinfo")))
        conn.execScript(QStringLiteral("ALTER TABLE SysSetInfo ADD COLUMN MasterPwdHash TEXT"));
    // Version 1 seeded the lists without a largest number issued: deleting the top value of a
    // list and adding one gave the new value the deleted value's number.
    conn.execScript(QStringLiteral("UPDATE SBItem SET LastValueOrder = 0 WHERE LastValueOrder IS NULL"));
    conn.execScript(QStringLiteral(
        "UPDATE SBItem SET LastValueOrder = (SELECT MAX(v.ValueOrder) FROM SBItemValue v WHERE v.ItemID = SBItem.ItemID) "
        "WHERE (SELECT MAX(v.ValueOrder) FROM SBItemValue v WHERE v.ItemID = SBItem.ItemID) > LastValueOrder"));
}

// Version 8: the affiliation contract list's 批量审核 gets a right of its own (800704) apart from
// the owner payments query's 批量反对账 (800804), which served both. Operators who held 800804
// keep both actions; from now on each is granted alone.
void upgradeToVersion8(db::Connection& conn) {
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM PowerQX WHERE PowerId = 800704")).toInt() == 0)
        conn.exec(QStringLiteral("INSERT INTO PowerQX (PowerId, PowerName, ParentPowerID, Paths, PowerFlag) "
                                 "VALUES (800704, ?, 800700, ',800000,800700,800704,', 0)"),
                  {QStringLiteral("挂靠批量审核")});
    conn.exec(QStringLiteral("UPDATE PowerQX SET PowerName = ? WHERE PowerId = 800804"), {QStringLiteral("批量反对账")});
    conn.execScript(QStringLiteral(
        "INSERT INTO UserPower (UserID, PowerID) SELECT p.UserID, 800704 FROM UserPower p WHERE p.PowerID = 800804 "
        "AND NOT EXISTS (SELECT 1 FROM UserPower q WHERE q.UserID = p.UserID AND q.PowerID = 800704)"));
}

// Version 30: the rental records' import reads the store of each row (服务门店), so an order of
// another store is counted under that store, not under the importing operator's.
void upgradeToVersion30(db::Connection& conn) {
    const QString table = QStringLiteral("CarRepInfo");
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM ExcelInsertList WHERE TableName = ? AND LField = 'DepartID'"),
                    {table})
            .toInt()
        > 0)
        return;
    conn.exec(QStringLiteral("INSERT INTO ExcelInsertList (TableName, LCaption, LField, LExcel, msgflag, LType, LNote, PX, "
                             "ZDCodeFlag) SELECT ?, ?, 'DepartID', '', 0, 0, ?, COALESCE(MAX(PX), 0) + 1, 1 "
                             "FROM ExcelInsertList WHERE TableName = ?"),
              {table, QStringLiteral("服务门店"), QStringLiteral("门店名称；为空时取操作员的门店，再取车辆的门店"), table});
}

// Version 51: three rights are granted and read at login but guard no action; the editor showed
// them by number. Named as spare rights, so an operator granting them knows they open nothing.
void upgradeToVersion51(db::Connection& conn) {
    const std::pair<int, QString> names[] = {{104010, QStringLiteral("备用权限一")},
                                             {104030, QStringLiteral("备用权限二")},
                                             {200300, QStringLiteral("租赁备用权限")}};
    for (const auto& [id, name] : names)
        conn.exec(QStringLiteral("UPDATE PowerQX SET PowerName = ? WHERE PowerId = ?"), {name, id});
}

// Version 52: the master password everyone could read in the documents opens nothing; an
// administrator who set his own keeps it.
void upgradeToVersion52(db::Connection& conn) {
    conn.exec(QStringLiteral("UPDATE SysSetInfo SET MasterPwdHash = NULL WHERE MasterPwdHash = ?"),
              {QString::fromLatin1(kPublishedMasterPasswordHash)});
    createLogClearing(conn);
}

} // namespace

std::map<int, std::function<void(db::Connection&)>> upgradeSteps() {
    return {{2, &upgradeToVersion2},
            {8, &upgradeToVersion8},
            {30, &upgradeToVersion30},
            {51, &upgradeToVersion51},
            {52, &upgradeToVersion52}};
}

QString masterPasswordHash(db::Connection& conn) {
    return conn.scalar(QStringLiteral("SELECT MasterPwdHash FROM SysSetInfo ORDER BY Infocode LIMIT 1"))
        .toString()
        .trimmed();
}

void setMasterPassword(db::Connection& conn, const QString& password) {
    if (password.isEmpty())
        throw db::Error(QStringLiteral("setMasterPassword"), QStringLiteral("empty password"));
    if (conn.exec(QStringLiteral("UPDATE SysSetInfo SET MasterPwdHash = ? "
                                 "WHERE Infocode = (SELECT MIN(Infocode) FROM SysSetInfo)"),
                  {hashPassword(password)}) != 1)
        throw db::Error(QStringLiteral("setMasterPassword"), QStringLiteral("no settings row"));
}

void registerProcedures(db::ProcRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace core::server
