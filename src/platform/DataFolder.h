#pragma once

#include <QString>

namespace platform {

// The folder that holds SYS.INI, the daily error files, the Report folder and the SQLite
// database: $DORVANE_HOME when set, else the per-user application data folder.
QString dataFolder();
// A file inside the data folder.
QString dataFile(const QString& name);

// Makes `path` an empty file that only its owner may read and write (a backup holds the whole
// database), emptying one that exists; false (with the reason) when it cannot.
bool createOwnerOnlyFile(const QString& path, QString& error);

} // namespace platform
