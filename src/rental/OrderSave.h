#pragma once

#include "rental/server/DocumentSave.h"

#include <functional>

namespace rental {

// Whether the plate names a car of the register that may be rented (not disposed); otherwise
// says so. The order window asks before it saves.
bool CheckOrderCar(db::Connection& conn, const QString& plate);

// What follows the save procedure of a rental or long-term order inside its transaction: the
// link of the incoming call it was taken for (callId > 0) and the owner message of an affiliated
// car (QueueGuakaoMsgAfterSave). True when the operator is to be told, after the transaction,
// that the owner has no mobile. Database errors propagate.
bool FinishOrderSave(db::Connection& conn, const server::SavedDocument& saved, qint64 callId);

// The save of a rental or long-term order in one transaction: `procedure` (the kind's save
// procedure) and FinishOrderSave; the owner's missing mobile is told after the commit. Either all
// of it is written or nothing; refusals and database errors propagate.
server::SavedDocument SaveOrderWith(db::Connection& conn, qint64 callId,
                                    const std::function<server::SavedDocument()>& procedure);

// Saves a rental order with what belongs to its save, in one transaction: the order
// (P_RepZulinInfoSave), the link of the incoming call it was taken for (callId > 0), and the
// message to the owner of an affiliated car (switch 24). Either all of it is written or nothing.
// A sealed order is saved only for an operator holding QxZulinFendanEdit.
// Refusals of the server (db::Refused) and database errors propagate.
server::SavedDocument SaveOrder(db::Connection& conn, server::DocumentRecord& order, qint64 callId);

} // namespace rental
