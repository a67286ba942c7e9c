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
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_CarDate_Persons ON CarRepInfo (CarDate, InputMan, JSMan, YewuMan, YewuMan2, DaijiaMan, DaijiaMan2)"));
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_YancheDate_Man ON CarRepInfo (YancheDate, YancheMan) WHERE YancheDate IS NOT NULL"));
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_JiuyuanDate_Man ON CarRepInfo (JiuyuanDate, JiuyuanMan) WHERE JiuyuanDate IS NOT NULL"));
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_BaotingDate_Man ON CarRepInfo (BaotingDate, FixType, BaotingMan) WHERE BaotingDate IS NOT NULL"));
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_HuanCarDate_Man ON CarRepInfo (HuanCarDate, HuanCarMan) WHERE HuanCarDate IS NOT NULL"));
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_JiesuanDate_Man ON CarRepInfo (JiesuanDate, JiesuanMan) WHERE JiesuanDate IS NOT NULL"));
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_TuiyaDate_Man ON CarRepInfo (TuiyaDate, FixType, TuiyaMan) WHERE TuiyaDate IS NOT NULL"));
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_PrintDate_Man ON CarRepInfo (PrintDate, PrintMan) WHERE PrintDate IS NOT NULL"));
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_CheckDate_Man ON CarRepInfo (CheckDate, CheckMan) WHERE CheckDate IS NOT NULL"));
}

} // namespace rental::server
