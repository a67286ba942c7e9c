#pragma once

#include <QDateTime>
#include <functional>

namespace core {

// Sets this computer's clock from the database server: the server's local time is taken as a
// time of this workstation's time zone and set as that UTC moment. The operator is told whether
// the clock was set (the platform may not allow a program to set it) and the server's time.
using ClockSetter = std::function<bool(const QDateTime& utc)>;
void SyncPcClock();
void SyncPcClock(const ClockSetter& setter);

} // namespace core
