#pragma once

#include <functional>
#include <map>

namespace db {
class Connection;
}

namespace rental::server {

// Upgrade steps of the rental documents' tables, by the schema version they bring a database to.
// Version 3: the indexes of the document lists' phone search (leading matches) and of their open
// (not yet returned) documents.
std::map<int, std::function<void(db::Connection&)>> upgradeSteps();

} // namespace rental::server
