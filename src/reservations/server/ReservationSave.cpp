/*
 * Saves a reservation on the server in one transaction. A new one (FixNum below 1) is checked for
 * customer, store and schedule, numbered in series 2 and inserted. An existing one goes through a
 * WriteGate over the stored row: it keeps a taken deposit, refuses a row changed elsewhere when no
 * loaded record is given, rechecks customer and store against the stored values, and rechecks the
 * schedule only when the car is booked anew. Both paths then store the planned time and read back
 * the row version; a refusal thrown on the way never reaches tx.commit.
 */
#include "reservations/server/ReservationSave.h"
#include "documents/server/DocumentKinds.h"

#include "core/server/Numbering.h"
#include "core/server/PlateText.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RecordMap.h"
#include "documents/server/ChargeableTime.h"
#include "documents/server/StageCall.h"
#include "documents/server/WriteGate.h"

namespace reservations::server {

using documents::server::BookingOf;
using documents::server::BooksCarAnew;
using documents::server::DocumentRecord;
using documents::server::DocumentRowVersion;
using documents::server::InsertDocument;
using documents::server::PeriodUsedTime;
using documents::server::RefuseScheduleClash;
using documents::server::RefuseStoreOutside;
using documents::server::RefuseUnknownCustomer;
using documents::server::SavedDocument;
using documents::server::UsedTime;
using documents::server::WriteGate;
using documents::server::WritePath;
using documents::server::countToDb;
using documents::server::kDepositTaken;
using documents::server::kReservationKind;
using documents::server::kScheduleReservation;
using documents::server::kTakenUp;
using documents::server::kVoid;

namespace {

const QString kReservationSaveOperation = QStringLiteral("P_RepZulinInfoSave_Yuyue");
constexpr int kReservationSeries = 2;

// The stored reservation before this save, read under its gate: without the window's loaded
// record, one changed since the window read it is refused; a deposit already taken stays.
DocumentRecord keepTakenDeposit(WriteGate& gate, DocumentRecord& reservation, bool compareVersion) {
    // The version is compared only when the caller gives no loaded record; with one, saveRecord is
    // given that record instead of the stored one.
    const DocumentRecord& stored = gate.stored();
    if (compareVersion && stored.RowVersion != reservation.RowVersion)
        throw db::ChangedElsewhere(kReservationSaveOperation);
    // Once a deposit is taken, the amount the window sent is replaced by the stored one, so this
    // save cannot change it.
    if (stored.DanjuFlags & kDepositTaken)
        reservation.YajinMoneys = stored.YajinMoneys;
    return stored;
}

// The planned time of the booked period, counted as a rental's used time is stored (its days,
// hours and minutes).
void storePlannedTime(db::Connection& conn, const QString& operatorId, const DocumentRecord& r) {
    // An unset or reversed period stores zeros; for example, a begin after the end gives 0 days, 0
    // hours and 0 minutes.
    const bool valid = r.CarBeginDate.isValid() && r.CarEndDate.isValid() && r.CarBeginDate < r.CarEndDate;
    const UsedTime planned = valid ? PeriodUsedTime(r.CarBeginDate, r.CarEndDate) : UsedTime{};
    // Opens its own gate on the record's FixNum. It runs on both paths, so a new reservation gets
    // its planned time under the number InsertDocument left in the record.
    WriteGate gate(conn, {WritePath::ReservationSave, r.FixNum, operatorId, kReservationSaveOperation, {}, std::nullopt});
    gate.updateSet(QStringLiteral("UsCarDay = ?, UsCarHour = ?, UsCarMinute = ?"),
                   {countToDb(planned.days), countToDb(planned.hours), countToDb(planned.minutes)});
}

} // namespace

SavedDocument P_RepZulinInfoSave_Yuyue(db::Connection& conn, DocumentRecord& reservation, const QString& operatorId,
                                       bool clashAccepted, const DocumentRecord* loaded) {
    db::Transaction tx(conn);
    reservation.FixType = kReservationKind;
    // The plate is normalised before any check, so the clash check sees the same form the record
    // is stored with.
    reservation.CarCPH = core::server::NormalizePlate(reservation.CarCPH);
    if (reservation.FixNum < 1) {
        RefuseUnknownCustomer(conn, kReservationSaveOperation, reservation.CustomCode);
        RefuseStoreOutside(conn, kReservationSaveOperation, operatorId, reservation);
        RefuseScheduleClash(conn, kReservationSaveOperation, BookingOf(reservation, kScheduleReservation),
                            clashAccepted);
        reservation.InputMan = operatorId;
        // Only a new reservation draws a code, from series 2 at server time; an existing one takes
        // back its stored code after the write.
        reservation.CarCode = core::server::fn_GetDanCode(conn, conn.serverNow(), kReservationSeries);
        InsertDocument(conn, reservation);
    } else {
        WriteGate gate(conn, {WritePath::ReservationSave, reservation.FixNum, operatorId, kReservationSaveOperation, {},
                              std::nullopt});
        const DocumentRecord stored = keepTakenDeposit(gate, reservation, !loaded);
        RefuseUnknownCustomer(conn, kReservationSaveOperation, reservation.CustomCode, stored.CustomCode);
        RefuseStoreOutside(conn, kReservationSaveOperation, operatorId, reservation, &stored, loaded);
        // Whether the stored reservation is void or taken up goes to BooksCarAnew, and the
        // schedule clash is rechecked only when that call says the car is booked anew.
        if (BooksCarAnew(reservation, stored, stored.DanjuFlags & (kVoid | kTakenUp)))
            RefuseScheduleClash(conn, kReservationSaveOperation, BookingOf(reservation, kScheduleReservation),
                                clashAccepted);
        gate.saveRecord(reservation, loaded ? *loaded : stored);
        reservation.CarCode = stored.CarCode.trimmed();
    }
    storePlannedTime(conn, operatorId, reservation);
    // The fresh row version goes back into the caller's record, so a later save with no loaded
    // record compares against this write.
    reservation.RowVersion = DocumentRowVersion(conn, reservation.FixNum);
    tx.commit();
    return {reservation.FixNum, reservation.CarCode};
}

} // namespace reservations::server
