#pragma once

#include "longterm/server/OrderSave.h"

namespace longterm {

// Saves a long-term order with what belongs to its save, in one transaction: the order
// (P_RepChangzuInfoSave, the logged-in operator as its maker), the link of the incoming call it
// was taken for (callId > 0) and the message to the owner of an affiliated car (switch 24).
// Either all of it is written or nothing. Refusals (db::Refused) and database errors propagate.
// `clashAccepted`: the operator chose to go on despite a schedule clash (documents::AskCarSchedule).
// `loaded` and `loadedExtras`: the order as the window loaded it (none for a new order): the save
// merges the edit with what other writers stored since and refuses only a field both changed.
documents::server::SavedDocument SaveChangzuOrder(db::Connection& conn, documents::server::DocumentRecord& order,
                                               const server::ChangzuExtras& extras, qint64 callId,
                                               bool clashAccepted = false,
                                               const documents::server::DocumentRecord* loaded = nullptr,
                                               const server::ChangzuExtras* loadedExtras = nullptr);

} // namespace longterm
