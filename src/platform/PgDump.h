#pragma once

#include <QString>

namespace platform {

struct PgDumpTarget {
    QString host;      // host name or socket folder
    int port = 5432;
    QString database;
    QString user;
    QString password;  // handed to pg_dump through its environment, never on its command line
    QString sslMode;   // libpq's sslmode, as the program's own connection uses it (PGSSLMODE)
};

struct PgDumpResult {
    bool ok = false;
    QString message;   // pg_dump's own error text, or why it could not run
};

// Writes a custom-format dump of the database to `file` with the program `pgDumpCommand`
// (a name in PATH or a path), readable by its owner only. Waits for it to finish.
PgDumpResult runPgDump(const QString& pgDumpCommand, const PgDumpTarget& target, const QString& file);

} // namespace platform
