#include "db/SqlFunctions.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/WriteGuard.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace db {

namespace {

int digits(const unsigned char* t, int from, int count) {
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return -1;
        n = n * 10 + (t[i] - '0');
    }
    return n;
}

// The date and clock reading of a value stored the way the db layer stores date-times
// ("yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd" for midnight), read straight from its bytes: analyses
// call this once per row, and parsing through QDateTime would cost them seconds over a year of
// orders. False when the text has any other form.
bool storedParts(const unsigned char* t, int bytes, QDate& date, QTime& time) {
    if (bytes != 10 && bytes != 19)
        return false;
    if (t[4] != '-' || t[7] != '-')
        return false;
    const int year = digits(t, 0, 4);
    const int month = digits(t, 5, 2);
    const int day = digits(t, 8, 2);
    if (year < 0 || month < 0 || day < 0 || !QDate::isValid(year, month, day))
        return false;
    time = QTime(0, 0);
    if (bytes == 19) {
        if (t[10] != ' ' || t[13] != ':' || t[16] != ':')
            return false;
        const int h = digits(t, 11, 2);
        const int m = digits(t, 14, 2);
        const int sec = digits(t, 17, 2);
        if (!QTime::isValid(h, m, sec))
            return false;
        time = QTime(h, m, sec);
    }
    date = QDate(year, month, day);
    return true;
}

QDateTime storedDateTime(const unsigned char* t, int bytes) {
    QDate date;
    QTime time;
    return storedParts(t, bytes, date, time) ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

// The date alone: no QDateTime is made, as the month and day functions run once per row.
QDate storedDate(const unsigned char* t, int bytes) {
    QDate date;
    QTime time;
    return storedParts(t, bytes, date, time) ? date : QDate();
}

// The date of a date-time argument: the stored form at once, any other through the text parser.
QDate sqliteDateArg(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return {};
    const auto* text = sqlite3_value_text(v);
    const QDate stored = storedDate(text, sqlite3_value_bytes(v));
    if (stored.isValid())
        return stored;
    return parseDateTimeText(QString::fromUtf8(reinterpret_cast<const char*>(text))).date();
}

// The clock reading of a date-time argument (no time zone applied), as sqliteDateArg reads it.
QDateTime sqliteDateTimeArg(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return {};
    const auto* text = sqlite3_value_text(v);
    const QDateTime stored = storedDateTime(text, sqlite3_value_bytes(v));
    if (stored.isValid())
        return stored;
    const QDateTime parsed = parseDateTimeText(QString::fromUtf8(reinterpret_cast<const char*>(text)));
    return parsed.isValid() ? QDateTime(parsed.date(), parsed.time(), Qt::UTC) : QDateTime();
}

// Every started day of the period: with m the started minutes from a to b, ceil(m / 1440).
void chargeableDays(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDateTime a = sqliteDateTimeArg(argv[0]);
    const QDateTime b = sqliteDateTimeArg(argv[1]);
    if (!a.isValid() || !b.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const qint64 ms = a.msecsTo(b);
    if (ms <= 0) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    const qint64 minutes = (ms + 59'999) / 60'000;
    sqlite3_result_int64(ctx, (minutes + 1439) / 1440);
}

void daysBetween(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDate a = sqliteDateArg(argv[0]);
    const QDate b = sqliteDateArg(argv[1]);
    if (!a.isValid() || !b.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int64(ctx, a.daysTo(b));
}

// A calendar part of a date-time argument; NULL when it holds no date.
void resultDatePart(sqlite3_context* ctx, sqlite3_value* arg, int (*part)(const QDate&)) {
    const QDate d = sqliteDateArg(arg);
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, part(d));
}

void yearMonth(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultDatePart(ctx, argv[0], [](const QDate& d) { return d.year() * 100 + d.month(); });
}

// Month * 100 + day: the birthday windows compare it, read through an index on it.
void monthDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultDatePart(ctx, argv[0], [](const QDate& d) { return d.month() * 100 + d.day(); });
}

void dayOfMonth(sqlite3_context* ctx, int, sqlite3_value** argv) {
    resultDatePart(ctx, argv[0], [](const QDate& d) { return d.day(); });
}

// lower(text) with every letter folded as QString::toLower folds it - full-width letters, accented
// Latin, Greek, Cyrillic - where SQLite's own lower() folds A-Z only. PostgreSQL's lower() in a
// UTF-8 database folds the same letters, and typed text is folded with QString::toLower, so a
// "contains" search matches alike on both engines. NULL stays NULL; numbers fold as their text.
void lowerText(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int bytes = sqlite3_value_bytes(argv[0]);
    QByteArray out(text, bytes);
    // Codes and numbers are mostly ASCII: fold those bytes without decoding.
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            out = QString::fromUtf8(text, bytes).toLower().toUtf8();
            break;
        }
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + ('a' - 'A'));
    }
    sqlite3_result_text(ctx, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// Whether the connection's transaction carries the mark of sanctioned writes: the guards of the
// guarded tables call it for every row a statement writes (db/WriteGuard.h).
void sanctioned(sqlite3_context* ctx, int, sqlite3_value**) {
    const auto* conn = static_cast<const Connection*>(sqlite3_user_data(ctx));
    sqlite3_result_int(ctx, conn->guardedWritesSanctioned() ? 1 : 0);
}

sqlite3* sqliteHandle(Connection& conn) {
    const QVariant handle = conn.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Error(QStringLiteral("register functions"), QStringLiteral("no SQLite handle"));
    sqlite3* db = *static_cast<sqlite3* const*>(handle.data());
    if (!db)
        throw Error(QStringLiteral("register functions"), QStringLiteral("SQLite handle is empty"));
    return db;
}

} // namespace

