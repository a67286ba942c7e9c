/*
 * Holds the rental order save and the checks and side writes it shares with the other document
 * saves: the customer, store and schedule refusals, reservation take-up and release, and the
 * affiliation marks. P_RepZulinInfoSave runs everything in one transaction. A new order is
 * checked, numbered and inserted. An update first takes the order's row lock through a WriteGate,
 * then refuses a stale copy, keeps the taken deposit, checks the schedule again only when the
 * booking moved, and merges the row. After the row is written, the save frees the reservation no
 * longer named, takes up the named one, refreshes the affiliation marks unless they are frozen,
 * and reads back the row version before committing.
 */
#include "documents/server/DocumentSave.h"
#include "documents/server/DocumentKinds.h"
#include "documents/server/ScheduleCheck.h"
#include "documents/server/StageCall.h"
#include "documents/server/WriteGate.h"

#include "core/server/Numbering.h"
#include "core/server/PlateText.h"
#include "core/server/StoreScope.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RecordMap.h"
#include "db/RowVersion.h"

namespace documents::server {

namespace {

// The operation name carried by every refusal and gate the save raises, including the gate
// ReleaseReservation opens.
const QString kSaveOperation = QStringLiteral("P_RepZulinInfoSave");
// The numbering series fn_GetDanCode draws a new rental order's CarCode from.
constexpr int kRentalSeries = 1;
constexpr int kAffiliated = 1;        // GuakaoFlag of the order and of the register
constexpr int kFixedPrice = 2;
constexpr int kAffiliationEnded = 4;  // of the register

// Blank or whitespace-only text becomes a null QString variant, so the column is written NULL
// rather than ''; any other text is written trimmed.
QVariant textOrNull(const QString& text) {
    return text.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text.trimmed());
}

// The stored order an update starts from, read under the gate's row lock.
struct StoredOrder {
    // The stored row plus the gate's stage state, all taken while the row lock is held.
    DocumentRecord record;
    bool settled = false;
    bool pickedUp = false;
    bool returned = false;
};

// Valid only while `gate` lives: the gate holds the row lock that makes these values current.
StoredOrder readStoredOrder(WriteGate& gate) {
    const GatedState& s = gate.state();
    return {gate.stored(), s.settled, s.pickedUp, s.returned};
}

// A zero amount is stored as empty rather than 0.
std::optional<Money> nonZero(const Money& amount) {
    return amount.isZero() ? std::nullopt : std::optional<Money>(amount);
}

// A deposit once taken stays as stored, whatever a window sends (a second window on the order,
// another workstation), with the opening total that counts it. A settled order's locked columns
// are the write policy's.
void keepTakenDeposit(DocumentRecord& order, const StoredOrder& stored) {
    const DocumentRecord& was = stored.record;
    // Leaves the order alone when it is settled, when no deposit was taken, or when the deposit
    // sent equals the stored one. Example: stored 500 taken, window sends 300 with rent 1000 and
    // driver fee 200; the deposit goes back to 500 and KDSumMoney to 1700.
    if (stored.settled || !(was.DanjuFlags & kDepositTaken) || order.YajinMoneys == was.YajinMoneys)
        return;
    order.YajinMoneys = was.YajinMoneys;
    const Money total = order.ZujinMoneys.value_or(Money()) + order.DaijiaMoney.value_or(Money())
                        + order.YajinMoneys.value_or(Money());
    order.KDSumMoney = nonZero(total.roundedTo2());
}

} // namespace

void RefuseUnknownCustomer(db::Connection& conn, const QString& operation, const QString& code,
                           const QString& storedCode) {
    const QString customer = code.trimmed();
    // An empty code means no customer, and an unchanged code skips the lookup, so a customer
    // removed since the order was written does not block saving it.
    if (customer.isEmpty() || customer == storedCode.trimmed())
        return;
    // An invalid scalar means no row came back, so the customer does not exist.
    if (!conn.scalar(QStringLiteral("SELECT 1 FROM CustomInfo WHERE CustomCode = ?"), {customer}).isValid())
        throw db::Refused(operation, QStringLiteral("客户编号 %1 不存在！").arg(customer));
}

