#pragma once

#include "documents/server/DocumentSave.h"

namespace reservations::server {

// The reservation save: creates the reservation (FixNum < 1) as a document of kind 1 with the
// next number of series 2 and the operator as its maker, or updates its columns, in one
// transaction (a savepoint inside the caller's). Once its deposit is taken (bit 8) the stored
// deposit YajinMoneys stays as it was taken. UsCarDay, UsCarHour and UsCarMinute receive the
// time of the booked period (CarBeginDate to CarEndDate) counted as a rental's used time is
// stored, its days, hours and minutes (PeriodUsedTime), NULL without a valid period, so the
// analyses count a reservation's planned time. The record's FixNum, CarCode and FixType
// are set. A new reservation, and one neither cancelled nor taken up whose car or period changes,
// passes the schedule check first (RefuseScheduleClash; `clashAccepted` as for the rental order).
// An update passes the write gate (WritePath::ReservationSave): refused (db::Refused) for a
// document of another kind, one that no longer exists, or one taken up by a rental order unless
// the operator may edit taken-up reservations; and one changed since it was read
// (db::ChangedElsewhere): with `loaded` (the reservation as its window loaded it) only a column
// both the window and another writer changed; without it, another row version.
documents::server::SavedDocument P_RepZulinInfoSave_Yuyue(db::Connection& conn, documents::server::DocumentRecord& reservation, const QString& operatorId,
                                       bool clashAccepted = false, const documents::server::DocumentRecord* loaded = nullptr);

} // namespace reservations::server
