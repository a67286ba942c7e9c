#pragma once

#include <functional>
#include <map>

namespace db {
class Connection;
class ProcRegistry;
}

namespace finance::server {

// The finance's stored procedures the client calls by position.
void registerProcedures(db::ProcRegistry& registry);

// Upgrade steps of the finance's tables, by the schema version they bring a database to.
std::map<int, std::function<void(db::Connection&)>> upgradeSteps();

} // namespace finance::server
