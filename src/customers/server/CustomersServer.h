#pragma once

#include <functional>
#include <map>

namespace db {
class Connection;
class ProcRegistry;
}

namespace customers::server {

// Upgrade steps of the customers' tables, by the schema version they bring a database to.
std::map<int, std::function<void(db::Connection&)>> upgradeSteps();

// The schema version that gives the customers the index of their birthdays' month and day
// (ix_CustomInfo_BirthMonthDay).
inline constexpr int kBirthdayIndexVersion = 35;
void createBirthdayIndex(db::Connection& conn);

// PostgreSQL: the statistics of the customers' searched name and phone from a larger sample
// (db/Schema.h).
void createPostgresStatistics(db::Connection& conn);

// The customers' stored procedures the client calls by position.
void registerProcedures(db::ProcRegistry& registry);

} // namespace customers::server
