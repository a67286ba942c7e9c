#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace rental::server {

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

} // namespace rental::server
