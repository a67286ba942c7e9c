/*
 * Turns dates and date-times into the text both engines store, and reads them back from whatever
 * the driver returns. Writes give formatted text or a typed null; reads take a QDateTime or QDate
 * directly, else clean up the text and try three formats.
 */
#include "db/DateTimeText.h"

namespace db {

QVariant dateTimeToDb(const QDateTime& dt) {
    // An invalid value binds as a NULL of string type.
    if (!dt.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    return dt.toString(kDateTimeFormat);
}

QVariant dateToDb(const QDate& d) {
    if (!d.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    return d.toString(kDateFormat);
}

QDateTime parseDateTimeText(const QString& raw) {
    QString text = raw.trimmed();
    // An ISO "T" between date and time becomes a space, so the first format matches.
    if (text.size() > 10 && text[10] == QLatin1Char('T'))
        text[10] = QLatin1Char(' ');
    // Searching from index 10 skips the date part.
    const int dot = text.indexOf(QLatin1Char('.'), 10);
    if (dot > 0)
        text.truncate(dot); // fractions of seconds
    static const QString formats[] = {
        QStringLiteral("yyyy-MM-dd HH:mm:ss"),
        QStringLiteral("yyyy-MM-dd HH:mm"),
        QStringLiteral("yyyy-MM-dd"),
    };
    // Longest format first; the first valid parse wins, and none gives an invalid QDateTime.
    for (const auto& f : formats) {
        QDateTime dt = QDateTime::fromString(text, f);
        if (dt.isValid())
            return dt;
    }
    return {};
}

QDateTime dateTimeFromDb(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        QDateTime dt = v.toDateTime();
        // Local wall-clock time, whatever the driver attached.
        return QDateTime(dt.date(), dt.time());
    }
    case QMetaType::QDate:
        // A bare date reads as midnight.
        return QDateTime(v.toDate(), QTime(0, 0));
    default:
        return parseDateTimeText(v.toString());
    }
}

QDate dateFromDb(const QVariant& v) {
    return dateTimeFromDb(v).date();
}

} // namespace db
