#pragma once

#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

namespace documents::server {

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
// begin and end are date or date-time texts ("yyyy-MM-dd[ HH:mm[:ss]]"). A reservation without a
// car holds none and clashes with nothing. For the other kinds an empty plate, and for every kind a
// text that is no date or an end not after the begin, gives "请输入正确的用车时间！".
QString fn_CheckCarRecord(db::Connection& conn, int kind, qint64 ownId, const QString& plate, const QString& begin,
                          const QString& end, const QString& reservation = {});

// Switch 21 (Sysbase) as the server reads it: 0 no check, 1 the operator may go on, 2 refused.
int ScheduleSwitch(db::Connection& conn);

// Holds the car for the rest of the caller's transaction, so that saves booking one car run one
// after the other and each sees what the one before committed: its row in the vehicle register
// on PostgreSQL (a plate the register lacks by a lock on the plate's text); SQLite's write
// transaction already holds the whole database.
void LockCar(db::Connection& conn, const QString& plate);

// One booking a save is about to write: the document (ownId < 1 while new), its car and period,
// and for a new rental the reservation it takes up.
struct CarBooking {
    int kind = kScheduleRental;
    qint64 ownId = 0;
    QString plate;
    QDateTime begin;
    QDateTime end;
    QString reservation;
};

// The schedule check of a save, inside its transaction: locks the car (LockCar) and refuses
// (db::Refused of `operation`, with fn_CheckCarRecord's text) a clash when switch 21 is 2, or 1
// and the operator did not choose to go on despite a clash (`clashAccepted`); nothing with 0.
void RefuseScheduleClash(db::Connection& conn, const QString& operation, const CarBooking& booking,
                         bool clashAccepted);

} // namespace documents::server
