#pragma once

namespace db {
class Connection;
}

namespace rental::server {

// Schema version 9: the indexes the summary reports read documents by (settlement date, and
// document date with the business summary's columns, the orders out by their begin).
void upgradeToVersion9SummaryReports(db::Connection& conn);

// Schema version 10: the staff statistics' indexes of each role's person and date.
void upgradeToVersion10StaffIndexes(db::Connection& conn);

} // namespace rental::server