void registerSqliteFunctions(Connection& conn) {
    sqlite3* db = sqliteHandle(conn);
    const auto add = [db](const char* name, int args, void (*fn)(sqlite3_context*, int, sqlite3_value**)) {
        // Deterministic and innocuous: usable in index expressions (lower(CarCode)) and schema.
        const int rc = sqlite3_create_function_v2(db, name, args, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                                  nullptr, fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw Error(QStringLiteral("register functions"), QString::fromUtf8(sqlite3_errmsg(db)));
    };
    add("DaysBetween", 2, &daysBetween);
    add("ChargeableDays", 2, &chargeableDays);
    add("YearMonth", 1, &yearMonth);
    add("DayOfMonth", 1, &dayOfMonth);
    add("MonthDay", 1, &monthDay);
    add("lower", 1, &lowerText);
    // Not deterministic: its value changes with the transaction. Innocuous, so the schema's
    // triggers may call it.
    const int rc = sqlite3_create_function_v2(db, kSanctionedFunction, 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, &conn,
                                              &sanctioned, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw Error(QStringLiteral("register functions"), QString::fromUtf8(sqlite3_errmsg(db)));
}

void createPostgresFunctions(Connection& conn) {
    conn.execScript(QStringLiteral(
        "CREATE OR REPLACE FUNCTION DaysBetween(a timestamp, b timestamp) RETURNS integer "
        "LANGUAGE sql IMMUTABLE AS $$ SELECT (CAST(b AS date) - CAST(a AS date)) $$"));
    conn.execScript(QStringLiteral(
        "CREATE OR REPLACE FUNCTION ChargeableDays(a timestamp, b timestamp) RETURNS integer "
        "LANGUAGE sql IMMUTABLE AS $$ SELECT CASE WHEN b <= a THEN 0 "
        "ELSE CAST(CEIL(CEIL(EXTRACT(EPOCH FROM (b - a)) / 60) / 1440) AS integer) END $$"));
    conn.execScript(QStringLiteral(
        "CREATE OR REPLACE FUNCTION YearMonth(a timestamp) RETURNS integer "
        "LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(EXTRACT(YEAR FROM a) * 100 + EXTRACT(MONTH FROM a) AS integer) $$"));
    conn.execScript(QStringLiteral(
        "CREATE OR REPLACE FUNCTION DayOfMonth(a timestamp) RETURNS integer "
        "LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(EXTRACT(DAY FROM a) AS integer) $$"));
    conn.execScript(QStringLiteral(
        "CREATE OR REPLACE FUNCTION MonthDay(a timestamp) RETURNS integer "
        "LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(EXTRACT(MONTH FROM a) * 100 + EXTRACT(DAY FROM a) AS integer) $$"));
    conn.execScript(QStringLiteral(
        "CREATE OR REPLACE FUNCTION likelihood(x boolean, p double precision) RETURNS boolean "
        "LANGUAGE sql IMMUTABLE AS $$ SELECT x $$"));
    conn.execScript(QStringLiteral("CREATE COLLATION IF NOT EXISTS \"binary\" FROM \"C\""));
}

} // namespace db
