#include "finance/server/SummaryIndexes.h"

#include "db/Connection.h"

namespace finance::server {

void upgradeToVersion9SummaryReports(db::Connection& conn) {
    conn.execScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_FinSyInfo_SyDate_Summary ON FinSyInfo (SyDate, SyType, SyInout, DepartID, "
        "ComeNote, SumMoneys, HYMoney, DJQMoney)"));
}

} // namespace finance::server
