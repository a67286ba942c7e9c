#pragma once

#include <QString>
#include <functional>
#include <map>

namespace db {
class Connection;
class ProcRegistry;
}

namespace core::server {

// The password a new installation's ADMIN account starts with (the SYS.INI setting
// [Security] DefaultPassword, "1" unless set). Set before a new database is created.
void setInitialPassword(const QString& password);
QString initialPassword();

// Rows of a new database that need C++: the ADMIN operator with a password hash and the master
// password hash of the settings row.
void seedCore(db::Connection& conn);

// The core's schema upgrade steps by the version they bring a database to (see db::SchemaModule).
// Version 2: the settings row's MasterPwdHash and every dictionary list's LastValueOrder raised to
// the largest number present in it.
// Version 8: the right 800704 (the affiliation contract list's 批量审核), granted to every
// operator holding 800804, which it is split from.
// Version 52: the master password that older versions gave every new database removed.
std::map<int, std::function<void(db::Connection&)>> upgradeSteps();

// The ADMIN master password: the operator ADMIN (any letter case) may log in with it besides his
// own. Its Argon2id hash lives in the shared database's settings row (SysSetInfo.MasterPwdHash);
// a new database has none, and no master password works until the administrator sets one.
// The stored hash (empty when the row or the hash is missing: then no master password works).
QString masterPasswordHash(db::Connection& conn);
// Replaces the master password's hash; the password itself is kept nowhere.
void setMasterPassword(db::Connection& conn, const QString& password);

// The server procedures the application core owns.
void registerProcedures(db::ProcRegistry& registry);

} // namespace core::server
