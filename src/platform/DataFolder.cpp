#include "platform/DataFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

QString dataFolder() {
    QString dir = qEnvironmentVariable("DORVANE_HOME");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.dorvane");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

QString dataFile(const QString& name) {
    return QDir(dataFolder()).filePath(name);
}

} // namespace platform
