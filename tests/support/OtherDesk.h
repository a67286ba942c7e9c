#pragma once

#include "support/DbTest.h"

#include "db/Connection.h"

#include <functional>
#include <memory>

namespace testsupport {

// Runs `write` as another workstation would, between two clicks of the one under test: on a
// connection of its own where the database takes a second one (PostgreSQL), else on the test's
// connection (a SQLite database in memory has that one only).
inline void AtOtherDesk(db::Connection& conn, const std::function<void(db::Connection&)>& write) {
    if (!usingPostgres()) {
        write(conn);
        return;
    }
    std::unique_ptr<db::Connection> other = openSecondConnection(conn);
    write(*other);
}

} // namespace testsupport
