#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

// The bits 1 printed and 2 approved that the vehicle event records and the staff's work records
// keep in DanjuFlag: such a record is edited and deleted only before approval and approved only
// once. These run inside the caller's transaction, so the bit read is the bit written against.
namespace core {

inline constexpr int kPrintedBit = 1;
inline constexpr int kApprovedBit = 2;

enum class ApprovalOutcome {
    Done,
    AlreadyApproved, // bit 2 was set when read
    Missing,         // no such record (deleted meanwhile)
};

// Sets bit 2 with CheckMan = the operator and CheckDate = `now` on the record of `table` whose
// Recnum is `id`, unless it is approved already. `table` is one of the program's own table
// names, never outside input.
ApprovalOutcome SetApprovedBit(db::Connection& conn, const QString& table, qint64 id, const QString& operatorId,
                               const QDateTime& now);

// Deletes the record when it is not approved.
ApprovalOutcome DeleteUnapprovedRecord(db::Connection& conn, const QString& table, qint64 id);

// Whether the record is approved; Missing when there is no such record.
ApprovalOutcome ApprovalState(db::Connection& conn, const QString& table, qint64 id);

} // namespace core
