#pragma once

namespace db {
class Connection;
}

namespace finance::server {

// Schema version 9: the index the summary reports read the ledger of a period by.
void upgradeToVersion9SummaryReports(db::Connection& conn);

// Schema version 10: the staff statistics' indexes of the ledger's persons and their dates.
void upgradeToVersion10StaffIndexes(db::Connection& conn);

// The schema version that gives the ledger the index 营业总表 by store reads each store's rows of
// a period from (ix_FinSyInfo_Store_Summary), and its step.
inline constexpr int kStoreSummaryVersion = 20;
void upgradeToStoreSummaryIndex(db::Connection& conn);

} // namespace finance::server
