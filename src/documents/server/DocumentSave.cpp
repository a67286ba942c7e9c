#include "documents/server/DocumentSave.h"
#include "documents/server/DocumentKinds.h"
#include "documents/server/ScheduleCheck.h"
#include "documents/server/StageCall.h"

#include "core/server/Numbering.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RecordMap.h"
#include "db/RowVersion.h"

namespace rental::server {

namespace {

const QString kSaveOperation = QStringLiteral("P_RepZulinInfoSave");
constexpr int kRentalSeries = 1;
constexpr int kAffiliated = 1;        // GuakaoFlag of the order and of the register
constexpr int kFixedPrice = 2;
constexpr int kAffiliationEnded = 4;  // of the register

QVariant textOrNull(const QString& text) {
    return text.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text.trimmed());
}

// The stored order an update starts from, read under its row lock: refused when it is gone, of
// another kind, or sealed for an operator who may not change a sealed order.
struct StoredOrder {
    DocumentRecord record;
    bool settled = false;
    bool pickedUp = false;
    bool returned = false;
};

StoredOrder lockStoredOrder(db::Connection& conn, const DocumentRecord& order, bool maySaveSealed) {
    const qint64 fixNum = order.FixNum;
    const QString gone = QStringLiteral("单据不存在，可能已被删除！");
    if (!LockDocument(conn, fixNum))
        throw db::Refused(kSaveOperation, gone);
    auto record = LoadDocument(conn, fixNum);
    if (!record)
        throw db::Refused(kSaveOperation, gone);
    if (record->FixType != kRentalKind)
        throw db::Refused(kSaveOperation, QStringLiteral("单据类型不符！"));
    if ((record->DanjuFlags & kSealedOrder) && !maySaveSealed)
        throw db::Refused(kSaveOperation, QStringLiteral("已经封单不能在修改！"));
    if (record->RowVersion != order.RowVersion)
        throw db::ChangedElsewhere(kSaveOperation);
    db::Query q(conn, QStringLiteral("SELECT JiesuanDate, QucheDate, HuanCarDate FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    q.next();
    return {std::move(*record), !q.isNull(0), !q.isNull(1), !q.isNull(2)};
}

std::optional<Money> nonZero(const Money& amount) {
    return amount.isZero() ? std::nullopt : std::optional<Money>(amount);
}

// What the order window locks stays as stored, whatever a window sends (a second window on the
// order, another workstation): a settled order's car, period, billing and amounts, and a deposit
// once taken, with the opening total that counts it.
void keepLockedFigures(DocumentRecord& order, const StoredOrder& stored) {
    const DocumentRecord& was = stored.record;
    if (stored.settled) {
        order.CarCPH = was.CarCPH;
        order.CarPmtype = was.CarPmtype;
        order.CarName = was.CarName;
        order.CarYanse = was.CarYanse;
        order.RanyouType = was.RanyouType;
        order.FadongCode = was.FadongCode;
        order.ChejiaCode = was.ChejiaCode;
        order.SuicarFujian = was.SuicarFujian;
        order.QixianType = was.QixianType;
        order.CarBeginDate = was.CarBeginDate;
        order.CarEndDate = was.CarEndDate;
        order.UsHourBegin = was.UsHourBegin;
        order.UsHourCaoPrice = was.UsHourCaoPrice;
        order.UsMinBegin = was.UsMinBegin;
        order.UsMinCaoPrice = was.UsMinCaoPrice;
        order.UsCarNumber = was.UsCarNumber;
        order.DayMaxLichen = was.DayMaxLichen;
        order.LichenPrice = was.LichenPrice;
        order.CarDayPrice = was.CarDayPrice;
        order.ZujinMoneys = was.ZujinMoneys;
        order.DaijiaPrice = was.DaijiaPrice;
        order.DaijiaMoney = was.DaijiaMoney;
        order.YajinMoneys = was.YajinMoneys;
        order.KDSumMoney = was.KDSumMoney;
        return;
    }
    if (!(was.DanjuFlags & kDepositTaken) || order.YajinMoneys == was.YajinMoneys)
        return;
    order.YajinMoneys = was.YajinMoneys;
    const Money total = order.ZujinMoneys.value_or(Money()) + order.DaijiaMoney.value_or(Money())
                        + order.YajinMoneys.value_or(Money());
    order.KDSumMoney = nonZero(total.roundedTo2());
}

} // namespace

CarBooking BookingOf(const DocumentRecord& document, int scheduleKind) {
    return {scheduleKind, document.FixNum, document.CarCPH.trimmed(), document.CarBeginDate, document.CarEndDate,
            document.FixType == kRentalKind ? document.YdCarCode.trimmed() : QString()};
}

bool BooksCarAnew(const DocumentRecord& document, const DocumentRecord& stored, bool released) {
    if (released)
        return false;
    return document.CarCPH.trimmed() != stored.CarCPH.trimmed() || document.CarBeginDate != stored.CarBeginDate
           || document.CarEndDate != stored.CarEndDate;
}

void TakeUpReservation(db::Connection& conn, const QString& operation, const QString& number, qint64 fixNum) {
    if (number.isEmpty())
        return;
    // The lock first: the check below then sees what a rival take-up committed meanwhile.
    // Without writing it, which would raise its version and refuse a reservation window open
    // meanwhile.
    const QVariant reservation = conn.scalar(
        QStringLiteral("SELECT FixNum FROM CarRepInfo WHERE FixType = ? AND CarCode = ?"), {kReservationKind, number});
    if (!reservation.isNull())
        db::lockRow(conn, QStringLiteral("CarRepInfo"), QStringLiteral("FixNum"), reservation);
    const bool free =
        conn.scalar(QStringLiteral("SELECT 1 FROM CarRepInfo WHERE FixType = ? AND CarCode = ? AND (DanjuFlags & ?) = 0 "
                                   "AND ((DanjuFlags & ?) = 0 OR NOT EXISTS (SELECT 1 FROM CarRepInfo r "
                                   "WHERE COALESCE(r.FixType, 0) = 0 AND r.YdCarCode = ? AND r.FixNum <> ? "
                                   "AND (r.DanjuFlags & ?) = 0))"),
                    {kReservationKind, number, kVoid, kTakenUp, number, fixNum, kVoid})
            .isValid();
    if (!free)
        throw db::Refused(operation, QStringLiteral("预约单 %1 不存在、已取消或已被使用！").arg(number));
    conn.exec(QStringLiteral("UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | ? WHERE FixType = ? AND CarCode = ?"),
              {kTakenUp, kReservationKind, number});
}

void ReleaseReservation(db::Connection& conn, const QString& number) {
    if (number.isEmpty())
        return;
    conn.exec(QStringLiteral("UPDATE CarRepInfo SET DanjuFlags = DanjuFlags & ? WHERE FixType = ? AND CarCode = ? "
                             "AND NOT EXISTS (SELECT 1 FROM CarRepInfo r WHERE COALESCE(r.FixType, 0) = 0 "
                             "AND r.YdCarCode = ? AND (r.DanjuFlags & ?) = 0)"),
              {~kTakenUp, kReservationKind, number, number, kVoid});
}

void markAffiliation(db::Connection& conn, qint64 fixNum, const QString& plate, bool isNew) {
    db::Query car(conn, QStringLiteral("SELECT GuakaoFlag, GuakaoCode, GuakaoBl, GuakaoCxPrice FROM CarListInfo "
                                       "WHERE CarCPH = ?"));
    car.bind(plate).exec();
    const bool affiliated =
        car.next() && (car.integer(0) & (kAffiliated | kAffiliationEnded)) == kAffiliated;
    if (!affiliated) {
        if (isNew)
            return; // a new order carries no marks to clear
        conn.exec(QStringLiteral("UPDATE CarRepInfo SET GuakaoFlag = GuakaoFlag & ?, GuakaoCode = NULL, GuakaoBl = NULL, "
                                 "GuakaoCxPrice = NULL WHERE FixNum = ?"),
                  {~(kAffiliated | kFixedPrice), fixNum});
        return;
    }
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

SavedDocument P_RepZulinInfoSave(db::Connection& conn, DocumentRecord& order, const QString& operatorId,
                                 bool maySaveSealed, bool clashAccepted) {
    const auto& map = documentMap();
    db::Transaction tx(conn);
    order.FixType = 0;
    order.YdCarCode = order.YdCarCode.trimmed();
    QString released;
    const bool isNew = order.FixNum < 1;
    bool marksFrozen = false;
    bool voided = false;
    if (isNew) {
        RefuseScheduleClash(conn, kSaveOperation, BookingOf(order, kScheduleRental), clashAccepted);
        order.InputMan = operatorId;
        order.CarCode = core::server::fn_GetDanCode(conn, conn.serverNow(), kRentalSeries);
        map.insert(conn, order);
        if (order.CarCode.isEmpty()) {
            order.CarCode = QString::number(order.FixNum);
            conn.exec(QStringLiteral("UPDATE CarRepInfo SET CarCode = ? WHERE FixNum = ?"), {order.CarCode, order.FixNum});
        }
    } else {
        const StoredOrder stored = lockStoredOrder(conn, order, maySaveSealed);
        voided = stored.record.DanjuFlags & kVoid;
        keepLockedFigures(order, stored);
        if (BooksCarAnew(order, stored.record, voided || stored.returned))
            RefuseScheduleClash(conn, kSaveOperation, BookingOf(order, kScheduleRental), clashAccepted);
        // The owner's share was fixed when the car left.
        marksFrozen = stored.pickedUp || stored.settled;
        const QString before = stored.record.YdCarCode.trimmed();
        if (before != order.YdCarCode)
            released = before;
        map.update(conn, order);
        order.CarCode = conn.scalar(QStringLiteral("SELECT CarCode FROM CarRepInfo WHERE FixNum = ?"), {order.FixNum})
                            .toString()
                            .trimmed();
    }
    ReleaseReservation(conn, released);
    if (!voided) // a void order holds no reservation
        TakeUpReservation(conn, kSaveOperation, order.YdCarCode, order.FixNum);
    if (!marksFrozen)
        markAffiliation(conn, order.FixNum, order.CarCPH.trimmed(), isNew);
    order.RowVersion = map.storedVersion(conn, order);
    tx.commit();
    return {order.FixNum, order.CarCode};
}

} // namespace rental::server
