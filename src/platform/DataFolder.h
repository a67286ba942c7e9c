#pragma once

#include <QString>

namespace platform {

// The folder that holds SYS.INI, the daily error files, the Report folder and the SQLite
// database: $DORVANE_HOME when set, else the per-user application data folder.
QString dataFolder();
// A file inside the data folder.
QString dataFile(const QString& name);

} // namespace platform
