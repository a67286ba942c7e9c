#include "documents/server/DocumentDelete.h"
#include "documents/server/AffiliationBlock.h"
#include "documents/server/DocumentKinds.h"
#include "documents/server/DocumentRecord.h"
#include "documents/server/DocumentSave.h"
#include "documents/server/SettlementPoints.h"
#include "documents/server/WriteGate.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"

namespace documents::server {

namespace {

const QString kOperation = QStringLiteral("P_RepZulinInfoDel");
constexpr int kDocumentPictures = 0; // ImgDataInfo.Flag of the rental-family documents

// What a void or its reversal changes beside the document's own bit and the customer's points.
void applyVoidToMarks(db::Connection& conn, const QString& operation, const QString& operatorId, qint64 fixNum,
                      bool voided);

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

void P_RepZulinInfoDel(db::Connection& conn, qint64 fixNum, const QString& operatorId,
                       std::optional<int> loadedFlags) {
    db::Transaction tx(conn);
    // The lock before the money check: a receipt booked meanwhile is seen, or waits for the delete.
    WriteGate gate(conn, {WritePath::Delete, fixNum, operatorId, kOperation, {}, loadedFlags});
    const int kind = gate.state().kind;
    const QString number = gate.state().number;
    const QString reservation =
        conn.scalar(QStringLiteral("SELECT YdCarCode FROM CarRepInfo WHERE FixNum = ?"), {fixNum}).toString().trimmed();
    if (conn.scalar(QStringLiteral("SELECT 1 FROM FinSyInfo WHERE SyType = ? AND FixNum = ? LIMIT 1"),
                    {ledgerKindOf(kind), fixNum})
            .isValid())
        throw db::Refused(kOperation, QStringLiteral("单据已有收付款记录，不能删除，请作废！"));
    // The reservation's deposit moved into the rent is money the order holds as a receipt holds
    // it: deleting the order would leave it on no document. The transfer is made once, so it is
    // not undone here; voiding keeps the order and pays it back (ApplyVoidChange).
    if (kind == kRentalKind && MovedReservationDeposit(conn, fixNum))
        throw db::Refused(kOperation, QStringLiteral("单据已有预约定金转入租金，不能删除，请作废！"));

    conn.exec(QStringLiteral("DELETE FROM CarRepInfo_Change WHERE FixNum = ?"), {fixNum});
    conn.exec(QStringLiteral("DELETE FROM FixRepInfo_Change WHERE FixNum = ?"), {fixNum});
    conn.exec(QStringLiteral("DELETE FROM FixRepInfo_Img WHERE FixNum = ?"), {fixNum});
    conn.exec(QStringLiteral("DELETE FROM ImgDataInfo WHERE FixNum = ? AND Flag = ?"), {fixNum, kDocumentPictures});
    gate.remove();
    if (kind == kRentalKind)
        ReleaseReservation(conn, operatorId, reservation);
    if (kind == kAffiliationKind)
        ClearGuakaoOnCars(conn, number);
    TakeBackSettlementPoints(conn, number, operatorId); // the customer's row last
    conn.exec(QStringLiteral("INSERT INTO z_sys_log (dt_date, c_userid, c_menu, c_remarks, c_yylb) VALUES (?, ?, ?, ?, ?)"),
              {conn.serverNow(), operatorId.trimmed(), kindCaption(kind),
               QStringLiteral("彻底删除") + kindCaption(kind) + QStringLiteral("号：") + number, QStringLiteral("")});
    tx.commit();
}

MoneyHeld MoneyHeldBy(db::Connection& conn, qint64 fixNum) {
    db::Query q(conn, QStringLiteral("SELECT SumShoukMoney, CASE WHEN (DanjuFlags & ?) <> 0 THEN "
                                     "COALESCE(YajinMoneys, 0) - COALESCE(YTYajinMoney, 0) ELSE 0 END "
                                     "FROM CarRepInfo WHERE FixNum = ? AND COALESCE(FixType, 0) IN (?, ?)"));
    q.bind(kDepositTaken).bind(fixNum).bind(kRentalKind).bind(kLongTermKind).exec();
    if (!q.next())
        return {};
    return {q.money(0).value_or(Money()), q.money(1).value_or(Money())};
}

QString VoidRefusal(const MoneyHeld& held) {
    if (held.deposit > Money())
        return QStringLiteral("押金%1元未退，请先退还押金后再作废！").arg(held.deposit.toText2());
    if (held.collected > Money())
        return QStringLiteral("已收款%1元未退，请在单据窗口作废并退款！").arg(held.collected.toText2());
    return {};
}

void ApplyVoidChange(db::Connection& conn, const QString& operation, const QString& operatorId, qint64 fixNum,
                     bool voided) {
    if (voided)
        if (const QString refusal = VoidRefusal(MoneyHeldBy(conn, fixNum)); !refusal.isEmpty())
            throw db::Refused(operation, refusal);
    applyVoidToMarks(conn, operation, operatorId, fixNum, voided);
    // A void order gives no points, one restored gives them again: the customer's row last.
    GrantSettlementPoints(conn, fixNum, operatorId);
}

namespace {

void applyVoidToMarks(db::Connection& conn, const QString& operation, const QString& operatorId, qint64 fixNum,
                      bool voided) {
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
        ReleaseReservation(conn, operatorId, doc->YdCarCode.trimmed());
    if (voided)
        return;
    if (kind == kRentalKind)
        TakeUpReservation(conn, operation, operatorId, doc->YdCarCode.trimmed(), fixNum);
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

} // namespace

} // namespace documents::server
