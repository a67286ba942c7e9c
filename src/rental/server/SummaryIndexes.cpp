#include "rental/server/SummaryIndexes.h"

#include "db/Connection.h"

namespace rental::server {

void upgradeToVersion9SummaryReports(db::Connection& conn) {
    conn.execScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_JiesuanDate_Kinds ON CarRepInfo (JiesuanDate, FixType, DanjuFlags, "
        "DepartID, CarCPH, SumMoneys, CBSumMoney, UsCarDay, UsCarHour, UsCarMinute, UsCarNumber)"));
    conn.execScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_CarDate_Summary ON CarRepInfo (CarDate, FixType, DanjuFlags, "
        "DepartID, CarCPH, CustomCode, GuakaoFlag, SyYajinMoney)"));
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_Open_Out ON CarRepInfo (FixType, "
                                   "CarBeginDate, DanjuFlags, DepartID) WHERE HuanCarDate IS NULL"));
}

} // namespace rental::server
