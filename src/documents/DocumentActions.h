#pragma once

#include <QString>
#include <optional>

namespace documents {

// The state actions on a saved rental-family document. The document window asks and shows; a
// list's batch action collects the results; both run them through ApplyDocumentAction.
enum class DocumentAction { Audit, Unaudit, Seal, Unseal, Void, Unvoid, Delete };

// Runs one action on the document on the program's connection for the logged-in operator:
// the gate (DocumentGate.h) with the action's right, the statement, and the operation-log row
// under the document kind's caption (a delete is logged by the server procedure). Asks nothing and
// shows nothing. Returns an empty text on success, else the refusal or the error's text (a
// database failure is also written to the error file).
//   Audit    bit 2, CheckMan, CheckDate        right QxZulinCheck  (not on a void document)
//   Unaudit  clears the three                  right QxZulinCheck  (not on a void document)
//   Seal     bit 64 / Unseal clears it         right QxZulinFendan
//   Void     bit 4  / Unvoid clears it         right QxZulinDel
//   Delete   P_RepZulinInfoDel                 right QxZulinDel
// (the long-term and affiliation documents use their own rights of the same names). On a
// reservation Audit is 确认 (QxYuyueCheck) and Void is 取消 (QxYuyueQuxiao, as its cancellation): it names the operator
// as canceller with the reason "批量取消" and Unvoid clears both; a reservation taken up by a
// rental order can be neither cancelled nor deleted. Voiding and un-voiding also do what
// server::ApplyVoidChange says (the reservation taken up, the schedule check, an affiliation
// contract's car), and are refused with its text.
// The document's row is locked while the gate reads it and the statement writes it. The statement
// changes the document only while its DanjuFlags are still those the action was decided on
// (`loadedFlags`, the window's, else as read under the lock): a document another window or
// workstation changed meanwhile is left as it is and DocumentChangedElsewhereText() returned.
// A list's batch may have shown a document already in the state the action brings it to, so
// asks for AlreadyInState::Named: the document is left as it is and named so ("单据已审核",
// "单据未作废"; a reservation "单据已确认", "单据未取消") instead of taken for a change elsewhere.
enum class AlreadyInState { ChangedElsewhere, Named };
QString ApplyDocumentAction(qint64 fixNum, DocumentAction action);
QString ApplyDocumentAction(qint64 fixNum, DocumentAction action, std::optional<int> loadedFlags,
                            AlreadyInState already = AlreadyInState::ChangedElsewhere);

// The change row (FixRepInfo_Change) an action leaves on a document it changed: the operator,
// the server's time, this computer and `note`. A follow-up of the action: a failure goes to the
// error file and stops nothing.
void WriteActionChangeRow(qint64 fixNum, const QString& note);

// What a list's batch print or picture deletion asks of one document, as its window asks before
// printing or opening the pictures: the gate (DocumentGate.h) with the kind's print or picture
// right, so a sealed document is left alone for an operator who may not change it. Returns the
// refusal, or an empty text when the action may run.
enum class BatchGate { Print, Images };
QString DocumentBatchRefusal(qint64 fixNum, BatchGate gate);

// "单据已被其他用户修改，请重新打开": the document is no longer as the window or list showed it.
QString DocumentChangedElsewhereText();

// The message a window shows after the action succeeded ("审核成功！" ...).
QString DocumentActionDoneText(DocumentAction action, int kind = 0);

} // namespace documents
