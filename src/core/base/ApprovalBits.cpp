/*
 * Reads and sets the approved bit (2) of DanjuFlag on a record found by Recnum in a table the
 * caller names. Both changing functions first read the state through ApprovalState, then write
 * with a condition that tests the bit again. When that condition matches no row, they report
 * AlreadyApproved.
 */
#include "core/base/ApprovalBits.h"

#include "db/Connection.h"
#include "db/Query.h"

namespace core {

ApprovalOutcome ApprovalState(db::Connection& conn, const QString& table, qint64 id) {
    db::Query q(conn, QStringLiteral("SELECT DanjuFlag FROM %1 WHERE Recnum = ?").arg(table));
    q.bind(id).exec();
    if (!q.next())
        return ApprovalOutcome::Missing;
    // Only bit 2 counts here: DanjuFlag 1 (printed only) gives Done, and 3 gives AlreadyApproved.
    return (q.integer(0) & kApprovedBit) ? ApprovalOutcome::AlreadyApproved : ApprovalOutcome::Done;
}

ApprovalOutcome SetApprovedBit(db::Connection& conn, const QString& table, qint64 id, const QString& operatorId,
                               const QDateTime& now) {
    const ApprovalOutcome state = ApprovalState(conn, table, id);
    if (state != ApprovalOutcome::Done)
        return state;
    // The update tests the bit again: a workstation approving in between leaves nothing to do.
    db::Query approve(conn, QStringLiteral("UPDATE %1 SET DanjuFlag = DanjuFlag | 2, CheckMan = ?, CheckDate = ? "
                                           "WHERE Recnum = ? AND (DanjuFlag & 2) = 0")
                                .arg(table));
    approve.bind(operatorId.trimmed()).bind(now).bind(id).exec();
    return approve.rowsAffected() == 1 ? ApprovalOutcome::Done : ApprovalOutcome::AlreadyApproved;
}

ApprovalOutcome DeleteUnapprovedRecord(db::Connection& conn, const QString& table, qint64 id) {
    const ApprovalOutcome state = ApprovalState(conn, table, id);
    if (state != ApprovalOutcome::Done)
        return state;
    const int deleted =
        conn.exec(QStringLiteral("DELETE FROM %1 WHERE Recnum = ? AND (DanjuFlag & 2) = 0").arg(table), {id});
    // Zero rows deleted after a Done read means the bit was set, or the row removed, in between;
    // both come back as AlreadyApproved.
    return deleted == 1 ? ApprovalOutcome::Done : ApprovalOutcome::AlreadyApproved;
}

} // namespace core
