#include "core/base/BirthdayWindow.h"

namespace core {

namespace {

// Month * 100 + day, as MonthDay() gives it for a date column: the days of a year in order.
int monthDay(const QDate& d) {
    return d.month() * 100 + d.day();
}

// The window's last month and day. A window that ends on 28 February of a year without a
// 29th ends on 229 instead, taking in the birthdays of 29 February.
int lastMonthDay(const QDate& end) {
    if (end.month() == 2 && end.day() == 28 && !QDate::isLeapYear(end.year()))
        return 229;
    return monthDay(end);
}

} // namespace

QString BirthdayWindowCondition(const QString& column, const QDate& today, int days, QVariantList& params) {
    if (days < 0)
        return QStringLiteral("1 = 0");
    // MonthDay() is NULL for a NULL date and, on SQLite, for an empty text.
    const QString md = QStringLiteral("MonthDay(%1)").arg(column);
    if (days >= 366)
        return md + QStringLiteral(" IS NOT NULL");
    const QDate end = today.addDays(days);
    // One range of the month-and-day index, or two when the window runs over the year's end.
    params << monthDay(today) << lastMonthDay(end);
    if (end.year() == today.year())
        return md + QStringLiteral(" BETWEEN ? AND ?");
    // Each part holds a few days of the year. Told so, SQLite reads both ranges instead of every
    // customer in the list's order (it takes a bound range for a quarter of the rows).
    return QStringLiteral("(likelihood(%1 >= ?, 0.05) OR likelihood(%1 <= ?, 0.05))").arg(md);
}

} // namespace core
