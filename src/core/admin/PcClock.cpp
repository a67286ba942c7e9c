#include "core/admin/PcClock.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "platform/SystemClock.h"

namespace core {

void SyncPcClock() {
    SyncPcClock([](const QDateTime& utc) { return platform::setSystemClock(utc); });
}

void SyncPcClock(const ClockSetter& setter) {
    // The server's moment, not its wall clock: a server keeping another time zone (UTC, say)
    // must not set the desks hours off.
    QDateTime serverUtc;
    try {
        serverUtc = DM_data->conn().serverUtcNow();
    } catch (const db::Error& e) {
        WriteErrorLog(e, QStringLiteral("UntMain"), QStringLiteral("SyncPcClock"), QStringLiteral("同步时间"));
        return;
    }
    // Told in this workstation's local time.
    const QString serverTime = serverUtc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (setter(serverUtc))
        ShowInfo(QStringLiteral("本机时间已按服务器时间设置为 %1。").arg(serverTime));
    else
        ShowInfo(QStringLiteral("本机时间未能设置：系统不允许本程序修改时间（需要管理员权限）。\n服务器时间为 %1。")
                     .arg(serverTime));
}

} // namespace core
