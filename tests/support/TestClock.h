#pragma once

// The one place tests take "today" and "now" from. A test that builds data from today reads the
// program's own clocks here (db::localNow, the server's Connection::serverNow), and a test whose
// outcome would change with the hour or the date fixes both clocks at a quiet moment first.

#include "db/Clock.h"
#include "db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <optional>

namespace testsupport {

// Midday in the middle of a month and of a week, days away from a month's or a year's end: no
// period, preset or overdue rule the program applies turns over near it.
inline QDateTime quietMoment() {
    return QDateTime(QDate(2026, 12, 16), QTime(12, 0));
}

// Today and now as the workstation sees them (fixed or real).
inline QDate today() {
    return db::localToday();
}
inline QDateTime now() {
    return db::localNow();
}
// Today at the given time of day.
inline QDateTime todayAt(QTime time) {
    return QDateTime(today(), time);
}

// Fixes the workstation's and the server's clock at `moment` for its lifetime, then gives back
// what they were.
class FixedClocks {
public:
    explicit FixedClocks(const QDateTime& moment = quietMoment())
        : server_(db::Connection::fixedClock()) {
        db::setFixedLocalClock(moment);
        db::Connection::setFixedClock(moment);
    }
    ~FixedClocks() {
        db::setFixedLocalClock(std::nullopt);
        db::Connection::setFixedClock(server_);
    }
    FixedClocks(const FixedClocks&) = delete;
    FixedClocks& operator=(const FixedClocks&) = delete;

private:
    std::optional<QDateTime> server_;
};

} // namespace testsupport
