/*
 * Works out, for each car, a state for each of the fifteen chart days from the records that occupy
 * it. The constructor fixes one reference time and one calendar day per chart day. add tests a
 * record against each day with occupiesOn and keeps, per day, the winning state in a hash keyed by
 * plate. daysOf reads that hash back.
 */
#include "rental/status/CarDayStates.h"

namespace rental {

namespace {

// Lower numbers win, Free loses to everything.
bool outranks(CarDayState candidate, CarDayState current) {
    // For example, a Reserved (2) record replaces InternalUse (3) on a day but not Rented (1); an
    // equal kind leaves the day unchanged.
    return current == CarDayState::Free || static_cast<int>(candidate) < static_cast<int>(current);
}

} // namespace

namespace {

constexpr qint64 kMsPerDay = 86400000;

// A wall-clock time as a number: its calendar day and time of day, whatever its time spec.
qint64 wallSeconds(const QDate& date, const QTime& time) {
    // Milliseconds counted from the Julian day, so two times compare in wall-clock order whatever
    // their time spec.
    return date.toJulianDay() * kMsPerDay + time.msecsSinceStartOfDay();
}

} // namespace

CarDayStates::CarDayStates(const QDateTime& now) : now_(now) {
    for (int d = 0; d < kDays; ++d) {
        const QDate date = now_.date().addDays(d);
        // Day d uses now's time of day on today plus d days.
        at_[d] = wallSeconds(date, now_.time());
        day_[d] = date.toJulianDay();
    }
}

QDateTime CarDayStates::firstDayStart() const {
    return QDateTime(now_.date(), QTime(0, 0));
}

QDateTime CarDayStates::endOfLastDay() const {
    return QDateTime(now_.date().addDays(kDays), QTime(0, 0));
}

namespace {

// A record's times as the day tests compare them.
struct Span {
    bool valid = false;
    qint64 beginDay = 0;
    bool hasEnd = false;
    qint64 endDay = 0;
    qint64 endAt = 0;
};

Span spanOf(const CarOccupation& r) {
    Span s;
    s.valid = r.begin.isValid();
    if (!s.valid)
        return s;
    s.beginDay = r.begin.date().toJulianDay();
    s.hasEnd = r.end.isValid();
    if (s.hasEnd) {
        const QDate endDate = r.end.date();
        s.endDay = endDate.toJulianDay();
        s.endAt = wallSeconds(endDate, r.end.time());
    }
    return s;
}

bool occupiesOn(CarDayState kind, const Span& s, qint64 at, qint64 day) {
    if (!s.valid || s.beginDay > day)
        return false;
    switch (kind) {
    case CarDayState::Rented:
    case CarDayState::Reserved:
        // For example, judged at 14:00, an order ending at 10:00 that same day passes the day test
        // but fails endAt > at, so it does not count.
        return s.hasEnd && s.endAt > at && s.endDay >= day;
    case CarDayState::InternalUse:
        return !s.hasEnd || s.endDay >= day;
    case CarDayState::Repair:
        return true;
    case CarDayState::Free:
        break;
    }
    return false;
}

} // namespace

bool CarDayStates::occupies(const CarOccupation& r, int day) const {
    return day >= 0 && day < kDays && occupiesOn(r.kind, spanOf(r), at_[day], day_[day]);
}

void CarDayStates::add(const CarOccupation& r) {
    if (r.kind == CarDayState::Free)
        return;
    const Span span = spanOf(r);
    Days* days = nullptr;
    for (int d = 0; d < kDays; ++d) {
        if (!occupiesOn(r.kind, span, at_[d], day_[d]))
            continue;
        if (!days) {
            // The plate's entry is created only when some day is occupied, so a record that
            // touches no chart day adds nothing.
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
