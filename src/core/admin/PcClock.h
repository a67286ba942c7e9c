#pragma once

#include <QDateTime>
#include <functional>

namespace core {

// Sets this computer's clock from the database server: the server's local time is taken as a
// time of this workstation's time zone and set as that UTC moment. Where the platform does not
// allow a program to set the clock, nothing happens and nothing is shown.
using ClockSetter = std::function<bool(const QDateTime& utc)>;
void SyncPcClock();
void SyncPcClock(const ClockSetter& setter);

} // namespace core
