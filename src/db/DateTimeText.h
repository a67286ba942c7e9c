#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Date-times travel to and from both engines as plain text "yyyy-MM-dd HH:mm:ss"
// (dates as "yyyy-MM-dd"); PostgreSQL casts such text to its timestamp and date columns.
namespace db {

inline const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Bound values: NULL for an invalid date-time.
QVariant dateTimeToDb(const QDateTime& dt);
QVariant dateToDb(const QDate& d);

// Reads a column value of either engine: a QDateTime (PostgreSQL), or text (SQLite).
QDateTime dateTimeFromDb(const QVariant& v);
QDate dateFromDb(const QVariant& v);

// Parses "yyyy-MM-dd", "yyyy-MM-dd HH:mm" or "yyyy-MM-dd HH:mm:ss" (also with a "T").
QDateTime parseDateTimeText(const QString& text);

} // namespace db
