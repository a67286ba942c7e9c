#pragma once

#include <QDate>
#include <QString>
#include <QVariantList>

namespace core {

// The condition that a date column's month and day fall on a birthday between `today` and
// `today + days` (both included), across the year's end; a 29 February birthday falls on
// 28 February in other years. A NULL date (or, on SQLite, an empty text) never falls in the
// window. It compares MonthDay(column), which an index on it serves. Text with "?" placeholders;
// the values are appended to `params`. The reminder counts and the birthday filters of the lists
// they lead to use this one window.
QString BirthdayWindowCondition(const QString& column, const QDate& today, int days, QVariantList& params);

} // namespace core
