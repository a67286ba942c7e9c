#include "core/shell/ReminderCounts.h"

#include "core/base/BirthdayWindow.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "db/Query.h"

#include <optional>
#include <vector>

namespace core {

namespace {

std::array<std::optional<ReminderCriterion>, ReminderCountSize>& criteria() {
    static std::array<std::optional<ReminderCriterion>, ReminderCountSize> registered;
    return registered;
}

} // namespace

void RegisterReminder(ReminderCriterion criterion) {
    const int i = criterion.count;
    if (i >= 0 && i < ReminderCountSize)
        criteria()[static_cast<std::size_t>(i)] = std::move(criterion);
}

QString ReminderCondition(ReminderCount count, const ReminderOptions& o, QVariantList& params) {
    if (count < 0 || count >= ReminderCountSize)
        return QStringLiteral("(1 = 0)");
    const auto& c = criteria()[static_cast<std::size_t>(count)];
    if (!c)
        return QStringLiteral("(1 = 0)");
    QString condition = QStringLiteral("(") + c->condition(o, params) + QLatin1Char(')');
    if (c->ownDocuments && !o.ownOnlyUserId.isEmpty()) {
        condition = QStringLiteral("(") + condition + QStringLiteral(" AND a.InputMan = ?)");
        params << o.ownOnlyUserId;
    }
    return condition;
}

ReminderCounts CountReminders(db::Connection& conn, const ReminderOptions& o) {
    const QString store = o.departFilter.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + o.departFilter;
    QVariantList params;
    QStringList parts;
    std::vector<int> counted;
    for (const auto& c : criteria()) {
        if (!c)
            continue;
        parts << QStringLiteral("(SELECT COUNT(1) FROM %1 a WHERE %2%3)")
                     .arg(c->table, ReminderCondition(c->count, o, params), store);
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
