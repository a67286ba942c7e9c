#pragma once

#include "reservations/server/ReservationSave.h"

namespace reservations {

// Saves a reservation with what belongs to its save, in one transaction: the reservation
// (P_RepZulinInfoSave_Yuyue) and the link of the incoming call it was taken for (callId > 0).
// Either both are written or nothing. Refusals of the server (db::Refused) and database errors
// propagate.
// `clashAccepted`: the operator chose to go on despite a schedule clash (AskCarSchedule).
// `loaded`: the reservation as the window loaded it (none for a new one): the save merges the edit
// with what other writers stored since and refuses only a field both changed.
documents::server::SavedDocument SaveReservation(db::Connection& conn, documents::server::DocumentRecord& reservation, qint64 callId,
                                      bool clashAccepted = false, const documents::server::DocumentRecord* loaded = nullptr);

} // namespace reservations
