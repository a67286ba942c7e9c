#pragma once

#include "db/Schema.h"

#include <functional>
#include <map>
#include <vector>

namespace db {
class Connection;
class ProcRegistry;
}

namespace finance::server {

// The finance's stored procedures the client calls by position.
void registerProcedures(db::ProcRegistry& registry);

// Upgrade steps of the finance's tables, by the schema version they bring a database to.
std::map<int, std::function<void(db::Connection&)>> upgradeSteps();

// The finance's tables whose rows editors save whole: the invoice register (InvoiceData::save)
// and the income and expense documents (SaveQtsk). Their row version counts the writes of the
// columns those editors write, so a print, reconciliation, void or approval of the row refuses no
// editor's save (the saves refuse a void or approved row themselves). Version 13.
std::vector<db::VersionedTable> versionedTables();

} // namespace finance::server
