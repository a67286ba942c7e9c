#pragma once

#include "core/base/Rights.h"

#include <QString>
#include <optional>

namespace documents {

// What an action asks of the document's state besides the right and the seal.
enum class GateNeed {
    AnyState, // seal, print, messages, void and its reversal, delete
    NotVoid,  // money, audit and the stages: a void document is refused
    TakenUp,  // a reservation's deposit moved into the rental that took it up: the taken-up guard
              // does not apply (the action needs the reservation taken up)
};

// The gate in front of every action on a saved rental-family document, whatever path it comes
// from (its window, a list's batch action, a stage dialog opened by number). Reads the document's
// state from the database:
// - no such document: "单据不存在，可能已被删除！";
// - the operator lacks the right (when one is asked for): "你没有权限操作此功能！";
// - need NotVoid and the document is void (bit 4): "单据已作废，不能操作！";
// - the document is sealed (bit 64 on a rental, long-term or affiliation document) and the operator
//   does not hold the kind's seal-edit right: "已经封单不能在修改！".
// A reservation is never void: its bit 4 means cancelled, and a cancelled reservation may still
// have its deposit refunded. Its bit 64 means taken up by a rental order: only an operator holding
// QxYuyueUsedEdit may then act on it ("已经租赁使用不能在修改！"), except with need TakenUp.
// Returns the refusal, or an empty text when the action may run.
QString DocumentGateRefusal(qint64 fixNum, std::optional<core::RightFlag> right, GateNeed need);

// The same gate for a window: a document that is not saved yet (fixNum < 1) is refused without a
// message; any other refusal is shown (title "系统提示"). True when the action may run.
bool CheckDocumentAction(qint64 fixNum, core::RightFlag right, GateNeed need);

} // namespace documents
