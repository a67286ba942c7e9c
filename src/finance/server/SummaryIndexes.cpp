#include "finance/server/SummaryIndexes.h"

#include "db/Connection.h"

namespace finance::server {

void upgradeToVersion9SummaryReports(db::Connection& conn) {
    conn.execScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_FinSyInfo_SyDate_Summary ON FinSyInfo (SyDate, SyType, SyInout, DepartID, "
        "ComeNote, SumMoneys, HYMoney, DJQMoney)"));
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_FinSyInfo_SyDate_Persons ON FinSyInfo (SyDate, InputMan, SyMan)"));
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_FinSyInfo_PrintDate_Man ON FinSyInfo (PrintDate, PrintMan) WHERE PrintDate IS NOT NULL"));
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_FinSyInfo_DuizhangDate_Man ON FinSyInfo (DuizhangDate, DuizhangMan) WHERE DuizhangDate IS NOT NULL"));
}

} // namespace finance::server
