/*
 * Saves a rental order and keeps two related records in step within the same transaction: the
 * reservation the order takes up, and the affiliation marks copied from the car register.
 * P_RepZulinInfoSave inserts or updates the row through the document map. It then releases a
 * reservation the order no longer names, marks the one it names now, and copies the car's
 * affiliation. On an update the stored reservation number has to be read before the row is
 * written, because the write replaces it.
 */
#include "rental/server/DocumentSave.h"
#include "rental/server/DocumentKinds.h"

#include "core/server/Numbering.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RecordMap.h"

namespace rental::server {

namespace {

const QString kSaveOperation = QStringLiteral("P_RepZulinInfoSave");
constexpr int kRentalSeries = 1;
constexpr int kAffiliated = 1;        // GuakaoFlag of the order and of the register
constexpr int kFixedPrice = 2;
// Register GuakaoFlag bits: an affiliation is in force only with bit 1 set and bit 4 clear.
constexpr int kAffiliationEnded = 4;  // of the register

// Blank or all-space text becomes a null of string type, so the column stores NULL, not an empty
// string.
QVariant textOrNull(const QString& text) {
    return text.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text.trimmed());
}

// The reservation number the stored order names, before this save changes it.
QString storedReservation(db::Connection& conn, qint64 fixNum) {
    db::Query q(conn, QStringLiteral("SELECT FixType, YdCarCode FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    if (!q.next())
        throw db::Refused(kSaveOperation, QStringLiteral("单据不存在，可能已被删除！"));
    // Only FixType 0 (kRentalKind) is accepted; a reservation or long-term document with this key
    // is refused.
    if (q.integer(0) != 0)
        throw db::Refused(kSaveOperation, QStringLiteral("单据类型不符！"));
    return q.text(1).trimmed();
}

void markReservation(db::Connection& conn, const QString& number, bool takenUp) {
    if (number.isEmpty())
        return;
    if (takenUp) {
        // 68 is kVoid (4) plus kTakenUp (64), so only a reservation that is neither void nor
        // already taken up gets marked; otherwise no row changes and the save goes on.
        conn.exec(QStringLiteral("UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 64 WHERE FixType = ? AND CarCode = ? "
                                 "AND DanjuFlags & 68 = 0"),
                  {kReservationKind, number});
        return;
    }
    // Released only when no other rental order still names it.
    conn.exec(QStringLiteral("UPDATE CarRepInfo SET DanjuFlags = DanjuFlags & ? WHERE FixType = ? AND CarCode = ? "
                             "AND NOT EXISTS (SELECT 1 FROM CarRepInfo r WHERE COALESCE(r.FixType, 0) = 0 "
                             "AND r.YdCarCode = ?)"),
              {~kTakenUp, kReservationKind, number, number});
}

} // namespace

void markAffiliation(db::Connection& conn, qint64 fixNum, const QString& plate, bool isNew) {
    db::Query car(conn, QStringLiteral("SELECT GuakaoFlag, GuakaoCode, GuakaoBl, GuakaoCxPrice FROM CarListInfo "
                                       "WHERE CarCPH = ?"));
    car.bind(plate).exec();
    // For example, register flags 3 pass (3 & 5 = 1); flags 5 give 5 and fail; a plate with no
    // register row also fails.
    const bool affiliated =
        car.next() && (car.integer(0) & (kAffiliated | kAffiliationEnded)) == kAffiliated;
    if (!affiliated) {
        if (isNew)
            return; // a new order carries no marks to clear
        // An existing order keeps every GuakaoFlag bit except 1 and 2 (bit 128, for instance) and
        // has its contract columns set to NULL.
        conn.exec(QStringLiteral("UPDATE CarRepInfo SET GuakaoFlag = GuakaoFlag & ?, GuakaoCode = NULL, GuakaoBl = NULL, "
                                 "GuakaoCxPrice = NULL WHERE FixNum = ?"),
                  {~(kAffiliated | kFixedPrice), fixNum});
        return;
    }
    // For example, register flags 3 give bits 3 and flags 1 give 1; a stored GuakaoFlag of 130
    // with bits 1 becomes (130 & ~3) | 1 = 129.
    const int bits = kAffiliated | (car.integer(0) & kFixedPrice);
    const QString contract = car.text(1).trimmed();
    conn.exec(QStringLiteral("UPDATE CarRepInfo SET GuakaoFlag = (GuakaoFlag & ?) | ?, GuakaoCode = ?, GuakaoBl = ?, "
                             "GuakaoCxPrice = ? WHERE FixNum = ?"),
              {~(kAffiliated | kFixedPrice), bits, textOrNull(contract), car.value(2), car.value(3), fixNum});
    // The contract's daily allowance, when it sets one, is the one in force for this rental.
    conn.exec(QStringLiteral("UPDATE CarRepInfo SET DayMaxLichen = (SELECT c.DayMaxLichen FROM CarRepInfo c "
                             "WHERE c.FixType = 3 AND c.CarCode = ?) WHERE FixNum = ? AND EXISTS (SELECT 1 FROM "
                             "CarRepInfo c WHERE c.FixType = 3 AND c.CarCode = ? AND c.DayMaxLichen IS NOT NULL)"),
              {contract, fixNum, contract});
}

SavedDocument P_RepZulinInfoSave(db::Connection& conn, DocumentRecord& order, const QString& operatorId) {
    const auto& map = documentMap();
    db::Transaction tx(conn);
    order.FixType = 0;
    order.YdCarCode = order.YdCarCode.trimmed();
    QString released;
    const bool isNew = order.FixNum < 1;
    if (isNew) {
        order.InputMan = operatorId;
        order.CarCode = core::server::fn_GetDanCode(conn, conn.serverNow(), kRentalSeries);
        map.insert(conn, order);
        // When the series yields no number, the key's digits become the number: key 1057 gives
        // CarCode "1057".
        if (order.CarCode.isEmpty()) {
            order.CarCode = QString::number(order.FixNum);
            conn.exec(QStringLiteral("UPDATE CarRepInfo SET CarCode = ? WHERE FixNum = ?"), {order.CarCode, order.FixNum});
        }
    } else {
        // This read has to come before map.update, which overwrites YdCarCode; an empty stored
        // number leaves released empty, and markReservation then skips it.
        const QString before = storedReservation(conn, order.FixNum);
        if (before != order.YdCarCode)
            released = before;
        map.update(conn, order);
        // The number is read back from the stored row, so the returned CarCode is the stored one,
        // not whatever the window sent.
        order.CarCode = conn.scalar(QStringLiteral("SELECT CarCode FROM CarRepInfo WHERE FixNum = ?"), {order.FixNum})
                            .toString()
                            .trimmed();
    }
    // The release comes first; released is set only when the number changed, so one save never
    // releases and marks the same reservation.
    markReservation(conn, released, false);
    markReservation(conn, order.YdCarCode, true);
    markAffiliation(conn, order.FixNum, order.CarCPH.trimmed(), isNew);
    tx.commit();
    return {order.FixNum, order.CarCode};
}

} // namespace rental::server
