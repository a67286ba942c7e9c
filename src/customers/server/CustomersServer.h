#pragma once

#include <functional>
#include <map>

namespace db {
class Connection;
}

namespace customers::server {

// Upgrade steps of the customers' tables, by the schema version they bring a database to.
std::map<int, std::function<void(db::Connection&)>> upgradeSteps();

} // namespace customers::server