// Only the rental kind passes its reservation number to the schedule check; every other kind books
// with an empty one.
CarBooking BookingOf(const DocumentRecord& document, int scheduleKind) {
    return {scheduleKind, document.FixNum, document.CarCPH.trimmed(), document.CarBeginDate, document.CarEndDate,
            document.FixType == kRentalKind ? document.YdCarCode.trimmed() : QString()};
}

bool BooksCarAnew(const DocumentRecord& document, const DocumentRecord& stored, bool released) {
    if (released)
        return false;
    // Plates are compared trimmed, while dates are compared exactly, so a change of time alone
    // also counts as a new booking.
    return document.CarCPH.trimmed() != stored.CarCPH.trimmed() || document.CarBeginDate != stored.CarBeginDate
           || document.CarEndDate != stored.CarEndDate;
}

void TakeUpReservation(db::Connection& conn, const QString& operation, const QString& operatorId,
                       const QString& number, qint64 fixNum) {
    if (number.isEmpty())
        return;
    // The lock first: the check below then sees what a rival take-up committed meanwhile.
    const qint64 reservation =
        conn.scalar(QStringLiteral("SELECT FixNum FROM CarRepInfo WHERE FixType = ? AND CarCode = ?"),
                    {kReservationKind, number})
            .toLongLong();
    const QString refusal = QStringLiteral("预约单 %1 不存在、已取消或已被使用！").arg(number);
    // toLongLong of a missing result gives 0, so an unknown number is refused here, before any
    // lock is taken.
    if (reservation < 1)
        throw db::Refused(operation, refusal);
    WriteGate gate(conn, {WritePath::ReservationTakeUp, reservation, operatorId, operation, {}, std::nullopt});
    // The reservation is free when it is not void and is either not taken up or named by no other
    // live FixType 0 (or null) order. Excluding `fixNum` lets the order that already holds it save
    // again.
    const bool free =
        conn.scalar(QStringLiteral("SELECT 1 FROM CarRepInfo WHERE FixType = ? AND CarCode = ? AND (DanjuFlags & ?) = 0 "
                                   "AND ((DanjuFlags & ?) = 0 OR NOT EXISTS (SELECT 1 FROM CarRepInfo r "
                                   "WHERE COALESCE(r.FixType, 0) = 0 AND r.YdCarCode = ? AND r.FixNum <> ? "
                                   "AND (r.DanjuFlags & ?) = 0))"),
                    {kReservationKind, number, kVoid, kTakenUp, number, fixNum, kVoid})
            .isValid();
    if (!free)
        throw db::Refused(operation, refusal);
    // Setting the bit again on a reservation this order already holds changes nothing.
    gate.updateSet(QStringLiteral("DanjuFlags = DanjuFlags | ?"), {kTakenUp});
}

// Unlike the take-up, this refuses nothing: an empty or unknown number is skipped quietly.
void ReleaseReservation(db::Connection& conn, const QString& operatorId, const QString& number) {
    if (number.isEmpty())
        return;
    const qint64 reservation =
        conn.scalar(QStringLiteral("SELECT FixNum FROM CarRepInfo WHERE FixType = ? AND CarCode = ?"),
                    {kReservationKind, number})
            .toLongLong();
    if (reservation < 1)
        return;
    WriteGate gate(conn, {WritePath::ReservationTakeUp, reservation, operatorId, kSaveOperation, {}, std::nullopt});
    // The bit is cleared only when no live FixType 0 order still names the number. The saving
    // order has already been written with its new YdCarCode, so it does not count here.
    gate.updateSet(QStringLiteral("DanjuFlags = DanjuFlags & ?"), {~kTakenUp},
                   QStringLiteral("NOT EXISTS (SELECT 1 FROM CarRepInfo r WHERE COALESCE(r.FixType, 0) = 0 "
                                  "AND r.YdCarCode = ? AND (r.DanjuFlags & ?) = 0)"),
                   {number, kVoid});
}

