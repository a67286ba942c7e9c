#include "core/base/BirthdayWindow.h"

namespace core {

namespace {

QString monthDay(const QDate& d) {
    return d.toString(QStringLiteral("MM-dd"));
}

} // namespace

QString BirthdayWindowCondition(const QString& column, const QDate& today, int days, QVariantList& params) {
    if (days < 0)
        return QStringLiteral("1 = 0");
    if (days >= 366)
        return column + QStringLiteral(" IS NOT NULL");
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

} // namespace core
