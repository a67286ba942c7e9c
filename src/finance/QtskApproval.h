#pragma once

#include "db/Money.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

// Approval, red reversal and deletion of income and expense documents (qtsk). Each runs inside
// one transaction - the caller's (the money dialog's write, so the ledger row commits with the
// document) or its own - and re-reads the document's state inside it, so two workstations can
// never approve, reverse or delete the same document twice. What the rules refuse is thrown as
// core::Refusal with the text the operator is shown; database errors propagate (db::Error).
// No widgets here.
namespace finance {

// The stored state of a document, as read before an action (the action reads it again).
struct QtskState {
    int kind = 0;
    int flags = 0;
    QString number;
    QString sellMan;
    QDateTime checkDate;
    Money amount;   // the kind's booked amount (SjbxMoneys on reimbursements), NULL as 0
    qint64 rowVersion = 0;
};
std::optional<QtskState> ReadQtskState(db::Connection& conn, qint64 id);

// Approves the document: refused when it is missing, not printed ("该单未打印!"), approved
// already ("该单已审核，不需再审核!"), or, with `refuseOwn`, when the operator is its SellMan
// (the kind's message). `booked` is the amount the money dialog wrote in this transaction
// (nothing when no money is booked); it must equal the stored amount read here, else the
// document changed after the dialog opened and the approval is refused. With `shownVersion` (the
// RowVersion of the document as the list showed it), the document is locked first and refused
// when it was changed since (core::ListActionReport::changedText(), as every list action says). Sets bit 2 (and bit 8
// when money was booked), CheckMan and CheckDate = `now`, and writes the log row.
void ApproveQtskInside(db::Connection& conn, qint64 id, const QString& operatorId, const QDateTime& now,
                       bool refuseOwn, const std::optional<Money>& booked,
                       std::optional<qint64> shownVersion = std::nullopt);
// The same in a transaction of its own, for an approval that books no money.
void ApproveQtsk(db::Connection& conn, qint64 id, const QString& operatorId, const QDateTime& now, bool refuseOwn,
                 std::optional<qint64> shownVersion = std::nullopt);


// Red-reverses an approved document: refused when it is missing, not approved
// ("该单未审核，可以直接删除!") or reversed already ("该单已经是红冲单据!"). Adds bit 4 and inserts
// the copy (number + "-HC", amounts negated, the document's flags, CheckMan and CheckDate, ZDMan
// the operator, no print columns) and the log row. `ledgerRow` is the ledger row the money
// dialog wrote in this transaction for the counter-entry (its amount must be the negated
// stored amount); it is made to refer to the copy. A document whose approval booked money
// (bit 8) must be reversed with its counter-entry, one that booked none without. Returns the
// copy's SkRecnum. `shownVersion` as for the approval.
qint64 ReverseQtskInside(db::Connection& conn, qint64 id, const QString& operatorId,
                         const std::optional<std::pair<qint64, Money>>& ledgerRow,
                         std::optional<qint64> shownVersion = std::nullopt);
qint64 ReverseQtsk(db::Connection& conn, qint64 id, const QString& operatorId,
                   std::optional<qint64> shownVersion = std::nullopt);

// Deletes a document that is not approved, with its log row; refused when it is approved
// ("该单已审核，不能删除！") or missing.
void DeleteQtsk(db::Connection& conn, qint64 id, const QString& operatorId);

} // namespace finance
