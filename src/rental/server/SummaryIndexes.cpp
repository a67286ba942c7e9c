/*
 * Upgrades the schema to versions 9 and 10 by adding indexes on CarRepInfo, sending each statement
 * through the connection's execScript one at a time. Every create uses IF NOT EXISTS, so running
 * an upgrade again over a schema that already holds indexes of those names adds nothing.
 */
#include "rental/server/SummaryIndexes.h"

#include "db/Connection.h"

namespace rental::server {

// Each index leads with the date a report filters on (settlement date or document date) and
// carries the other filtered and summed columns after it, so those reads find their rows through
// the index.
void upgradeToVersion9SummaryReports(db::Connection& conn) {
    conn.execScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_JiesuanDate_Kinds ON CarRepInfo (JiesuanDate, FixType, DanjuFlags, "
        "DepartID, CarCPH, SumMoneys, CBSumMoney, UsCarDay, UsCarHour, UsCarMinute, UsCarNumber)"));
    conn.execScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_CarDate_Summary ON CarRepInfo (CarDate, FixType, DanjuFlags, "
        "DepartID, CarCPH, CustomCode, GuakaoFlag, SyYajinMoney)"));
    // A partial index: it holds only rows with no return date, so an order leaves it once
    // HuanCarDate is set, and it serves only queries that also ask for HuanCarDate IS NULL.
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_CarRepInfo_Open_Out ON CarRepInfo (FixType, "
                                   "CarBeginDate, DanjuFlags, DepartID) WHERE HuanCarDate IS NULL"));
}

void upgradeToVersion10StaffIndexes(db::Connection& conn) {
    // The maker's index takes the place of the index on the maker alone.
    conn.execScript(QStringLiteral("DROP INDEX IF EXISTS ix_CarRepInfo_InputMan"));
    // Each role's person leads and its date follows. The indexes on dates that may be unset keep
    // only rows with that date set. The second salesperson and second driver indexes keep only
    // rows naming one, with the first person as a third column.
    for (const char* statement : {
             "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_InputMan_CarDate ON CarRepInfo (InputMan, CarDate)",
             "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_JSMan_CarDate ON CarRepInfo (JSMan, CarDate)",
             "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_YewuMan_CarDate ON CarRepInfo (YewuMan, CarDate)",
             "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_YewuMan2_CarDate ON CarRepInfo (YewuMan2, CarDate, YewuMan) WHERE YewuMan2 IS NOT NULL",
             "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_DaijiaMan_CarDate ON CarRepInfo (DaijiaMan, CarDate)",
             "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_DaijiaMan2_CarDate ON CarRepInfo (DaijiaMan2, CarDate, DaijiaMan) WHERE DaijiaMan2 IS NOT NULL",
             "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_YancheMan_Date ON CarRepInfo (YancheMan, YancheDate) WHERE YancheDate IS NOT NULL",
             "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_JiuyuanMan_Date ON CarRepInfo (JiuyuanMan, JiuyuanDate) WHERE JiuyuanDate IS NOT NULL",
             "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_BaotingMan_Date ON CarRepInfo (BaotingMan, BaotingDate, FixType) WHERE BaotingDate IS NOT NULL",
             "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_HuanCarMan_Date ON CarRepInfo (HuanCarMan, HuanCarDate) WHERE HuanCarDate IS NOT NULL",
             "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_JiesuanMan_Date ON CarRepInfo (JiesuanMan, JiesuanDate) WHERE JiesuanDate IS NOT NULL",
             "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_TuiyaMan_Date ON CarRepInfo (TuiyaMan, TuiyaDate, FixType) WHERE TuiyaDate IS NOT NULL",
             "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_PrintMan_Date ON CarRepInfo (PrintMan, PrintDate) WHERE PrintDate IS NOT NULL",
             "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_CheckMan_Date ON CarRepInfo (CheckMan, CheckDate) WHERE CheckDate IS NOT NULL",
         })
        conn.execScript(QString::fromLatin1(statement));
}

} // namespace rental::server
