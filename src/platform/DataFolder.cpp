/*
 * Finds the program's data folder, creates it if needed, and names files inside it. It also
 * creates empty files that only their owner may read and write. Every path from dataFile goes
 * through dataFolder, so its folder already exists.
 */
#include "platform/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace platform {

QString dataFolder() {
    QString dir = qEnvironmentVariable("DORVANE_HOME");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.dorvane");
    // Creates the folder and any missing parents on every call, so callers can write into it at
    // once.
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

QString dataFile(const QString& name) {
    return QDir(dataFolder()).filePath(name);
}

bool createOwnerOnlyFile(const QString& path, QString& error) {
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile f(path);
    // A new file is created owner-only; one that exists loses the others' rights.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) && f.setPermissions(ownerOnly))
        return true;
    error = f.errorString();
    return false;
}

} // namespace platform
