#pragma once

#include "documents/server/ScheduleCheck.h"

#include <QString>

namespace documents {

using server::kScheduleInternalUse;
using server::kScheduleRental;
using server::kScheduleReservation;

// The schedule check the document windows run before they save a car's period: the extension,
// the reservation, the long-term order, the rental order and the internal-use record. `kind` is
// a server::ScheduleKind, `ownId` the document's id (-1 or 0 while it is new), begin and end the
// period's texts; a new rental that takes up a reservation passes its number as `reservation`.
//
// Switch 21 decides: 0 no check (true at once); otherwise a clash found by fn_CheckCarRecord is
// shown: with 1 the operator is asked "<clash>，是否继续？" (提示, Yes/No) and the result is his
// answer; with 2 it is shown under 系统提示 and the result is false; any other value: true.
// Database errors propagate.
bool CheckCarRecord(int kind, qint64 ownId, const QString& plate, const QString& begin, const QString& end,
                    const QString& reservation = {});

// The same check as the saves ask it: Stop where CheckCarRecord gives false, else whether the
// operator chose to go on despite a clash (switch 21 = 1), which the save passes on so that the
// server's own check, run again inside the save, lets that booking through.
enum class ScheduleAnswer { Stop, Free, ClashAccepted };
ScheduleAnswer AskCarSchedule(int kind, qint64 ownId, const QString& plate, const QString& begin, const QString& end,
                              const QString& reservation = {});

} // namespace documents
