#include "platform/ComputerName.h"

#include <QSysInfo>

namespace platform {

QString computerName() {
    const QString override = qEnvironmentVariable("DORVANE_COMPUTERNAME");
    if (!override.isEmpty())
        return override;
    const QString name = QSysInfo::machineHostName().trimmed();
    return name.isEmpty() ? QStringLiteral("Windows") : name.left(255);
}

} // namespace platform
