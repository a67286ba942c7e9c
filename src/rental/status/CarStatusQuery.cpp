#include "rental/status/CarStatusQuery.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Query.h"


namespace rental {

QVector<CarStatusRow> loadStatusCars(db::Connection& conn, const CarStatusFilter& filter, const QString& departFilter) {
    QString sql = QStringLiteral(
        "SELECT (SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 4 AND x.ValueOrder = a.CarType) AS CarTypeName, "
        "(SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 6 AND x.ValueOrder = a.RanyouType) AS RanyouTypeName, "
        "(SELECT x.DepartName FROM Department x WHERE x.DepartID = a.DepartID) AS DepartName, "
        "a.CarCPH, a.CarName, a.CarYanse, a.CarPailiang, a.Recnum, a.ZuoweiNumber "
        "FROM CarListInfo a WHERE a.CarFlag & 1 = 0");
    QVariantList params;
    if (!departFilter.trimmed().isEmpty())
        sql += QStringLiteral(" AND a.") + departFilter.trimmed();
    if (filter.departId) {
        sql += QStringLiteral(" AND a.DepartID = ?");
        params << *filter.departId;
    }
    if (filter.carType) {
        sql += QStringLiteral(" AND a.CarType = ?");
        params << *filter.carType;
    }
    if (!filter.colour.isEmpty()) {
        sql += QStringLiteral(" AND a.CarYanse = ?");
        params << filter.colour;
    }
    sql += QStringLiteral(" ORDER BY a.CarCPH, a.CarName");
    db::Query q(conn, sql);
    q.bindAll(params).exec();
    QVector<CarStatusRow> rows;
    while (q.next()) {
        CarStatusRow r;
        r.CarTypeName = q.text(0).trimmed();
        r.RanyouTypeName = q.text(1).trimmed();
        r.DepartName = q.text(2).trimmed();
        r.CarCPH = q.text(3).trimmed();
        r.CarName = q.text(4).trimmed();
        r.CarYanse = q.text(5).trimmed();
        r.CarPailiang = q.text(6).trimmed();
        r.Recnum = q.integer(7);
        r.ZuoweiNumber = q.value(8);
        r.days.fill(CarDayState::Free);
        rows.push_back(std::move(r));
    }
    return rows;
}

namespace {

// A column's wall-clock time without a look-up of the local time zone: a chart reads thousands.
QDateTime wallClock(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return QDateTime(dt.date(), dt.time(), Qt::UTC);
    }
    // The engine's text "yyyy-MM-dd HH:mm:ss" (or without seconds, or a date) read digit by digit:
    // reading it through a format took most of the chart's time.
    const QString text = v.toString();
    const auto number = [&text](qsizetype at, qsizetype length) {
        int n = 0;
        for (qsizetype i = at; i < at + length; ++i) {
            const char16_t c = i < text.size() ? text[i].unicode() : u'x';
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    const auto separated = [&text](qsizetype at, char16_t c) { return at < text.size() && text[at] == c; };
    const bool dayText = separated(4, u'-') && separated(7, u'-');
    const QDate date = dayText ? QDate(number(0, 4), number(5, 2), number(8, 2)) : QDate();
    const bool clock = text.size() >= 16 && (separated(10, u' ') || separated(10, u'T')) && separated(13, u':');
    const QTime time = text.size() >= 19 && clock && separated(16, u':') ? QTime(number(11, 2), number(14, 2), number(17, 2))
                     : clock ? QTime(number(11, 2), number(14, 2))
                             : QTime(0, 0);
    if (!date.isValid() || !time.isValid()) {
        const QDateTime dt = db::dateTimeFromDb(v);
        return dt.isValid() ? QDateTime(dt.date(), dt.time(), Qt::UTC) : QDateTime();
    }
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

QVector<CarOccupation> loadCarOccupations(db::Connection& conn, const QDateTime& from, const QDateTime& until) {
    // Each part reads its own index: the open orders by their end (ix_CarRepInfo_Open_EndDate),
    // the reservations by kind and end (ix_CarRepInfo_FixType_CarEndDate), both without the
    // documents' rows, the open vehicle records by kind and begin. Told how often a test holds where a bound value hides it, SQLite
    // takes neither "HuanCarDate IS NULL" for one row in two nor the orders and reservations begun
    // before the last day for a few (it would read every open order or reservation by its begin).
    // The orders and reservations of one car begun by the end of the first day hold it on the same
    // days until the latest of their ends: they come as one row, their earliest begin with their
    // latest end (a large company has some twenty thousand open orders on 1,500 cars, and each row
    // read costs more than the engine's grouping). Those begun later come one row per begin.
    db::Query q(conn, QStringLiteral(
        "SELECT x.CarCPH, 1 AS Kind, MIN(x.CarBeginDate) AS BeginAt, MAX(COALESCE(x.XuzuEndDate, x.CarEndDate)) AS EndAt "
        "FROM CarRepInfo x WHERE likelihood(x.HuanCarDate IS NULL, 0.9) AND COALESCE(x.XuzuEndDate, x.CarEndDate) > ? "
        "AND likelihood(x.CarBeginDate < ?, 0.95) AND x.FixType IN (0, 2) AND x.DanjuFlags & 4 = 0 "
        "GROUP BY x.CarCPH, CASE WHEN x.CarBeginDate < ? THEN NULL ELSE x.CarBeginDate END "
        "UNION ALL "
        "SELECT x.CarCPH, 2, MIN(x.CarBeginDate), MAX(x.CarEndDate) FROM CarRepInfo x "
        "WHERE x.FixType = 1 AND x.CarEndDate > ? AND likelihood(x.CarBeginDate < ?, 0.95) AND x.DanjuFlags & 68 = 0 "
        "GROUP BY x.CarCPH, CASE WHEN x.CarBeginDate < ? THEN NULL ELSE x.CarBeginDate END "
        "UNION ALL "
        "SELECT f.CarCPH, CASE WHEN f.DanjuType = 0 THEN 3 ELSE 4 END, f.BeginDate, "
        "CASE WHEN f.DanjuType = 0 THEN f.NextDate END FROM CarFuzhuInfo f "
        "WHERE f.DanjuType IN (0, 3) AND f.EndDate IS NULL AND f.BeginDate < ? "
        "AND (f.DanjuType = 3 OR f.NextDate IS NULL OR f.NextDate >= ?)"));
    const QVariant f = db::dateTimeToDb(from);
    const QVariant u = db::dateTimeToDb(until);
    const QDate firstDay = from.date();
    // Begun before the second day: on or before the first.
    const QVariant secondDay = db::dateTimeToDb(QDateTime(firstDay.addDays(1), QTime(0, 0)));
    // An internal use counts on its return day whatever the hour: from the first day's start.
    const QVariant dayStart = db::dateTimeToDb(QDateTime(firstDay, QTime(0, 0)));
    q.bindAll({f, u, secondDay, f, u, secondDay, u, dayStart}).exec();
    QVector<CarOccupation> out;
    while (q.next()) {
        CarOccupation o;
        o.plate = q.text(0).trimmed();
        o.kind = static_cast<CarDayState>(q.integer(1));
        o.begin = wallClock(q.value(2));
        o.end = wallClock(q.value(3));
        out.push_back(std::move(o));
    }
    return out;
}

QVector<CarStatusRow> loadCarStatus(db::Connection& conn, const CarStatusFilter& filter, const QString& departFilter,
                                    const QDateTime& now) {
    QVector<CarStatusRow> rows = loadStatusCars(conn, filter, departFilter);
    if (rows.isEmpty())
        return rows;
    CarDayStates states(now);
    for (const auto& o : loadCarOccupations(conn, now, states.endOfLastDay()))
        states.add(o);
    for (auto& r : rows)
        r.days = states.daysOf(r.CarCPH);
    return rows;
}

} // namespace rental
