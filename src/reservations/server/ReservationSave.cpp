#include "reservations/server/ReservationSave.h"
#include "documents/server/DocumentKinds.h"

#include "core/server/Numbering.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RecordMap.h"
#include "documents/server/ChargeableTime.h"
#include "documents/server/StageCall.h"

namespace rental::server {

namespace {

const QString kReservationSaveOperation = QStringLiteral("P_RepZulinInfoSave_Yuyue");
constexpr int kReservationSeries = 2;

// The stored reservation before this save, locked for the rest of it: one changed since the
// window read it is refused, and a deposit already taken stays as taken. Returns what it held.
DocumentRecord keepTakenDeposit(db::Connection& conn, DocumentRecord& reservation) {
    const QString gone = QStringLiteral("单据不存在，可能已被删除！");
    if (!LockDocument(conn, reservation.FixNum))
        throw db::Refused(kReservationSaveOperation, gone);
    const auto stored = LoadDocument(conn, reservation.FixNum);
    if (!stored)
        throw db::Refused(kReservationSaveOperation, gone);
    if (stored->FixType != kReservationKind)
        throw db::Refused(kReservationSaveOperation, QStringLiteral("单据类型不符！"));
    if (stored->RowVersion != reservation.RowVersion)
        throw db::ChangedElsewhere(kReservationSaveOperation);
    if (stored->DanjuFlags & kDepositTaken)
        reservation.YajinMoneys = stored->YajinMoneys;
    return *stored;
}

// The planned time of the booked period, counted as a rental's chargeable time.
void storePlannedTime(db::Connection& conn, const DocumentRecord& r) {
    const bool valid = r.CarBeginDate.isValid() && r.CarEndDate.isValid() && r.CarBeginDate < r.CarEndDate;
    conn.exec(QStringLiteral("UPDATE CarRepInfo SET UsCarDay = ?, UsCarHour = ?, UsCarMinute = ? WHERE FixNum = ?"),
              {countOrNull(valid, fn_GetSumUseCarDay(r.CarBeginDate, r.CarEndDate)),
               countOrNull(valid, fn_GetSumUseCarHour(r.CarBeginDate, r.CarEndDate)),
               countOrNull(valid, fn_GetSumUseCarMin(r.CarBeginDate, r.CarEndDate)), r.FixNum});
}

} // namespace

SavedDocument P_RepZulinInfoSave_Yuyue(db::Connection& conn, DocumentRecord& reservation, const QString& operatorId,
                                       bool clashAccepted) {
    const auto& map = documentMap();
    db::Transaction tx(conn);
    reservation.FixType = kReservationKind;
    if (reservation.FixNum < 1) {
        RefuseScheduleClash(conn, kReservationSaveOperation, BookingOf(reservation, kScheduleReservation),
                            clashAccepted);
        reservation.InputMan = operatorId;
        reservation.CarCode = core::server::fn_GetDanCode(conn, conn.serverNow(), kReservationSeries);
        map.insert(conn, reservation);
        if (reservation.CarCode.isEmpty()) {
            reservation.CarCode = QString::number(reservation.FixNum);
            conn.exec(QStringLiteral("UPDATE CarRepInfo SET CarCode = ? WHERE FixNum = ?"),
                      {reservation.CarCode, reservation.FixNum});
        }
    } else {
        const DocumentRecord stored = keepTakenDeposit(conn, reservation);
        if (BooksCarAnew(reservation, stored, stored.DanjuFlags & (kVoid | kTakenUp)))
            RefuseScheduleClash(conn, kReservationSaveOperation, BookingOf(reservation, kScheduleReservation),
                                clashAccepted);
        map.update(conn, reservation);
        reservation.CarCode =
            conn.scalar(QStringLiteral("SELECT CarCode FROM CarRepInfo WHERE FixNum = ?"), {reservation.FixNum})
                .toString()
                .trimmed();
    }
    storePlannedTime(conn, reservation);
    reservation.RowVersion = map.storedVersion(conn, reservation);
    tx.commit();
    return {reservation.FixNum, reservation.CarCode};
}

} // namespace rental::server
