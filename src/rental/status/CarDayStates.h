#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVector>
#include <array>

namespace rental {

// What a car does on one day of the status chart, by priority: a rental or long-term order wins
// over a reservation, a reservation over internal use, internal use over repair.
enum class CarDayState : int {
    Free = 0,
    Rented = 1,
    Reserved = 2,
    InternalUse = 3,
    Repair = 4,
};

// One record that may keep a car: an order not handed back (its end is the extension's end when
// extended), a reservation neither cancelled nor taken up, an internal use not back (its end is
// the planned return, none: open-ended) or a repair not completed (no end). Times are wall-clock
// times of the server; only their date and time of day are compared.
struct CarOccupation {
    QString plate;
    CarDayState kind = CarDayState::Free;
    QDateTime begin;
    QDateTime end;
};

// The fifteen days of the status chart, today and the fourteen following days, worked out for
// each car from the records that occupy it. Day n (0 = today) is judged at the reference time
// T = now + n days: a record counts on it when it began on or before T's day and, for orders and
// reservations, ends on or after T's day and later than T itself; an internal use when its
// planned return is on or after T's day; a repair as soon as it began.
class CarDayStates {
public:
    static constexpr int kDays = 15;
    using Days = std::array<CarDayState, kDays>;

    explicit CarDayStates(const QDateTime& now);

    const QDateTime& now() const { return now_; }
    // The first day's start and the start of the day after the last: only records that end
    // after the first and begin before the second can change a state.
    QDateTime firstDayStart() const;
    QDateTime endOfLastDay() const;

    // Adds a record (records of cars not asked about do no harm).
    void add(const CarOccupation& record);
    // The days of one car; every day free when no record occupies it.
    Days daysOf(const QString& plate) const;

    // Whether one record occupies its car on day `day` (0 = today).
    bool occupies(const CarOccupation& record, int day) const;

private:
    QDateTime now_;
    // Each day's reference time (wall clock, in ms) and calendar day (Julian day number),
    // worked out once: a chart compares thousands of records with them.
    std::array<qint64, kDays> at_{};
    std::array<qint64, kDays> day_{};
    QHash<QString, Days> days_;
};

} // namespace rental
