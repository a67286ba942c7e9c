/*
 * Keeps an optional fixed moment that localNow and localToday return instead of the real local
 * time.
 */
#include "db/Clock.h"

namespace db {

namespace {
std::optional<QDateTime> g_fixedLocalClock;
}

QDateTime localNow() {
    return g_fixedLocalClock ? *g_fixedLocalClock : QDateTime::currentDateTime();
}

QDate localToday() {
    return localNow().date();
}

void setFixedLocalClock(std::optional<QDateTime> now) {
    g_fixedLocalClock = std::move(now);
}

} // namespace db
