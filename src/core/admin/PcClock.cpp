#include "core/admin/PcClock.h"

#include "core/base/OperationLog.h"
#include "core/base/UntDM_data.h"
#include "platform/SystemClock.h"

namespace core {

void SyncPcClock() {
    SyncPcClock([](const QDateTime& utc) { return platform::setSystemClock(utc); });
}

void SyncPcClock(const ClockSetter& setter) {
    QDateTime serverLocal;
    try {
        serverLocal = DM_data->conn().serverNow();
    } catch (const db::Error& e) {
        WriteErrorLog(e, QStringLiteral("UntMain"), QStringLiteral("SyncPcClock"), QStringLiteral("同步时间"));
        return;
    }
    setter(platform::localToUtc(serverLocal)); // a refusal by the system is not reported
}

} // namespace core
