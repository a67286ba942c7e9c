#pragma once

#include "rental/status/CarDayStates.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

namespace db {
class Connection;
}

// The reads of the vehicle status chart: the usable cars under the chart's filters, and every
// record that occupies a car over the chart's fifteen days, each in one statement with every
// value bound; the days of each car are then worked out by CarDayStates.
namespace rental {

// The chart's filter bar; unset or empty: all.
struct CarStatusFilter {
    std::optional<int> departId;
    std::optional<int> carType;
    QString colour; // the exact colour text
};

// One row of the chart, in the order plate, then name.
struct CarStatusRow {
    QString CarTypeName;
    QString RanyouTypeName;
    QString DepartName;
    QString CarCPH;
    QString CarName;
    QString CarYanse;
    QString CarPailiang;
    qint64 Recnum = 0;
    QVariant ZuoweiNumber;
    CarDayStates::Days days{};
};

// The usable cars (CarFlag bit 1 clear) of the operator's stores (`departFilter`, store ids only,
// always applied) under the filter, in plate and name order, with every day free.
QVector<CarStatusRow> loadStatusCars(db::Connection& conn, const CarStatusFilter& filter, const QString& departFilter);

// The records that may occupy a car at some time from `from` until before `until`: orders
// (time-share and long-term) neither void nor handed back that end (extension included) after
// `from`, reservations neither cancelled nor taken up that end after `from`, internal use not
// back and repair not completed; all begun before `until`. The orders of one car begun by the end
// of `from`'s day come as one record, their earliest begin with their latest end, and so do its
// reservations: they hold the car on the same days as the records they stand for.
QVector<CarOccupation> loadCarOccupations(db::Connection& conn, const QDateTime& from, const QDateTime& until);

// The whole chart at `now` (the server's time): the cars and their fifteen days.
QVector<CarStatusRow> loadCarStatus(db::Connection& conn, const CarStatusFilter& filter, const QString& departFilter,
                                    const QDateTime& now);

} // namespace rental
