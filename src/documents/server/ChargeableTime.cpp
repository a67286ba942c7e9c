/*
 * Counts the started minutes, hours and days between two clock readings, given as QDateTime or as
 * text, rounding any part period up. SettlementUsedTime keeps only the figure that a billing mode
 * charges. countOrNull and countToDb turn a missing count into a typed database NULL.
 */
#include "documents/server/ChargeableTime.h"


namespace documents::server {

namespace {

constexpr qint64 kMinutesPerHour = 60;
constexpr qint64 kMinutesPerDay = 1440;

// The started minutes from begin to end on the clock readings themselves, so that no time zone
// or summer-time change of the machine shifts the count; 0 unless end is after begin.
qint64 startedMinutes(const QDateTime& begin, const QDateTime& end) {
    if (!begin.isValid() || !end.isValid())
        return 0;
    // Rebuilt as UTC from the date and time fields, so both readings share one zone with no
    // offset.
    const QDateTime from(begin.date(), begin.time(), Qt::UTC);
    const QDateTime to(end.date(), end.time(), Qt::UTC);
    const qint64 ms = from.msecsTo(to);
    if (ms <= 0)
        return 0;
    // A part minute counts as started: 61 seconds gives (61000 + 59999) / 60000 = 2, and exactly
    // 60 seconds gives 1.
    return (ms + 59'999) / 60'000;
}

qint64 startedPeriods(qint64 minutes, qint64 minutesPerPeriod) {
    // This is ceiling division and needs a positive period: 0 minutes gives 0, and 1441 minutes
    // gives 2 days.
    return (minutes + minutesPerPeriod - 1) / minutesPerPeriod;
}

// The clock reading of a text as written, "yyyy-MM-dd[ HH:mm[:ss]]" (or with a "T"); also a
// local time that a summer-time change skips.
QDateTime parse(const QString& raw) {
    const QString text = raw.trimmed();
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return {};
    QTime time(0, 0);
    if (text.size() > 10) {
        // After the date, only a space or "T" may follow; any other character makes the text
        // invalid.
        if (text[10] != QLatin1Char(' ') && text[10] != QLatin1Char('T'))
            return {};
        QString clock = text.mid(11);
        // The dot must come after at least one character, so the fraction after the first dot is
        // dropped.
        if (const int dot = clock.indexOf(QLatin1Char('.')); dot > 0)
            clock.truncate(dot); // fractions of seconds
        // Seconds are optional, so "HH:mm:ss" is tried first and then "HH:mm".
        time = QTime::fromString(clock, QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(clock, QStringLiteral("HH:mm"));
        if (!time.isValid())
            return {};
    }
    // Marking the reading as UTC keeps a local hour skipped by summer time valid.
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

qint64 fn_GetSumUseCarDay(const QDateTime& begin, const QDateTime& end) {
    return startedPeriods(startedMinutes(begin, end), kMinutesPerDay);
}

qint64 fn_GetSumUseCarHour(const QDateTime& begin, const QDateTime& end) {
    return startedPeriods(startedMinutes(begin, end), kMinutesPerHour);
}

qint64 fn_GetSumUseCarMin(const QDateTime& begin, const QDateTime& end) {
    return startedMinutes(begin, end);
}

qint64 fn_GetSumUseCarDay(const QString& begin, const QString& end) {
    return fn_GetSumUseCarDay(parse(begin), parse(end));
}

qint64 fn_GetSumUseCarHour(const QString& begin, const QString& end) {
    return fn_GetSumUseCarHour(parse(begin), parse(end));
}

qint64 fn_GetSumUseCarMin(const QString& begin, const QString& end) {
    return fn_GetSumUseCarMin(parse(begin), parse(end));
}

QVariant countOrNull(bool counted, qint64 count) {
    // The null keeps the LongLong type, so a bound NULL stays an integer column value.
    return counted ? QVariant(count) : QVariant(QMetaType(QMetaType::LongLong));
}

UsedTime PeriodUsedTime(const QDateTime& begin, const QDateTime& end) {
    // If either end is unreadable, all three figures are empty.
    if (!begin.isValid() || !end.isValid())
        return {};
    return {fn_GetSumUseCarDay(begin, end), fn_GetSumUseCarHour(begin, end), fn_GetSumUseCarMin(begin, end)};
}

UsedTime PeriodUsedTime(const QString& begin, const QString& end) {
    return PeriodUsedTime(parse(begin), parse(end));
}

// Exactly one figure survives for each mode, except 按次, which charges none. Any other mode,
// including a blank one, is charged by days.
UsedTime SettlementUsedTime(const QString& billingMode, const QDateTime& termBegin, const QDateTime& returned) {
    const UsedTime period = PeriodUsedTime(termBegin, returned);
    const QString mode = billingMode.trimmed();
    if (mode == QStringLiteral("按时"))
        return {std::nullopt, period.hours, std::nullopt};
    if (mode == QStringLiteral("按分"))
        return {std::nullopt, std::nullopt, period.minutes};
    if (mode == QStringLiteral("按次"))
        return {};
    return {period.days, std::nullopt, std::nullopt};
}

UsedTime SettlementUsedTime(const QString& billingMode, const QString& termBegin, const QString& returned) {
    return SettlementUsedTime(billingMode, parse(termBegin), parse(returned));
}

QVariant countToDb(const std::optional<qint64>& count) {
    // An empty count becomes the typed NULL, while a count of 0 stays 0.
    return countOrNull(count.has_value(), count.value_or(0));
}

} // namespace documents::server
