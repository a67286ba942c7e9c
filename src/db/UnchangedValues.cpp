/*
 * Decides which bound values of an UPDATE are stored values that an editor gave back unchanged,
 * and puts the stored values in their place. plainAssignments splits the assignment list at its
 * top-level commas and records, for each plain "Column = ?", the index of its bound value.
 * keepUnchangedValues reads those columns from the row at its loaded version. For each one it asks
 * givesBackUnchanged, by the column's declared type, whether the given value is the stored one as
 * a field shows it.
 */
#include "db/UnchangedValues.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QRegularExpression>

namespace db {

namespace {

// One "Column = ?" of an assignment list and the position of its value.
struct PlainAssignment {
    QString column;
    int value = 0;
};

// The plain assignments of "A = ?, B = COALESCE(B, 0) | ?, C = ?": the others (expressions) are
// counted for the positions of the values only.
std::vector<PlainAssignment> plainAssignments(const QString& assignments) {
    // Accepts only a word column, double-quoted or not, then "=" and a single "?"; a piece such as
    // "B = COALESCE(B, 0) | ?" fails and is skipped.
    static const QRegularExpression plain(QStringLiteral(R"re(^\s*"?(\w+)"?\s*=\s*\?\s*$)re"));
    std::vector<PlainAssignment> out;
    int depth = 0;
    // Toggles at each single quote, so commas, brackets and question marks inside string literals
    // are neither split on nor counted; a doubled quote toggles twice and the literal goes on.
    bool quoted = false;
    int marks = 0;
    qsizetype start = 0;
    const auto piece = [&](qsizetype end, int marksBefore) {
        const auto m = plain.match(assignments.mid(start, end - start));
        if (m.hasMatch())
            out.push_back({m.captured(1), marksBefore});
    };
    // The count of question marks before the current piece: for "A = ?, B = f(?, ?), C = ?" the
    // pieces start at 0, 1 and 3, so C binds value 3.
    int marksAtStart = 0;
    for (qsizetype i = 0; i < assignments.size(); ++i) {
        const QChar c = assignments.at(i);
        if (c == u'\'')
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u'?')
            ++marks;
        else if (c == u',' && depth == 0) {
            piece(i, marksAtStart);
            start = i + 1;
            marksAtStart = marks;
        }
    }
    // The last piece has no trailing comma and is matched here.
    piece(assignments.size(), marksAtStart);
    return out;
}

bool isNone(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

bool isTextType(const QString& type) {
    return type.contains(QStringLiteral("char")) || type.contains(QStringLiteral("text"));
}

bool isDateTimeType(const QString& type) {
    return type.startsWith(QStringLiteral("timestamp")) || type == QStringLiteral("datetime");
}

bool isNumberType(const QString& type) {
    return type.contains(QStringLiteral("int")) || type.startsWith(QStringLiteral("numeric"))
        || type.contains(QStringLiteral("real")) || type.contains(QStringLiteral("double"));
}

// A date-time as stored, NULL and the old "empty date" counting as none (invalid).
QDateTime givenOrStoredDateTime(const QVariant& v) {
    const QDateTime dt = dateTimeFromDb(v);
    // A date before 1901-01-02 counts as none, so a stored empty date and a NULL given back
    // compare as the same.
    return dt.isValid() && dt.date() >= QDate(1901, 1, 2) ? dt : QDateTime();
}

QDateTime toTheMinute(const QDateTime& dt) {
    // Drops the seconds and milliseconds of the stored reading.
    return QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute()));
}

} // namespace

bool givesBackUnchanged(const QString& declaredType, const QVariant& given, const QVariant& stored, bool dayOnly) {
    const QString type = declaredType.toLower();
    // Texts that differ only in blanks at either end are unchanged; an invalid or null QVariant
    // reads as an empty text, so NULL and "" match.
    if (isTextType(type))
        return given.toString().trimmed() == stored.toString().trimmed();
    if (isDateTimeType(type)) {
        const QDateTime was = givenOrStoredDateTime(stored);
        const QDateTime now = givenOrStoredDateTime(given);
        // Two nones are unchanged; a none against a date is a change.
        if (!was.isValid() || !now.isValid())
            return !was.isValid() && !now.isValid();
        // For a day-only column a given midnight keeps the stored time: stored 2024-03-05 14:30
        // with given 2024-03-05 00:00 is unchanged.
        if (dayOnly && now.time() == QTime(0, 0))
            return was.date() == now.date();
        // Fields show a time to the minute.
        return now.time().second() == 0 && now.time().msec() == 0 && toTheMinute(was) == now;
    }
    // Only a missing given number against a stored 0 counts: the 0 is kept rather than NULL being
    // written.
    if (isNumberType(type))
        return isNone(given) && !isNone(stored) && stored.toDouble() == 0; // 0 is "none" (an id 0)
    // Any other declared type, an empty one from a failed lookup included, is never treated as
    // unchanged.
    return false;
}

QVariantList keepUnchangedValues(Connection& conn, const LoadedRow& row, const QString& assignments,
                                 const QVariantList& values, const QStringList& dayOnly) {
    std::vector<PlainAssignment> plain;
    // Drops assignments whose position lies beyond the bound values, so indexing kept below stays
    // in range.
    for (const PlainAssignment& a : plainAssignments(assignments))
        if (a.value < values.size())
            plain.push_back(a);
    if (plain.empty())
        return values;
    QStringList columns;
    for (const PlainAssignment& a : plain)
        columns << a.column;
    // The columns are selected in assignment order, so result column i belongs to plain[i]; the
    // RowVersion condition returns no row once the row has moved on.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND RowVersion = ?")
                      .arg(columns.join(QStringLiteral(", ")), row.table, row.keyCondition());
    // On PostgreSQL the row is locked so it cannot change between this read and the caller's
    // update.
    if (!conn.isSqlite())
        sql += QStringLiteral(" FOR UPDATE");
    Query q(conn, sql);
    q.bindAll(row.keyValues()).bind(row.version).exec();
    // No row at that version: the values go back as given.
    if (!q.next())
        return values;
    QVariantList kept = values;
    const auto& types = conn.columnTypes();
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const QVariant stored = q.value(static_cast<int>(i));
        // The type is looked up by the lower-cased column, then by the lower-cased table.
        const QString type = types.value(plain[i].column.toLower()).value(row.table.toLower());
        // A reference into kept, so the assignment below replaces the value in place.
        QVariant& given = kept[plain[i].value];
        // (A NULL of a number type equals 0 for QVariant.)
        const bool same = isNone(given) == isNone(stored) && given == stored;
        // Equal values, and given values that the field did not read back from the stored one, are
        // left as given.
        if (same || !givesBackUnchanged(type, given, stored, dayOnly.contains(plain[i].column, Qt::CaseInsensitive)))
            continue;
        // Bound as the save binds it: a date-time as the layer's text.
        given = isDateTimeType(type) && !isNone(stored) ? dateTimeToDb(dateTimeFromDb(stored)) : stored;
    }
    return kept;
}

} // namespace db
