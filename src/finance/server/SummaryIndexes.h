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

// Rebuilds the ledger's index by store and date and its index by date (ix_FinSyInfo_Reports) with
// the member balance and other tenders (HYMoney, OnthMoney), so 账务统计 by store and by month is
// summed from an index alone, each in its own order; SQLite gathers their statistics, without
// which it would not read the store index store by store. Part of the step of
// kAccountMonthsVersion (AccountMonths.h).
void upgradeToLedgerIndexesWithEveryTender(db::Connection& conn);
// The same indexes with the other tender's name, which tells the part a settlement settled
// against its refund (DrawerMoney.h OffsetMoney): read from the index alone again.
void upgradeToLedgerIndexesWithOffsets(db::Connection& conn);

} // namespace finance::server
