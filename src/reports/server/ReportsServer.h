#pragma once

namespace db {
class Connection;
class ProcRegistry;
}

namespace reports::server {

// The report procedures the client calls by position.
void registerProcedures(db::ProcRegistry& registry);

// Schema version 9: the covering indexes the reports read a period's documents and money from
// (ix_CarRepInfo_Reports, ix_FinSyInfo_Reports; new databases get them from the rental and
// finance schemas). Creates only what is missing.
void upgradeToVersion9Reports(db::Connection& conn);
// Schema version 10: ix_CarRepInfo_Reports also carries the customer type.
void upgradeToVersion10Reports(db::Connection& conn);
// Schema version 13: the ledger's report indexes (ix_FinSyInfo_Reports, ix_FinSyInfo_SyDate_Summary)
// carry the cash and bank tenders, the money received and paid that the reports sum.
void upgradeToVersion13Reports(db::Connection& conn);
// Schema version 16: ix_CarRepInfo_Reports also carries the car's name and the dates the days of
// use are counted from, so the analyses and rankings by car (grouped by plate and name) and the
// gross profit's days read a year's documents from the index alone.
void upgradeToVersion16Reports(db::Connection& conn);
// The step of the documents' role counts (documents::totals::kRoleCountsVersion): the vehicle records'
// index by record date with the persons 人员统计 counts by it (ix_CarFuzhuInfo_DanDate_Persons),
// so that their 录单 and 结算 are counted from the index alone.
void upgradeToStaffRecordsIndex(db::Connection& conn);

} // namespace reports::server
