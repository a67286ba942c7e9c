#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace rental::server {

// What a schedule check is asked for: the kind of the document being written.
enum ScheduleKind {
    kScheduleRental = 0,      // time-share or long-term order, also a rental's extension
    kScheduleReservation = 1, // reservation
    kScheduleInternalUse = 2, // internal-use record of the vehicle register
};

// The schedule check of a car: an empty text when the car is free over [begin, end) for the
// document `ownId` of `kind` (-1 or 0 while it is new), else one line naming the first clash.
//
// What occupies a car:
// - a rental or long-term order that is neither void (bit 4) nor returned, from CarBeginDate to
//   its extended end (XuzuEndDate, else CarEndDate);
// - a reservation neither cancelled (bit 4) nor taken up (bit 64), over its period;
// - an internal-use record not yet back (EndDate NULL), from BeginDate to NextDate, with no end
//   when NextDate is NULL; a maintenance record not yet completed, from BeginDate on;
// - a disposed car (CarFlag bit 1), always.
// Affiliation contracts do not occupy the car. The document never clashes with itself, and a
// rental never clashes with the reservation it takes up: the one named by its stored YdCarCode,
// or by `reservation` while the rental is new. A reservation likewise never clashes with the
// rental that took it up.
//
// begin and end are date or date-time texts ("yyyy-MM-dd[ HH:mm[:ss]]"). An empty plate, a text
// that is no date, or an end not after the begin gives "请输入正确的用车时间！".
QString fn_CheckCarRecord(db::Connection& conn, int kind, qint64 ownId, const QString& plate, const QString& begin,
                          const QString& end, const QString& reservation = {});

} // namespace rental::server
