/*
 * Checks whether a car is free over a period before a document books it. fn_CheckCarRecord checks
 * the plate and times and refuses a disposed car. It then runs two queries for the
 * earliest-starting occupation: firstDocument over rentals, long-term orders and reservations, and
 * firstRecord over internal-use and maintenance records. It keeps whichever starts first and
 * formats it as one line. RefuseScheduleClash reads switch 21 and takes the car's lock before
 * running the check, so the read that decides the refusal already happens under the lock.
 */
#include "documents/server/ScheduleCheck.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Query.h"

#include <QStringList>
#include <optional>

namespace documents::server {

namespace {

// One record that keeps the car over part of the asked period.
struct Occupation {
    QString what;   // "租赁单", "预约单", ...
    QString number; // its document number
    QDateTime from;
    QDateTime to;   // invalid: no end
};

// Minutes only: the clash line shows times to the minute, although RefuseScheduleClash passes
// texts with seconds.
QString timeText(const QDateTime& dt) {
    return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

// FixType 1 is a reservation and 2 a long-term order; 0 and any other value are named a rental
// order.
QString documentName(int fixType) {
    switch (fixType) {
    case 1:
        return QStringLiteral("预约单");
    case 2:
        return QStringLiteral("长租单");
    default:
        return QStringLiteral("租赁单");
    }
}

// The reservation numbers a rental or long-term order must not clash with: the one a saved
// time-share rental carries in YdCarCode (on long-term orders that column is the paper contract
// number) and the one a new rental is taking up.
QStringList takenUpReservations(db::Connection& conn, int kind, qint64 ownId, const QString& reservation) {
    QStringList numbers;
    // Reservations and internal-use records exclude no reservation here, so the list stays empty
    // for them.
    if (kind != kScheduleRental)
        return numbers;
    if (!reservation.trimmed().isEmpty())
        numbers << reservation.trimmed();
    if (ownId > 0) {
        // FixType 0 only: a long-term order's YdCarCode holds the paper contract number and must
        // not exclude a reservation.
        db::Query q(conn, QStringLiteral("SELECT YdCarCode FROM CarRepInfo WHERE FixNum = ? AND FixType = 0"));
        q.bind(ownId).exec();
        // A stored number equal to the given one is skipped, so each number adds a single
        // exclusion.
        if (q.next() && !q.text(0).trimmed().isEmpty() && !numbers.contains(q.text(0).trimmed()))
            numbers << q.text(0).trimmed();
    }
    return numbers;
}

// Rentals, long-term orders and reservations. Served by ix_CarRepInfo_CarCPH_EndDate: only the
// car's documents that end after the asked begin are visited.
std::optional<Occupation> firstDocument(db::Connection& conn, int kind, qint64 ownId, const QString& plate,
                                        const QDateTime& begin, const QDateTime& end, const QString& reservation) {
    // Overlap test: a document clashes when its end (the extended end when set) is after the asked
    // begin and its start is before the asked end. An order ending exactly at the begin does not
    // clash. A reservation counts while neither bit 4 nor bit 64 is set (68 = 4 + 64).
    QString sql = QStringLiteral(
        "SELECT FixType, CarCode, CarBeginDate, COALESCE(XuzuEndDate, CarEndDate) AS EndAt FROM CarRepInfo "
        "WHERE CarCPH = ? AND COALESCE(XuzuEndDate, CarEndDate) > ? AND CarBeginDate < ? "
        "AND ((FixType IN (0, 2) AND (DanjuFlags & 4) = 0 AND HuanCarDate IS NULL) "
        "OR (FixType = 1 AND (DanjuFlags & 68) = 0))");
    // The values follow the placeholders: plate, then begin for the end test, then end for the
    // start test.
    QVariantList params{plate, db::dateTimeToDb(begin), db::dateTimeToDb(end)};
    // The own row is excluded only within the FixTypes of its kind, so a row of another kind with
    // the same FixNum still counts.
    if (ownId > 0 && kind == kScheduleRental) {
        sql += QStringLiteral(" AND NOT (FixNum = ? AND FixType IN (0, 2))");
        params << ownId;
    }
    if (ownId > 0 && kind == kScheduleReservation) {
        sql += QStringLiteral(" AND NOT (FixNum = ? AND FixType = 1)");
        params << ownId;
        // The rental that took this reservation up.
        const QString number =
            conn.scalar(QStringLiteral("SELECT CarCode FROM CarRepInfo WHERE FixNum = ? AND FixType = 1"), {ownId})
                .toString()
                .trimmed();
        // A blank or NULL CarCode adds no exclusion; matching '' would exclude every rental
        // without a YdCarCode.
        if (!number.isEmpty()) {
            sql += QStringLiteral(" AND NOT (FixType = 0 AND COALESCE(YdCarCode, '') = ?)");
            params << number;
        }
    }
    for (const QString& number : takenUpReservations(conn, kind, ownId, reservation)) {
        sql += QStringLiteral(" AND NOT (FixType = 1 AND COALESCE(CarCode, '') = ?)");
        params << number;
    }
    // Only the earliest-starting clash is fetched; the caller compares its start with
    // firstRecord's.
    sql += QStringLiteral(" ORDER BY CarBeginDate LIMIT 1");
    db::Query q(conn, sql);
    q.bindAll(params).exec();
    if (!q.next())
        return std::nullopt;
    return Occupation{documentName(static_cast<int>(q.integer(0))), q.text(1).trimmed(), q.dateTime(2), q.dateTime(3)};
}

// Internal-use records not yet back and maintenance not yet completed, by the vehicle register's
// index of one car's records of a kind (CarCPH, DanjuType, BeginDate).
std::optional<Occupation> firstRecord(db::Connection& conn, int kind, qint64 ownId, const QString& plate,
                                      const QDateTime& begin, const QDateTime& end) {
    // Kinds 0 and 3 still open (EndDate NULL). Kind 0 overlaps when it began before the asked end
    // and its NextDate is NULL or after the begin. Kind 3 overlaps once it began before the end,
    // whatever its NextDate holds.
    QString sql = QStringLiteral(
        "SELECT DanjuType, Danhao, BeginDate, NextDate FROM CarFuzhuInfo "
        "WHERE CarCPH = ? AND DanjuType IN (0, 3) AND EndDate IS NULL AND BeginDate < ? "
        "AND (DanjuType = 3 OR NextDate IS NULL OR NextDate > ?)");
    // Here end is bound before begin, matching this query's placeholder order.
    QVariantList params{plate, db::dateTimeToDb(end), db::dateTimeToDb(begin)};
    // Only an internal-use save excludes its own row by Recnum; for the other kinds ownId is a
    // CarRepInfo FixNum.
    if (ownId > 0 && kind == kScheduleInternalUse) {
        sql += QStringLiteral(" AND Recnum <> ?");
        params << ownId;
    }
    sql += QStringLiteral(" ORDER BY BeginDate LIMIT 1");
    db::Query q(conn, sql);
    q.bindAll(params).exec();
    if (!q.next())
        return std::nullopt;
    const bool maintenance = q.integer(0) == 3;
    // A maintenance record's NextDate is the next service, not the end of the work.
    return Occupation{maintenance ? QStringLiteral("维修保养单") : QStringLiteral("内部用车单"), q.text(1).trimmed(),
                      q.dateTime(2), maintenance ? QDateTime() : q.dateTime(3)};
}

} // namespace

QString fn_CheckCarRecord(db::Connection& conn, int kind, qint64 ownId, const QString& plateText,
                          const QString& beginText, const QString& endText, const QString& reservation) {
    const QString plate = plateText.trimmed();
    // An unparsable text gives an invalid QDateTime and therefore the input-error message.
    const QDateTime begin = db::parseDateTimeText(beginText.trimmed());
    const QDateTime end = db::parseDateTimeText(endText.trimmed());
    // A reservation without a plate holds no car, so it passes before any time check.
    if (plate.isEmpty() && kind == kScheduleReservation)
        return {};
    // Equal begin and end are rejected: the end must be strictly later.
    if (plate.isEmpty() || !begin.isValid() || !end.isValid() || end <= begin)
        return QStringLiteral("请输入正确的用车时间！");

    // A plate missing from the register reads as a null value, which toLongLong turns into 0, so
    // that car is not treated as disposed.
    const qint64 carFlag =
        conn.scalar(QStringLiteral("SELECT CarFlag FROM CarListInfo WHERE CarCPH = ?"), {plate}).toLongLong();
    if ((carFlag & 1) != 0)
        return QStringLiteral("车辆 %1 已处置，不能使用").arg(plate);

    std::optional<Occupation> first = firstDocument(conn, kind, ownId, plate, begin, end, reservation);
    const std::optional<Occupation> record = firstRecord(conn, kind, ownId, plate, begin, end);
    // The earlier start wins; on equal starts the document is kept, because the record replaces it
    // only when it starts strictly earlier.
    if (record && (!first || record->from < first->from))
        first = record;
    if (!first)
        return {};
    // An invalid end (maintenance, or internal use without NextDate) gives the open-ended form "…
    // 起已被 … 占用".
    if (!first->to.isValid())
        return QStringLiteral("车辆 %1 %2 起已被%3 %4 占用").arg(plate, timeText(first->from), first->what, first->number);
    return QStringLiteral("车辆 %1 %2 至 %3 已被%4 %5 占用")
        .arg(plate, timeText(first->from), timeText(first->to), first->what, first->number);
}

int ScheduleSwitch(db::Connection& conn) {
    // A missing Sysbase row reads as 0, which means no check.
    return conn.scalar(QStringLiteral("SELECT ValueInt FROM Sysbase WHERE SysID = 21")).toInt();
}

void LockCar(db::Connection& conn, const QString& plate) {
    if (conn.isSqlite())
        return;
    // FOR UPDATE holds the register row until the transaction ends. For a plate with no row, the
    // transaction-scoped advisory lock on "car:" plus the plate serialises its saves instead, and
    // commit or rollback releases it.
    db::Query car(conn, QStringLiteral("SELECT 1 FROM CarListInfo WHERE CarCPH = ? FOR UPDATE"));
    car.bind(plate.trimmed()).exec();
    if (!car.next())
        conn.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?))"), {QStringLiteral("car:") + plate.trimmed()});
}

void RefuseScheduleClash(db::Connection& conn, const QString& operation, const CarBooking& booking,
                         bool clashAccepted) {
    const int mode = ScheduleSwitch(conn);
    // Any value other than 1 or 2 skips both the lock and the check.
    if (mode != 1 && mode != 2)
        return;
    LockCar(conn, booking.plate);
    // An invalid time becomes empty text, which fn_CheckCarRecord answers with its input-error
    // message; that non-empty text is refused like a clash.
    const auto text = [](const QDateTime& dt) {
        return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : QString();
    };
    const QString clash = fn_CheckCarRecord(conn, booking.kind, booking.ownId, booking.plate, text(booking.begin),
                                            text(booking.end), booking.reservation)
                              .trimmed();
    // Mode 2 refuses every clash; mode 1 refuses one only when the operator has not accepted it.
    if (!clash.isEmpty() && (mode == 2 || !clashAccepted))
        throw db::Refused(operation, clash);
}

} // namespace documents::server
