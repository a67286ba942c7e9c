/*
 * Approves or deletes one CarFuzhuInfo record inside a db::Transaction. On approval it also copies
 * the kind's due date into the CarListInfo row with the same plate. readRecord loads the stored
 * row into a StoredRecord, writeBack picks by kind which register columns to update, and logRow
 * appends the z_sys_log row. Both public functions run their guard first, then the work, then the
 * log row, and only then tx.commit(). Every early return leaves before the commit.
 */
#include "fleetrecords/RecordApproval.h"

#include "core/admin/UntFixImageInfo.h"
#include "core/base/ApprovalBits.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "fleetrecords/CarRecords.h"

namespace fleet {

namespace {

// The DanjuFlag bit that marks approval. The DELETE statement in DeleteCarRecord repeats it as
// (DanjuFlag & 2).
constexpr int kApprovedBit = 2;
// The insurance types of dictionary list 15 that own the register's two policy slots.
constexpr int kInsuranceList = 15;
// The type value chooses the register columns. For example, type 2 updates BaoxianDaoqiDate2,
// BaoxianCode2 and BaoxianGs2.
constexpr int kInsuranceSlot1 = 1;
constexpr int kInsuranceSlot2 = 2;

// The columns of one record that approval and deletion need. When no row has the id, found stays
// false and the other fields keep their defaults.
struct StoredRecord {
    bool found = false;
    int kind = 0;
    int flags = 0;
    QString number;
    QString plate;
    QString policy;
    QString insurer;
    QVariant type;
    QDateTime end;
    QDateTime next;
};

// The column indexes below follow the SELECT order, from 0 (DanjuType) to 8 (NextDate). The number
// is trimmed because it is written into the log remark.
StoredRecord readRecord(db::Connection& conn, qint64 id) {
    db::Query q(conn, QStringLiteral("SELECT DanjuType, DanjuFlag, Danhao, CarCPH, InfoCode, DanLianxiName, RanyouType, "
                                     "EndDate, NextDate FROM CarFuzhuInfo WHERE Recnum = ?"));
    q.bind(id).exec();
    StoredRecord r;
    if (!q.next())
        return r;
    r.found = true;
    r.kind = int(q.integer(0));
    r.flags = int(q.integer(1));
    r.number = q.text(2).trimmed();
    r.plate = q.text(3);
    r.policy = q.text(4);
    r.insurer = q.text(5);
    // RanyouType is kept as a QVariant so that writeBack can tell a NULL type apart from a number.
    r.type = q.value(6);
    r.end = q.dateTime(7);
    r.next = q.dateTime(8);
    return r;
}

// A due date is kept as its day.
void bindDue(db::Query& q, const QDateTime& at) {
    // An expiry at 14:30 is bound as 00:00 of the same day. An invalid date binds NULL, which the
    // insurance statement's COALESCE turns into keeping the stored date.
    if (at.isValid())
        q.bind(QDateTime(at.date(), QTime(0, 0)));
    else
        q.bindNull();
}

// Each update matches the register by plate, so a plate that is not in CarListInfo updates no row.
// Kinds other than inspection, insurance and maintenance write nothing.
void writeBack(db::Connection& conn, const StoredRecord& r) {
    switch (r.kind) {
    case CarRecordInspection: {
        // A record without an expiry leaves the register's date as it is.
        if (!r.end.isValid())
            break;
        db::Query q(conn, QStringLiteral("UPDATE CarListInfo SET YearCheckDaoqiDate = ? WHERE CarCPH = ?"));
        bindDue(q, r.end);
        q.bind(r.plate).exec();
        break;
    }
    case CarRecordInsurance: {
        // A record with no type has no slot to fill.
        if (r.type.isNull())
            break;
        const int type = r.type.toInt();
        QString sql;
        // A policy without an expiry keeps the slot's date.
        if (type == kInsuranceSlot1)
            sql = QStringLiteral("UPDATE CarListInfo SET BaoxianDaoqiDate = COALESCE(?, BaoxianDaoqiDate), BaoxianCode = ?, "
                                 "BaoxianGs = ? WHERE CarCPH = ?");
        else if (type == kInsuranceSlot2)
            sql = QStringLiteral("UPDATE CarListInfo SET BaoxianDaoqiDate2 = COALESCE(?, BaoxianDaoqiDate2), BaoxianCode2 = ?, "
                                 "BaoxianGs2 = ? WHERE CarCPH = ?");
        else
            break;
        // A slot's type still has to be a value of the list (a deleted type owns no slot).
        if (!conn.scalar(QStringLiteral("SELECT COUNT(*) FROM SBItemValue WHERE ItemID = ? AND ValueOrder = ?"),
                         {kInsuranceList, type})
                 .toInt())
            break;
        // The placeholders follow the SQL order: date, policy number, insurer, plate.
        db::Query q(conn, sql);
        bindDue(q, r.end);
        q.bind(r.policy).bind(r.insurer).bind(r.plate).exec();
        break;
    }
    case CarRecordMaintenance:
        // For maintenance, NextDate is copied, not the completion date EndDate.
        if (r.next.isValid()) {
            db::Query q(conn, QStringLiteral("UPDATE CarListInfo SET NextBaoyangDate = ? WHERE CarCPH = ?"));
            bindDue(q, r.next);
            q.bind(r.plate).exec();
        }
        break;
    default:
        break;
    }
}

// The timestamp comes from the server's clock, not the client's. The kind's caption is used as the
// menu column.
void logRow(db::Connection& conn, const QString& operatorId, const QString& caption, const QString& remark) {
    conn.exec(QStringLiteral("INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) VALUES (?, ?, ?, ?, ?)"),
              {conn.serverNow(), operatorId.trimmed(), caption, remark, QStringLiteral("")});
}

} // namespace

// Any outcome of SetApprovedBit other than Done returns at once. A record that is already approved
// or missing therefore copies nothing and writes no log row.
RecordActionResult ApproveCarRecord(db::Connection& conn, qint64 recordId, const QString& operatorId,
                                    const QDateTime& now) {
    db::Transaction tx(conn);
    const RecordActionResult approved =
        core::SetApprovedBit(conn, QStringLiteral("CarFuzhuInfo"), recordId, operatorId, now);
    if (approved != RecordActionResult::Done)
        return approved;
    // Read after the approving update holds the row: what is copied is what was approved, also
    // when an editor saved the record in between.
    const StoredRecord r = readRecord(conn, recordId);
    writeBack(conn, r);
    const QString caption = QString::fromUtf16(carRecordKind(r.kind).caption);
    logRow(conn, operatorId, caption, QStringLiteral("审核") + caption + QStringLiteral("单号：") + r.number);
    tx.commit();
    return RecordActionResult::Done;
}

// The DELETE statement repeats the approved-bit test in its WHERE clause, so a row approved after
// the read is kept. Any affected count other than 1 is reported as AlreadyApproved.
RecordActionResult DeleteCarRecord(db::Connection& conn, qint64 recordId, const QString& operatorId) {
    db::Transaction tx(conn);
    const StoredRecord r = readRecord(conn, recordId);
    if (!r.found)
        return RecordActionResult::Missing;
    if (r.flags & kApprovedBit)
        return RecordActionResult::AlreadyApproved;
    // Pictures are filed under ImgOwnerAccident, so only accident records have any to remove. They
    // are deleted in the same transaction, before the row itself.
    if (r.kind == CarRecordAccident)
        for (const int picture : core::images::listPictures(conn, int(recordId), core::ImgOwnerAccident))
            core::images::deletePicture(conn, picture, int(recordId), core::ImgOwnerAccident);
    if (conn.exec(QStringLiteral("DELETE FROM CarFuzhuInfo WHERE Recnum = ? AND (DanjuFlag & 2) = 0"), {recordId}) != 1)
        return RecordActionResult::AlreadyApproved;
    const QString caption = QString::fromUtf16(carRecordKind(r.kind).caption);
    logRow(conn, operatorId, caption, QStringLiteral("删除") + caption + QStringLiteral("单号：") + r.number);
    tx.commit();
    return RecordActionResult::Done;
}

} // namespace fleet
