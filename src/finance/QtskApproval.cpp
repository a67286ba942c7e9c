/*
 * Approves, red-reverses and deletes qtsk documents. Each action opens a db::Transaction, which
 * joins the caller's transaction for the Inside variants. It can lock the row against the version
 * the operator saw, re-reads the state with ReadQtskState, and tests the flag rules. It then runs
 * an UPDATE or DELETE whose WHERE clause repeats those tests, and writes a z_sys_log row. A
 * core::Refusal or db::Error thrown before commit leaves nothing written. ApproveQtsk and
 * ReverseQtsk pass no booked amount or ledger row.
 */
#include "finance/QtskApproval.h"

#include "core/base/Refusal.h"
#include "core/lists/ListAction.h"
#include "db/Connection.h"
#include "db/WriteGuard.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RowVersion.h"
#include "finance/QtskKinds.h"

namespace finance {

namespace {

const QString kMissing = QStringLiteral("单据不存在，可能已被删除！");
const QString kApprovedAlready = QStringLiteral("该单已审核，不需再审核!");
const QString kReversedAlready = QStringLiteral("该单已经是红冲单据!");

// Turns a missing row into the kMissing refusal, so no caller has to test for an empty optional.
QtskState stateOf(db::Connection& conn, qint64 id) {
    auto s = ReadQtskState(conn, id);
    if (!s)
        throw core::Refusal(kMissing);
    return *s;
}

// The remark is the action, the kind's caption, a number label and the document number; c_yylb is
// written empty.
void logRow(db::Connection& conn, const QString& operatorId, const QtskKindInfo& info, const QString& action,
            const QString& number) {
    conn.exec(QStringLiteral("INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) VALUES (?, ?, ?, ?, ?)"),
              {conn.serverNow(), operatorId.trimmed(), info.captionText(),
               action + info.captionText() + QStringLiteral("单号：") + number, QString()});
}

} // namespace

std::optional<QtskState> ReadQtskState(db::Connection& conn, qint64 id) {
    db::Query q(conn, QStringLiteral("SELECT InOutType, InOutFlags, Skcode, SellMan, CheckDate, SKMoneys, SjbxMoneys, "
                                     "RowVersion FROM qtsk WHERE SkRecnum = ?"));
    q.bind(id).exec();
    if (!q.next())
        return std::nullopt;
    QtskState s;
    s.kind = int(q.integer(0));
    s.flags = int(q.integer(1));
    s.number = q.text(2).trimmed();
    s.sellMan = q.text(3).trimmed();
    s.checkDate = q.dateTime(4);
    // Kinds with a deduction book SjbxMoneys (column 6), the others SKMoneys (column 5); a NULL
    // amount reads as zero.
    s.amount = q.money(qtskKind(s.kind).hasDeduction ? 6 : 5).value_or(Money());
    s.rowVersion = q.integer(7);
    return s;
}

// Locked before anything is read, with `shownVersion`: the document acted on is the one the
// operator saw.
static void lockAsShown(db::Connection& conn, qint64 id, std::optional<qint64> shownVersion) {
    // Without a shown version nothing is locked; the conditional updates below still stop a second
    // approval or reversal.
    if (!shownVersion)
        return;
    const auto stored =
        db::lockAndReadRow(conn, QStringLiteral("qtsk"), QStringLiteral("SkRecnum"), id, {QStringLiteral("RowVersion")});
    if (!stored)
        throw core::Refusal(kMissing);
    if (stored->value(0).toLongLong() != *shownVersion)
        throw core::Refusal(core::ListActionReport::changedText());
}

void ApproveQtskInside(db::Connection& conn, qint64 id, const QString& operatorId, const QDateTime& now,
                       bool refuseOwn, const std::optional<Money>& booked, std::optional<qint64> shownVersion) {
    db::Transaction tx(conn);
    lockAsShown(conn, id, shownVersion);
    const QtskState s = stateOf(conn, id);
    const QtskKindInfo& info = qtskKind(s.kind);
    // Approval requires the printed flag; RecordQtskPrint is what sets it.
    if (!(s.flags & QtskPrinted))
        throw core::Refusal(QStringLiteral("该单未打印!"));
    // A document counts as approved by its flag or by a stored CheckDate, as in the update's WHERE
    // clause.
    if ((s.flags & QtskApproved) || s.checkDate.isValid())
        throw core::Refusal(kApprovedAlready);
    // Applies only when SellMan is set; both sides are compared trimmed.
    if (refuseOwn && !s.sellMan.isEmpty() && s.sellMan == operatorId.trimmed())
        throw core::Refusal(QString::fromUtf16(info.selfApproval));
    if (booked && *booked != s.amount)
        throw core::Refusal(QStringLiteral("单据金额已被修改，请重新查询后再审核！"));
    // The state is tested again by the update itself: a workstation approving at the same moment
    // waits for this one and then finds nothing to change.
    db::Query q(conn, QStringLiteral("UPDATE qtsk SET InOutFlags = InOutFlags | ?, CheckMan = ?, CheckDate = ? "
                                     "WHERE SkRecnum = ? AND (InOutFlags & 3) = 1 AND CheckDate IS NULL"));
    // QtskBooked is set together with QtskApproved only when money was booked; ReverseQtskInside
    // reads it to demand a matching counter-entry.
    q.bind(booked ? QtskApproved | QtskBooked : int(QtskApproved)).bind(operatorId.trimmed()).bind(now).bind(id).exec();
    // No row changed means another workstation approved the document after the state was read.
    if (q.rowsAffected() != 1)
        throw core::Refusal(kApprovedAlready);
    logRow(conn, operatorId, info, QStringLiteral("审核"), s.number);
    tx.commit();
}

void ApproveQtsk(db::Connection& conn, qint64 id, const QString& operatorId, const QDateTime& now, bool refuseOwn,
                 std::optional<qint64> shownVersion) {
    ApproveQtskInside(conn, id, operatorId, now, refuseOwn, std::nullopt, shownVersion);
}

qint64 ReverseQtskInside(db::Connection& conn, qint64 id, const QString& operatorId,
                         const std::optional<std::pair<qint64, Money>>& ledgerRow, std::optional<qint64> shownVersion) {
    db::Transaction tx(conn);
    lockAsShown(conn, id, shownVersion);
    const QtskState s = stateOf(conn, id);
    const QtskKindInfo& info = qtskKind(s.kind);
    if (!(s.flags & QtskApproved) && !s.checkDate.isValid())
        throw core::Refusal(QStringLiteral("该单未审核，可以直接删除!"));
    if (s.flags & QtskReversed)
        throw core::Refusal(kReversedAlready);
    // The counter-entry follows what the approval booked.
    const bool approvalBooked = (s.flags & QtskBooked) != 0;
    // Example: an approval that booked 100 requires a ledger row of -100; an approval that booked
    // nothing must come without a ledger row.
    if (approvalBooked != ledgerRow.has_value() || (ledgerRow && ledgerRow->second != -s.amount))
        throw core::Refusal(QStringLiteral("红冲金额与审核时的入账金额不符，请重新查询后再红冲！"));
    // Matches only when approved is set and reversed is clear. Because this runs before the copy
    // is inserted, the copy inherits the reversed flag and cannot itself be reversed.
    db::Query mark(conn, QStringLiteral("UPDATE qtsk SET InOutFlags = InOutFlags | 4 "
                                        "WHERE SkRecnum = ? AND (InOutFlags & 6) = 2"));
    mark.bind(id).exec();
    if (mark.rowsAffected() != 1)
        throw core::Refusal(kReversedAlready);
    // The copy takes the original's row with amounts negated, its number plus "-HC", and the
    // operator as ZDMan; RETURNING gives its new SkRecnum.
    const QVariant key = conn.scalar(
        QStringLiteral("INSERT INTO qtsk (Skcode, InOutDate, SKtite, SkNote, SKMoneys, SellMan, ZDMan, Note, DepartID, "
                       "ClientID, InOutType, InOutFlags, CheckMan, CheckDate, Danjutype, SKtype, DikouMoneys, SjbxMoneys) "
                       "SELECT Skcode || '-HC', InOutDate, SKtite, SkNote, -SKMoneys, SellMan, ?, Note, DepartID, "
                       "ClientID, InOutType, InOutFlags, CheckMan, CheckDate, Danjutype, SKtype, -DikouMoneys, -SjbxMoneys "
                       "FROM qtsk WHERE SkRecnum = ? RETURNING SkRecnum"),
        {operatorId.trimmed(), id});
    // A missing key is thrown as db::Error, so the transaction is not committed.
    if (!key.isValid() || key.isNull())
        throw db::Error(QStringLiteral("ReverseQtsk"), QStringLiteral("no key returned"));
    const qint64 copyId = key.toLongLong();
    if (ledgerRow) {
        // The counter-entry's ledger row is pointed at the copy through FixNum and at its number
        // through CarCode.
        db::SanctionedWrites mark(conn); // a sanctioned writer of the ledger: the counter-entry's link
        conn.exec(QStringLiteral("UPDATE FinSyInfo SET FixNum = ?, CarCode = ? WHERE SyRecnum = ?"),
                  {copyId, s.number + QStringLiteral("-HC"), ledgerRow->first});
    }
    logRow(conn, operatorId, info, QStringLiteral("红冲"), s.number);
    tx.commit();
    return copyId;
}

qint64 ReverseQtsk(db::Connection& conn, qint64 id, const QString& operatorId, std::optional<qint64> shownVersion) {
    return ReverseQtskInside(conn, id, operatorId, std::nullopt, shownVersion);
}

void DeleteQtsk(db::Connection& conn, qint64 id, const QString& operatorId) {
    db::Transaction tx(conn);
    // The state is read first so a missing row gets kMissing and the log row gets the kind and
    // number.
    const QtskState s = stateOf(conn, id);
    // The WHERE clause repeats the not-approved test, so a document approved since the read
    // deletes zero rows and is refused.
    if (conn.exec(QStringLiteral("DELETE FROM qtsk WHERE SkRecnum = ? AND (InOutFlags & 2) = 0 AND CheckDate IS NULL"),
                  {id}) != 1)
        throw core::Refusal(QStringLiteral("该单已审核，不能删除！"));
    logRow(conn, operatorId, qtskKind(s.kind), QStringLiteral("删除"), s.number);
    tx.commit();
}

} // namespace finance
