#include "db/SqlFunctions.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace db {

namespace {

QDate sqliteDateArg(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return parseDateTimeText(QString::fromUtf8(text)).date();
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
    const int rc = sqlite3_create_function_v2(db, "DaysBetween", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              &daysBetween, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw Error(QStringLiteral("register functions"), QString::fromUtf8(sqlite3_errmsg(db)));
}

void createPostgresFunctions(Connection& conn) {
    conn.execScript(QStringLiteral(
        "CREATE OR REPLACE FUNCTION DaysBetween(a timestamp, b timestamp) RETURNS integer "
        "LANGUAGE sql IMMUTABLE AS $$ SELECT (CAST(b AS date) - CAST(a AS date)) $$"));
}

} // namespace db
