#pragma once

#include "documents/OwnerMessages.h"
#include "documents/server/DocumentSave.h"

#include <functional>

namespace documents {

// Whether the plate names a car of the register that may be rented (not disposed); otherwise
// says so. The order window asks before it saves.
bool CheckOrderCar(db::Connection& conn, const QString& plate);

// "车辆 … 已清理，不能租赁！" when the plate names a disposed car of the register, else empty: what
// the save says, said too when the plate is left.
QString DisposedCarRefusal(db::Connection& conn, const QString& plate);

// Whether the register holds a car of this plate (spelt in any of its ways, see NormalizePlate).
bool CarInRegister(db::Connection& conn, const QString& plate);

// What follows the save procedure of a rental or long-term order inside its transaction: the
// link of the incoming call it was taken for (callId > 0) and the owner message of an affiliated
// car (QueueGuakaoMsgAfterSave), whose notice the caller tells after it commits. Database errors
// propagate.
OwnerNotice FinishOrderSave(db::Connection& conn, const server::SavedDocument& saved, qint64 callId);

// The save of a rental or long-term order in one transaction: `procedure` (the kind's save
// procedure) and FinishOrderSave. Either all of it is written or nothing; refusals and database
// errors propagate. The owner notice is told after the commit.
server::SavedDocument SaveOrderWith(db::Connection& conn, qint64 callId,
                                    const std::function<server::SavedDocument()>& procedure);

// Saves a rental order with what belongs to its save, in one transaction: the order
// (P_RepZulinInfoSave), the link of the incoming call it was taken for (callId > 0), and the
// message to the owner of an affiliated car (switch 24). Either all of it is written or nothing.
// Refusals of the server (db::Refused) and database errors propagate.
// `clashAccepted`: the operator chose to go on despite a schedule clash (AskCarSchedule).
// `loaded`: the order as the window loaded it (none for a new order): the save merges the edit
// with what other writers stored since and refuses only a field both changed.
server::SavedDocument SaveOrder(db::Connection& conn, server::DocumentRecord& order, qint64 callId,
                                bool clashAccepted = false, const server::DocumentRecord* loaded = nullptr);

} // namespace documents
