#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace platform {

// The UTC moment of a local time of the given time zone (the workstation's by default).
// A local time that does not exist (skipped by a daylight-saving change) moves forward as the
// zone's rules say.
QDateTime localToUtc(const QDateTime& local, const QTimeZone& zone = QTimeZone::systemTimeZone());

// Sets this computer's clock to a UTC moment where the platform allows it (a privileged
// process on Linux); returns false, changing nothing, where it does not.
bool setSystemClock(const QDateTime& utc);

} // namespace platform
