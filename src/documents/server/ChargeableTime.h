#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace documents::server {

// Chargeable time of a period, counted alike by every window, dialog, procedure and report.
// Every started period counts: with m the minutes from begin to end (a started minute counts
// whole), days = ceil(m / 1440), hours = ceil(m / 60), minutes = m. Any positive period counts
// at least 1; an end at or before the begin counts 0, and so does a missing or invalid begin or
// end (NULL in, nothing charged).
//
// The clock readings are taken as they stand (wall-clock time, no time zone): a period over a
// change to or from summer time counts the hours the documents show.
//
// Texts are date-times as the windows hold them, "yyyy-MM-dd hh:mm" (also with seconds, or a
// date alone for midnight).
qint64 fn_GetSumUseCarDay(const QDateTime& begin, const QDateTime& end);
qint64 fn_GetSumUseCarHour(const QDateTime& begin, const QDateTime& end);
qint64 fn_GetSumUseCarMin(const QDateTime& begin, const QDateTime& end);
qint64 fn_GetSumUseCarDay(const QString& begin, const QString& end);
qint64 fn_GetSumUseCarHour(const QString& begin, const QString& end);
qint64 fn_GetSumUseCarMin(const QString& begin, const QString& end);

// A chargeable count as stored: NULL where the period was not counted.
QVariant countOrNull(bool counted, qint64 count);

// The used time of a period: its chargeable days, hours and minutes, all three counted by the
// rule above; all three empty (NULL) when the begin or the end is missing.
struct UsedTime {
    std::optional<qint64> days, hours, minutes;
};
// What a returned order stores (UsCarDay, UsCarHour, UsCarMinute), counted from the term's begin
// (CarBeginDate), from which the rent is charged, to the return, whatever the order is billed by;
// its print and the reports (the rankings' 用车天数, 用车小时, 用车分钟) read and sum what is
// stored. A reservation stores its booked period the same way.
UsedTime PeriodUsedTime(const QDateTime& begin, const QDateTime& end);
UsedTime PeriodUsedTime(const QString& begin, const QString& end);
// What the settlement dialogs show as 用车天数, 用车小时 and 用车分钟: the period's used time in
// the one unit the order is billed by (QixianType): "按时" hours, "按分" minutes, "按次" none (its
// uses are counted in UsCarNumber), every other mode days (the day modes, a long-term order's 包月
// and 包年); the other counts empty.
UsedTime SettlementUsedTime(const QString& billingMode, const QDateTime& termBegin, const QDateTime& returned);
UsedTime SettlementUsedTime(const QString& billingMode, const QString& termBegin, const QString& returned);
// A count as stored: NULL when empty.
QVariant countToDb(const std::optional<qint64>& count);

} // namespace documents::server
