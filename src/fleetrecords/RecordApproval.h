#pragma once

#include "core/base/ApprovalBits.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

// Approving and deleting a vehicle event record (CarFuzhuInfo): what the record lists run on
// their current row, each in one transaction on the program's connection. No widgets here.
namespace fleet {

// AlreadyApproved: bit 2 was set when the transaction read it.
using RecordActionResult = core::ApprovalOutcome;

// Approves a record: in one transaction, sets bit 2 with CheckMan = the operator and CheckDate =
// `now` unless it is set already (a record approved meanwhile changes nothing), then writes the
// kind's due date back into the vehicle register and the operation log row ("审核" + caption +
// "单号：" + number under the caption). The write-back, from the record as the approval left it
// (an empty date leaves the register's date): inspection `EndDate` into YearCheckDaoqiDate;
// insurance `EndDate`, `InfoCode` and
// `DanLianxiName` into the slot of its type (dictionary list 15, value 1: BaoxianDaoqiDate,
// BaoxianCode, BaoxianGs; value 2: the same with 2; any other type: no slot); maintenance
// `NextDate` into NextBaoyangDate when it has one. Dates are written as the day at 00:00.
// Database errors propagate (db::Error) and leave nothing changed.
RecordActionResult ApproveCarRecord(db::Connection& conn, qint64 recordId, const QString& operatorId,
                                    const QDateTime& now);

// Deletes a record that is not approved, with its pictures (accident owner kind), in one
// transaction with its log row ("删除" + caption + "单号：" + number under the caption). The
// approved bit is read in the same transaction. Database errors propagate.
RecordActionResult DeleteCarRecord(db::Connection& conn, qint64 recordId, const QString& operatorId);

} // namespace fleet