std::optional<Money> MovedReservationDeposit(db::Connection& conn, qint64 fixNum) {
    // The reservation is joined through the order's YdCarCode, and CBDate must be set. The NOT
    // EXISTS makes `fixNum` the earliest non-void rental order naming that reservation, so only
    // that one order reports the deposit.
    db::Query q(conn, QStringLiteral("SELECT r.CBSumMoney FROM CarRepInfo o JOIN CarRepInfo r ON r.CarCode = o.YdCarCode "
                                     "AND r.FixType = ? WHERE o.FixNum = ? AND r.CBDate IS NOT NULL AND NOT EXISTS "
                                     "(SELECT 1 FROM CarRepInfo x WHERE x.YdCarCode = o.YdCarCode AND "
                                     "COALESCE(x.FixType, 0) = ? AND x.FixNum < o.FixNum AND (x.DanjuFlags & ?) = 0) "
                                     "ORDER BY r.FixNum LIMIT 1"));
    q.bind(kReservationKind).bind(fixNum).bind(kRentalKind).bind(kVoid).exec();
    if (!q.next())
        return std::nullopt;
    const auto moved = q.money(0);
    // A NULL or zero transferred amount counts as nothing moved.
    if (!moved || moved->isZero())
        return std::nullopt;
    return moved;
}

void markAffiliation(db::Connection& conn, WritePath path, const QString& operatorId, qint64 fixNum,
                     const QString& plate, bool isNew) {
    db::Query car(conn, QStringLiteral("SELECT GuakaoFlag, GuakaoCode, GuakaoBl, GuakaoCxPrice FROM CarListInfo "
                                       "WHERE CarCPH = ?"));
    car.bind(plate).exec();
    // The car counts as affiliated only when the register row exists with bit 1 set and bit 4
    // clear. Example: a flag of 3 gives 3 & 5 = 1, so the car is affiliated; a flag of 5 gives 5,
    // so it is not.
    const bool affiliated =
        car.next() && (car.integer(0) & (kAffiliated | kAffiliationEnded)) == kAffiliated;
    if (!affiliated && isNew)
        return; // a new order carries no marks to clear
    // The order's marks: written as the order save writes, under its gate (already held by the
    // save's transaction, so this takes no new lock).
    WriteGate order(conn, {path, fixNum, operatorId, {}, {}, std::nullopt});
    if (!affiliated) {
        // Only an order that carries marks is written again.
        order.updateSet(QStringLiteral("GuakaoFlag = GuakaoFlag & ?, GuakaoCode = NULL, GuakaoBl = NULL, "
                                       "GuakaoCxPrice = NULL"),
                        {~(kAffiliated | kFixedPrice)},
                        QStringLiteral("(GuakaoFlag & ?) <> 0 OR GuakaoCode IS NOT NULL OR GuakaoBl IS NOT NULL "
                                       "OR GuakaoCxPrice IS NOT NULL"),
                        {kAffiliated | kFixedPrice});
        return;
    }
    // Example: a register flag of 3 gives bits 3 (affiliated and fixed price), while a flag of 1
    // gives bits 1.
    const int bits = kAffiliated | (car.integer(0) & kFixedPrice);
    const QString contract = car.text(1).trimmed();
    // The renter's daily allowance stays the one on his order: the owner's settlement counts the
    // over-mileage by the contract's own allowance.
    order.updateSet(QStringLiteral("GuakaoFlag = (GuakaoFlag & ?) | ?, GuakaoCode = ?, GuakaoBl = ?, GuakaoCxPrice = ?"),
                    {~(kAffiliated | kFixedPrice), bits, textOrNull(contract), car.value(2), car.value(3)});
}

void RefuseStoreOutside(db::Connection& conn, const QString& operation, const QString& operatorId,
                        const DocumentRecord& document, const DocumentRecord* stored, const DocumentRecord* loaded) {
    const std::optional<int> store = document.DepartID;
    // With no store there is nothing to check. A store equal to the stored one or to the loaded
    // one passes without a permission lookup.
    if (!store || (stored && stored->DepartID == store) || (loaded && loaded->DepartID == store))
        return;
    if (!core::server::mayUseStore(conn, operatorId, store))
        throw db::Refused(operation, core::server::storeOutsideText(conn, QStringLiteral("服务门店"), *store));
}

