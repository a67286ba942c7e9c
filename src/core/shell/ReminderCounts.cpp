#include "core/shell/ReminderCounts.h"

#include "core/base/BirthdayWindow.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Query.h"

namespace core {

namespace {

// Start of the day `days` after today: "fewer than `days` whole days from today" means
// "before this moment".
QDateTime dayStart(const QDate& today, int days) {
    return QDateTime(today.addDays(days), QTime(0, 0));
}

} // namespace

ReminderCounts CountReminders(db::Connection& conn, const ReminderOptions& o) {
    const QDate today = o.now.date();
    QVariantList params;
    const QString store = o.departFilter.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + o.departFilter;
    QString own;
    QVariantList ownParam;
    if (!o.ownOnlyUserId.isEmpty()) {
        own = QStringLiteral(" AND a.InputMan = ?");
        ownParam << o.ownOnlyUserId;
    }
    QStringList parts;
    const auto add = [&](const QString& sql, const QVariantList& values, bool ownRows) {
        parts << sql + store + (ownRows ? own : QString());
        params << values;
        if (ownRows)
            params << ownParam;
    };

    add(QStringLiteral("SELECT COUNT(1) FROM CarRepInfo a WHERE COALESCE(a.FixType, 0) IN (0, 2) "
                       "AND (a.DanjuFlags & 4) = 0 AND a.HuanCarDate IS NULL "
                       "AND (CASE WHEN a.XuzuDate IS NOT NULL THEN a.XuzuEndDate ELSE a.CarEndDate END) < ?"),
        {o.now}, true);
    add(QStringLiteral("SELECT COUNT(1) FROM CarRepInfo a WHERE COALESCE(a.FixType, 0) = 1 "
                       "AND (a.DanjuFlags & 68) = 0 AND a.CarBeginDate > ?"),
        {o.now.addDays(-o.reservationDays)}, true);
    add(QStringLiteral("SELECT COUNT(1) FROM CarRepInfo a WHERE COALESCE(a.FixType, 0) IN (0, 2) "
                       "AND (a.DanjuFlags & 4) = 0 AND a.EndHuifangDate IS NULL")
            + (o.visitSettledOnly ? QStringLiteral(" AND a.JiesuanDate IS NOT NULL") : QString()),
        {}, true);
    {
        QVariantList values;
        const QString window = BirthdayWindowCondition(QStringLiteral("a.BirthDate"), today, o.birthdayDays, values);
        add(QStringLiteral("SELECT COUNT(1) FROM CustomInfo a WHERE (a.CustomFlag & 1) = 0 AND a.BirthDate IS NOT NULL "
                           "AND ") + window,
            values, false);
    }
    const QDateTime carDue = dayStart(today, o.carDueDays);
    add(QStringLiteral("SELECT COUNT(1) FROM CarListInfo a WHERE (COALESCE(a.CarFlag, 0) & 1) = 0 "
                       "AND (a.BaoxianDaoqiDate IS NOT NULL OR a.BaoxianDaoqiDate2 IS NOT NULL) "
                       "AND (a.BaoxianDaoqiDate < ? OR a.BaoxianDaoqiDate2 < ?)"),
        {carDue, carDue}, false);
    add(QStringLiteral("SELECT COUNT(1) FROM CarListInfo a WHERE (COALESCE(a.CarFlag, 0) & 1) = 0 "
                       "AND a.YearCheckDaoqiDate IS NOT NULL AND a.YearCheckDaoqiDate < ?"),
        {carDue}, false);
    add(QStringLiteral("SELECT COUNT(1) FROM CarListInfo a WHERE (COALESCE(a.CarFlag, 0) & 1) = 0 "
                       "AND a.NextBaoyangDate IS NOT NULL AND a.NextBaoyangDate < ?"),
        {carDue}, false);
    {
        QVariantList values;
        const QString window = BirthdayWindowCondition(QStringLiteral("a.DT_birthday"), today, o.birthdayDays, values);
        add(QStringLiteral("SELECT COUNT(1) FROM DepartPeson a WHERE a.I_signed = 1 AND a.DT_birthday IS NOT NULL AND ")
                + window,
            values, false);
    }
    add(QStringLiteral("SELECT COUNT(1) FROM CarRepInfo a WHERE COALESCE(a.FixType, 0) = 2 "
                       "AND a.NextSKDate IS NOT NULL AND (a.DanjuFlags & 4) = 0 AND a.NextSKDate < ?"),
        {dayStart(today, o.collectionDays + 1)}, true);
    add(QStringLiteral("SELECT COUNT(1) FROM DepartPeson a WHERE a.I_signed = 1 AND a.daoqirq IS NOT NULL "
                       "AND a.daoqirq < ?"),
        {today.addDays(o.licenceDays)}, false);

    QString sql = QStringLiteral("SELECT ");
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        sql += QStringLiteral("(%1) AS Tishi%2").arg(parts[i]).arg(i + 1);
    }
    db::Query q(conn, sql);
    q.bindAll(params).exec();
    ReminderCounts counts{};
    if (q.next())
        for (int i = 0; i < ReminderCountSize; ++i)
            counts[i] = q.integer(i);
    return counts;
}

ReminderOptions CurrentReminderOptions() {
    const TDM_data& dm = *DM_data;
    ReminderOptions o;
    o.now = GetServerDateTime();
    o.departFilter = dm.DepartFilter;
    if (dm.RightFlags[QxOwnOnly])
        o.ownOnlyUserId = dm.LoginUserID;
    o.birthdayDays = GetSysbaseValue(12);
    o.carDueDays = GetSysbaseValue(13);
    o.visitSettledOnly = GetSysbaseValue(23) == 1;
    o.reservationDays = GetSysbaseValue(25);
    o.collectionDays = GetSysbaseValue(26);
    o.licenceDays = GetSysbaseValue(29);
    return o;
}

} // namespace core
