#pragma once

#include <QDateTime>
#include <QString>

namespace db {
class Connection;
}

namespace core {

struct BackupResult {
    bool ok = false;
    QString message;
};

// Copies the whole database into `file`: SQLite through its online backup (a consistent copy
// while the program keeps working), PostgreSQL through pg_dump (custom format, the program
// named by SYS.INI [Programs] PgDump). A failed SQLite copy leaves no file behind.
BackupResult BackupDatabase(db::Connection& conn, const QString& file);

// The file name the backup dialog suggests, in the data folder.
QString DefaultBackupFile(const db::Connection& conn, const QDateTime& now);

// 数据备份: asks for the target file and backs up, then tells how it went.
void ShowDataBackup();

} // namespace core
