/*
 * Converts a local time of a chosen zone to UTC, and sets the system clock from a UTC moment on
 * Unix-like systems.
 */
#include "platform/SystemClock.h"

#include <ctime>

namespace platform {

QDateTime localToUtc(const QDateTime& local, const QTimeZone& zone) {
    // Only the date and time of local are used. Its own zone or offset is ignored.
    QDateTime inZone(local.date(), local.time(), zone);
    return inZone.toUTC();
}

bool setSystemClock(const QDateTime& utc) {
#if defined(Q_OS_LINUX) || defined(Q_OS_UNIX)
    if (!utc.isValid())
        return false;
    const qint64 ms = utc.toMSecsSinceEpoch();
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ms / 1000);
    // Milliseconds are split into seconds and nanoseconds: 1234 ms gives 1 s and 234,000,000 ns.
    // clock_settime fails without the needed privilege.
    ts.tv_nsec = static_cast<long>((ms % 1000) * 1000000);
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
#else
    Q_UNUSED(utc);
    return false;
#endif
}

} // namespace platform
