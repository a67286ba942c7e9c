#include "core/shell/ReminderCounts.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Query.h"

#include <optional>
#include <vector>

namespace core {

namespace {

QString monthDay(const QDate& d) {
    return d.toString(QStringLiteral("MM-dd"));
}

std::array<std::optional<ReminderCriterion>, ReminderCountSize>& criteria() {
    static std::array<std::optional<ReminderCriterion>, ReminderCountSize> registered;
    return registered;
}

} // namespace

QString BirthdayWindowCondition(const QString& column, const QDate& today, int days, QVariantList& params) {
    if (days < 0)
        return QStringLiteral("1 = 0");
    if (days >= 366)
        return QStringLiteral("1 = 1");
    const QDate end = today.addDays(days);
    // Month and day as "MM-dd" of a date column on both engines (dates travel as ISO text).
    const QString md = QStringLiteral("SUBSTR(CAST(%1 AS VARCHAR(10)), 6, 5)").arg(column);
    QString condition;
    if (end.year() == today.year())
        condition = md + QStringLiteral(" BETWEEN ? AND ?");
    else
        condition = QStringLiteral("(") + md + QStringLiteral(" >= ? OR ") + md + QStringLiteral(" <= ?)");
    params << monthDay(today) << monthDay(end);
    for (int year = today.year(); year <= end.year(); ++year) {
        const QDate feb28(year, 2, 28);
        if (!QDate::isLeapYear(year) && feb28 >= today && feb28 <= end) {
            condition = QStringLiteral("(") + condition + QStringLiteral(" OR ") + md + QStringLiteral(" = ?)");
            params << QStringLiteral("02-29");
            break;
        }
    }
    return condition;
}

void RegisterReminder(ReminderCriterion criterion) {
    const int i = criterion.count;
    if (i >= 0 && i < ReminderCountSize)
        criteria()[static_cast<std::size_t>(i)] = std::move(criterion);
}

ReminderCounts CountReminders(db::Connection& conn, const ReminderOptions& o) {
    const QString store = o.departFilter.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + o.departFilter;
    QVariantList params;
    QStringList parts;
    std::vector<int> counted;
    for (const auto& c : criteria()) {
        if (!c)
            continue;
        QString part = QStringLiteral("(SELECT COUNT(1) FROM %1 a WHERE (%2)%3)").arg(c->table, c->condition(o, params), store);
        if (c->ownDocuments && !o.ownOnlyUserId.isEmpty()) {
            part.insert(part.size() - 1, QStringLiteral(" AND a.InputMan = ?"));
            params << o.ownOnlyUserId;
        }
        parts << part;
        counted.push_back(c->count);
    }
    ReminderCounts counts{};
    if (parts.isEmpty())
        return counts;
    db::Query q(conn, QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")));
    q.bindAll(params).exec();
    if (q.next())
        for (std::size_t i = 0; i < counted.size(); ++i)
            counts[static_cast<std::size_t>(counted[i])] = q.integer(static_cast<int>(i));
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
