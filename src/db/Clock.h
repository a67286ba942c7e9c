#pragma once

#include <QDate>
#include <QDateTime>
#include <optional>

namespace db {

// The workstation's own clock: the presets of date filters, the dates a new record starts with
// where the workstation's date is meant, file names and log stamps. The server's clock is
// Connection::serverNow(). Both read the real time unless a test fixes them.
QDateTime localNow();
QDate localToday();
// Fixes the workstation's clock at `now` (a test's moment); nullopt gives back the real one.
void setFixedLocalClock(std::optional<QDateTime> now);

} // namespace db
