#pragma once

#include "db/Connection.h"

#include <QSqlDriver>
#include <libpq-fe.h>

namespace db {

// The engine's own handle behind a connection (sqlite3*, PGconn*), or null when the connection
// is of the other engine or not open.
template <typename T>
T* driverHandle(const Connection& conn, const char* typeName) {
    const QSqlDatabase db = conn.database();
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), typeName) != 0)
        return nullptr;
    return *static_cast<T* const*>(handle.data());
}

// The libpq connection behind a PostgreSQL connection. Qt names its handle type after libpq's
// struct (pg_conn*); older builds said PGconn*.
inline PGconn* postgresHandle(const Connection& conn) {
    if (PGconn* pg = driverHandle<PGconn>(conn, "pg_conn*"))
        return pg;
    return driverHandle<PGconn>(conn, "PGconn*");
}

} // namespace db
