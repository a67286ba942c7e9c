#include "rental/status/OkCarSearchQuery.h"

#include "core/lists/ListQuery.h"
#include "db/DateTimeText.h"

#include <algorithm>

namespace rental {

OkCarSearchDays okCarSearchDays(const QDateTime& from, const QDateTime& to, const QDateTime& now) {
    OkCarSearchDays d;
    d.start = from.date() < now.date() ? now : from;
    d.firstDay = QDateTime(d.start.date(), QTime(0, 0));
    d.secondDay = d.firstDay.addDays(1);
    d.lastDay = QDateTime(to.date(), QTime(0, 0));
    d.afterLastDay = d.lastDay.addDays(1);
    return d;
}

namespace {

QVariant at(const QDateTime& dt) {
    return db::dateTimeToDb(dt);
}

// The three ways a record's days [begin, end] meet the search's days: it begins on one of them;
// it begins on or before the first and ends on or after the last (or has no end, when
// `openEnded`); or it ends on one of them (from the first day on, or, for orders, from the day
// after the first).
QString overlap(const QString& begin, const QString& end, bool endFromFirstDay, bool openEnded,
                const OkCarSearchDays& d, QVariantList& p) {
    p << at(d.firstDay) << at(d.afterLastDay) << at(d.secondDay) << at(d.lastDay)
      << at(endFromFirstDay ? d.firstDay : d.secondDay) << at(d.afterLastDay);
    const QString reachesLast = openEnded ? QStringLiteral("(%1 >= ? OR %1 IS NULL)").arg(end) : end + QStringLiteral(" >= ?");
    return QStringLiteral("((%1 >= ? AND %1 < ?) OR (%1 < ? AND %3) OR (%2 >= ? AND %2 < ?))").arg(begin, end, reachesLast);
}

} // namespace

OkCarSearchStatement okCarSearchStatement(const OkCarSearch& s, const QString& departFilter, const QDateTime& now) {
    const OkCarSearchDays d = okCarSearchDays(s.from, s.to, now);
    OkCarSearchStatement out;
    QString& sql = out.sql;
    QVariantList& p = out.params;
    sql = QStringLiteral(
        "SELECT (SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 4 AND x.ValueOrder = a.CarType) AS CarTypeName, "
        "(SELECT x.SBValues FROM SBItemValue x WHERE x.ItemID = 6 AND x.ValueOrder = a.RanyouType) AS RanyouTypeName, "
        "(SELECT x.ClientName FROM ClientInfo x WHERE x.ClientID = a.ClientID) AS ClientName, "
        "(SELECT x.DepartName FROM Department x WHERE x.DepartID = a.DepartID) AS DepartName, "
        "a.* FROM CarListInfo a WHERE a.CarFlag & 1 = 0");

    // Orders neither void nor handed back that end (extension included) after the start, read from
    // ix_CarRepInfo_Open_EndDate (the likelihood as in loadCarOccupations).
    const QString orderEnd = QStringLiteral("COALESCE(x.XuzuEndDate, x.CarEndDate)");
    sql += QStringLiteral(
               " AND a.CarCPH NOT IN (SELECT x.CarCPH FROM CarRepInfo x WHERE x.CarCPH IS NOT NULL "
               "AND likelihood(x.HuanCarDate IS NULL, 0.9) AND %1 > ? AND x.FixType IN (0, 2) AND x.DanjuFlags & 4 = 0 AND ")
               .arg(orderEnd);
    p << at(d.start);
    sql += overlap(QStringLiteral("x.CarBeginDate"), orderEnd, false, false, d, p) + QLatin1Char(')');

    if (s.reservations) {
        sql += QStringLiteral(" AND a.CarCPH NOT IN (SELECT x.CarCPH FROM CarRepInfo x WHERE x.CarCPH IS NOT NULL "
                              "AND x.FixType = 1 AND x.CarEndDate > ? AND x.DanjuFlags & 68 = 0 AND ");
        p << at(d.start);
        sql += overlap(QStringLiteral("x.CarBeginDate"), QStringLiteral("x.CarEndDate"), true, false, d, p) + QLatin1Char(')');
    }
    if (s.internalUse) {
        // An internal use without a planned return keeps the car until it is back.
        sql += QStringLiteral(" AND a.CarCPH NOT IN (SELECT f.CarCPH FROM CarFuzhuInfo f WHERE f.DanjuType = 0 "
                              "AND f.EndDate IS NULL AND ");
        sql += overlap(QStringLiteral("f.BeginDate"), QStringLiteral("f.NextDate"), true, true, d, p) + QLatin1Char(')');
    }
    if (s.repair) {
        sql += QStringLiteral(" AND a.CarCPH NOT IN (SELECT f.CarCPH FROM CarFuzhuInfo f WHERE f.DanjuType = 3 "
                              "AND f.EndDate IS NULL AND f.BeginDate < ?)");
        p << at(std::max(d.secondDay, d.afterLastDay));
    }

    // The operator's stores, then the panel's filters.
    if (!departFilter.trimmed().isEmpty())
        sql += QStringLiteral(" AND a.") + departFilter.trimmed();
    if (!s.plate.trimmed().isEmpty())
        core::AppendContains({QStringLiteral("a.CarCPH")}, s.plate.trimmed(), sql, p);
    if (!s.name.trimmed().isEmpty())
        core::AppendContains({QStringLiteral("a.CarName")}, s.name.trimmed(), sql, p);
    if (!s.colour.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND a.CarYanse = ?");
        p << s.colour.trimmed();
    }
    const auto equalsId = [&](const char* column, const std::optional<int>& id) {
        if (!id)
            return;
        sql += QStringLiteral(" AND a.%1 = ?").arg(QLatin1String(column));
        p << *id;
    };
    equalsId("CarType", s.carType);
    equalsId("DepartID", s.departId);
    equalsId("RanyouType", s.fuel);
    sql += QStringLiteral(" ORDER BY a.CarCPH, a.CarName");
    return out;
}

} // namespace rental