SavedDocument P_RepZulinInfoSave(db::Connection& conn, DocumentRecord& order, const QString& operatorId,
                                 bool clashAccepted, const DocumentRecord* loaded) {
    // All writes below, including the reservation and affiliation writes, commit or roll back
    // together.
    db::Transaction tx(conn, db::Transaction::Plans::ForAnyValues);
    // The kind is forced to rental whatever the window sent.
    order.FixType = 0;
    order.YdCarCode = order.YdCarCode.trimmed();
    // The plate is normalized before the schedule check and the affiliation lookup, so both
    // compare the same form the row stores.
    order.CarCPH = core::server::NormalizePlate(order.CarCPH);
    QString released;
    // A new record carries FixNum -1, so any key below 1 is treated as new.
    const bool isNew = order.FixNum < 1;
    bool marksFrozen = false;
    bool voided = false;
    if (isNew) {
        RefuseUnknownCustomer(conn, kSaveOperation, order.CustomCode);
        RefuseStoreOutside(conn, kSaveOperation, operatorId, order);
        RefuseScheduleClash(conn, kSaveOperation, BookingOf(order, kScheduleRental), clashAccepted);
        // The maker is set only on insert; the update path never touches it.
        order.InputMan = operatorId;
        order.CarCode = core::server::fn_GetDanCode(conn, conn.serverNow(), kRentalSeries);
        InsertDocument(conn, order);
    } else {
        WriteGate gate(conn, {WritePath::RentalSave, order.FixNum, operatorId, kSaveOperation, {}, std::nullopt});
        const StoredOrder stored = readStoredOrder(gate);
        // Without a loaded copy there is nothing to merge against, so any change made elsewhere
        // refuses the save.
        if (!loaded && stored.record.RowVersion != order.RowVersion)
            throw db::ChangedElsewhere(kSaveOperation);
        RefuseUnknownCustomer(conn, kSaveOperation, order.CustomCode, stored.record.CustomCode);
        RefuseStoreOutside(conn, kSaveOperation, operatorId, order, &stored.record, loaded);
        // A void order is not checked against the schedule, and below it takes up no reservation.
        voided = stored.record.DanjuFlags & kVoid;
        // Must run before saveRecord, so the kept deposit and the recomputed total are what gets
        // written.
        keepTakenDeposit(order, stored);
        // A void or returned order no longer holds its car, so a changed booking needs no clash
        // check.
        if (BooksCarAnew(order, stored.record, voided || stored.returned))
            RefuseScheduleClash(conn, kSaveOperation, BookingOf(order, kScheduleRental), clashAccepted);
        // The owner's share was fixed when the car left.
        marksFrozen = stored.pickedUp || stored.settled;
        const QString before = stored.record.YdCarCode.trimmed();
        // A changed or cleared reservation number frees the old one after the row is written.
        if (before != order.YdCarCode)
            released = before;
        // The merge base is the window's loaded copy when given, and otherwise the stored row.
        gate.saveRecord(order, loaded ? *loaded : stored.record);
        order.CarCode = stored.record.CarCode.trimmed();
    }
    // Release runs before take-up and after the row write, so the freed reservation's check no
    // longer sees this order naming it.
    ReleaseReservation(conn, operatorId, released);
    if (!voided) // a void order holds no reservation
        TakeUpReservation(conn, kSaveOperation, operatorId, order.YdCarCode, order.FixNum);
    // Skipped once the car is picked up or the order settled; the marks stored then stay.
    if (!marksFrozen)
        markAffiliation(conn, WritePath::RentalSave, operatorId, order.FixNum, order.CarCPH.trimmed(), isNew);
    // Read after every write, affiliation marks included, so the window's next save matches what
    // is stored.
    order.RowVersion = DocumentRowVersion(conn, order.FixNum);
    tx.commit();
    return {order.FixNum, order.CarCode};
}

} // namespace documents::server
