#pragma once

#include "db/Schema.h"

#include <vector>

namespace db {
class Connection;
}

namespace app {

// Every subsystem's share of the database, in the order the tables are created.
std::vector<db::SchemaModule> schemaModules();

// Registers every subsystem's server procedures (once per process).
void registerServerProcedures();

// Brings a freshly opened connection to the program's schema: creates and seeds a new
// database, upgrades an older one, and registers the server procedures.
void prepareDatabase(db::Connection& conn);

} // namespace app
