#pragma once

#include <QString>

namespace db {
class Connection;
class ProcRegistry;
}

namespace core::server {

// The password a new installation's ADMIN account starts with (the SYS.INI setting
// [Security] DefaultPassword, "1" unless set). Set before a new database is created.
void setInitialPassword(const QString& password);
QString initialPassword();

// Rows of a new database that need C++: the ADMIN operator with a password hash.
void seedCore(db::Connection& conn);

// The server procedures the application core owns.
void registerProcedures(db::ProcRegistry& registry);

} // namespace core::server
