/*
 * Builds, for each plate, a fixed window of kDays day states starting today, from occupation
 * records added one at a time. Each record marks the days that occupies finds it covers, and a
 * state only overwrites one it outranks. daysOf answers an all-free window for plates that no
 * record touched.
 */
#include "rental/CarDayStates.h"

namespace rental {

namespace {

// Lower numbers win, Free loses to everything.
bool outranks(CarDayState candidate, CarDayState current) {
    return current == CarDayState::Free || static_cast<int>(candidate) < static_cast<int>(current);
}

} // namespace

CarDayStates::CarDayStates(const QDateTime& now) : now_(now) {}

QDateTime CarDayStates::firstDayStart() const {
    return QDateTime(now_.date(), QTime(0, 0));
}

QDateTime CarDayStates::endOfLastDay() const {
    return QDateTime(now_.date().addDays(kDays), QTime(0, 0));
}

bool CarDayStates::occupies(const CarOccupation& r, int day) const {
    if (!r.begin.isValid())
        return false;
    // Day d is judged at now plus d days at the same clock time, and also by that date: when now
    // is 10:00, a rental ending today at 09:00 does not occupy day 0, because its end is not after
    // that moment.
    const QDateTime at = now_.addDays(day);
    const QDate date = at.date();
    if (r.begin.date() > date)
        return false;
    switch (r.kind) {
    case CarDayState::Rented:
    case CarDayState::Reserved:
        return r.end.isValid() && r.end > at && r.end.date() >= date;
    case CarDayState::InternalUse:
        return !r.end.isValid() || r.end.date() >= date;
    case CarDayState::Repair:
        // Repair has no end test: from its begin date on it covers every day of the window.
        return true;
    case CarDayState::Free:
        break;
    }
    return false;
}

void CarDayStates::add(const CarOccupation& r) {
    if (r.kind == CarDayState::Free)
        return;
    Days* days = nullptr;
    for (int d = 0; d < kDays; ++d) {
        if (!occupies(r, d))
            continue;
        // The plate's entry is made only on the first occupied day, so a record falling wholly
        // outside the window leaves no entry.
        if (!days) {
            auto it = days_.find(r.plate);
            if (it == days_.end()) {
                Days free;
                free.fill(CarDayState::Free);
                it = days_.insert(r.plate, free);
            }
            days = &*it;
        }
        if (outranks(r.kind, (*days)[d]))
            (*days)[d] = r.kind;
    }
}

CarDayStates::Days CarDayStates::daysOf(const QString& plate) const {
    const auto it = days_.constFind(plate);
    if (it != days_.constEnd())
        return *it;
    Days free;
    free.fill(CarDayState::Free);
    return free;
}

} // namespace rental
