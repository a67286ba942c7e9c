#include "core/server/CoreServer.h"

#include "core/server/PasswordHash.h"
#include "db/Connection.h"
#include "db/ProcRegistry.h"

#include <QHash>
#include <QMutex>

namespace core::server {

namespace {
QString g_initialPassword = QStringLiteral("1");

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
}

void registerProcedures(db::ProcRegistry& registry) {
    Q_UNUSED(registry);
}

} // namespace core::server
