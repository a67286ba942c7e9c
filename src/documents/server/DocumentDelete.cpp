#include "documents/server/DocumentDelete.h"
#include "documents/server/AffiliationBlock.h"
#include "documents/server/DocumentKinds.h"
#include "documents/server/DocumentRecord.h"
#include "documents/server/DocumentSave.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"

namespace rental::server {

namespace {

const QString kOperation = QStringLiteral("P_RepZulinInfoDel");
constexpr int kSealed = 64;      // a reservation's bit 64 is "taken up"
constexpr int kDocumentPictures = 0; // ImgDataInfo.Flag of the rental-family documents

// The caption the operation log names a document kind by.
QString kindCaption(int kind) {
    switch (kind) {
    case kReservationKind:
        return QStringLiteral("预约单");
    case 2:
        return QStringLiteral("长租单");
    case 3:
        return QStringLiteral("挂靠单");
    default:
        return QStringLiteral("租赁单");
    }
}

} // namespace

void P_RepZulinInfoDel(db::Connection& conn, qint64 fixNum, const QString& operatorId) {
    db::Transaction tx(conn);
    db::Query doc(conn, QStringLiteral("SELECT COALESCE(FixType, 0), CarCode, DanjuFlags, YdCarCode FROM CarRepInfo "
                                       "WHERE FixNum = ?"));
    doc.bind(fixNum).exec();
    if (!doc.next())
        throw db::Refused(kOperation, QStringLiteral("单据不存在，可能已被删除！"));
    const int kind = int(doc.integer(0));
    const QString number = doc.text(1).trimmed();
    const int flags = int(doc.integer(2));
    const QString reservation = doc.text(3).trimmed();
    if (flags & kSealed)
        throw db::Refused(kOperation, QStringLiteral("已经封单不能删除！"));
    if (conn.scalar(QStringLiteral("SELECT 1 FROM FinSyInfo WHERE SyType = ? AND FixNum = ? LIMIT 1"),
                    {ledgerKindOf(kind), fixNum})
            .isValid())
        throw db::Refused(kOperation, QStringLiteral("单据已有收付款记录，不能删除，请作废！"));

    conn.exec(QStringLiteral("DELETE FROM CarRepInfo_Change WHERE FixNum = ?"), {fixNum});
    conn.exec(QStringLiteral("DELETE FROM FixRepInfo_Change WHERE FixNum = ?"), {fixNum});
    conn.exec(QStringLiteral("DELETE FROM FixRepInfo_Img WHERE FixNum = ?"), {fixNum});
    conn.exec(QStringLiteral("DELETE FROM ImgDataInfo WHERE FixNum = ? AND Flag = ?"), {fixNum, kDocumentPictures});
    conn.exec(QStringLiteral("DELETE FROM CarRepInfo WHERE FixNum = ?"), {fixNum});
    if (kind == kRentalKind)
        ReleaseReservation(conn, reservation);
    if (kind == kAffiliationKind)
        ClearGuakaoOnCars(conn, number);
    conn.exec(QStringLiteral("INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) VALUES (?, ?, ?, ?, ?)"),
              {conn.serverNow(), operatorId.trimmed(), kindCaption(kind),
               QStringLiteral("彻底删除") + kindCaption(kind) + QStringLiteral("号：") + number, QStringLiteral("")});
    tx.commit();
}

void ApplyVoidChange(db::Connection& conn, const QString& operation, qint64 fixNum, bool voided) {
    const auto doc = LoadDocument(conn, fixNum);
    if (!doc)
        return;
    const int kind = doc->FixType;
    if (kind == kAffiliationKind) {
        if (!voided)
            LockCar(conn, doc->CarCPH); // one running contract per car, as the save checks it
        const QString other = voided ? QString() : RunningGuakaoOf(conn, doc->CarCPH, fixNum);
        if (!other.isEmpty() && !(doc->GuakaoFlag & kContractTerminated))
            throw db::Refused(operation, QStringLiteral("车辆 %1 已有未终止的挂靠合同 %2，不能再签挂靠合同！")
                                             .arg(doc->CarCPH.trimmed(), other));
        MirrorGuakaoOnCar(conn, fixNum);
        return;
    }
    if (kind == kRentalKind && voided)
        ReleaseReservation(conn, doc->YdCarCode.trimmed());
    if (voided)
        return;
    if (kind == kRentalKind)
        TakeUpReservation(conn, operation, doc->YdCarCode.trimmed(), fixNum);
    db::Query q(conn, QStringLiteral("SELECT HuanCarDate, XuzuEndDate FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    q.next();
    const bool holdsCar = kind == kReservationKind ? !(doc->DanjuFlags & kTakenUp) : q.isNull(0);
    if (!holdsCar)
        return;
    CarBooking booking = BookingOf(*doc, kind == kReservationKind ? kScheduleReservation : kScheduleRental);
    if (!q.isNull(1))
        booking.end = q.dateTime(1); // the extended end
    RefuseScheduleClash(conn, operation, booking, false);
}

} // namespace rental::server
