#pragma once

#include <functional>
#include <map>

namespace db {
class Connection;
class ProcRegistry;
}

namespace organisation::server {

// TypeInsProc(TypeName, ParentID, Paths, out TypeID): adds one partner category under a
// parent (0 for a top-level category) and returns its id. Paths is accepted for the callers
// that pass ",0," for a top-level category; the category table keeps no paths.
void registerProcedures(db::ProcRegistry& registry);

// Upgrade steps of the organisation's tables, by the schema version they bring a database to.
std::map<int, std::function<void(db::Connection&)>> upgradeSteps();

// The schema version that gives the stores, staff and operators their indexes by name.
inline constexpr int kNameIndexesVersion = 31;

} // namespace organisation::server
