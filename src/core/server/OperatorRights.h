#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace core::server {

// Whether the operator holds the right `powerId` now, read from the database when asked: ADMIN
// (any letter case) holds every right; any other operator only while his account exists and, when
// he is the operator logged in over `conn` (db::Connection::login), while it still has the password
// he logged in with. Every right check of the desk and of the server functions asks here.
// Errors propagate.
bool operatorHoldsRight(db::Connection& conn, const QString& operatorId, int powerId);

} // namespace core::server
