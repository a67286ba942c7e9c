/*
 * Registers the report procedures and holds the schema steps that build the reports' covering
 * indexes. Step 9 creates its indexes only where they are missing. Steps 10, 13 and 16 drop an
 * index and create it again under the same name with more columns. Without the drop, an older
 * definition would stay in place or the CREATE would fail.
 */
#include "reports/server/ReportsServer.h"

#include "db/Connection.h"
#include "reports/server/RankingReports.h"
#include "reports/server/SummaryReports.h"

namespace reports::server {

void registerProcedures(db::ProcRegistry& registry) {
    registerRankingProcedures(registry);
    registerSummaryProcedures(registry);
}

void upgradeToVersion9Reports(db::Connection& conn) {
    // The filter columns lead (kind, date, flags, store), and every summed column follows them, so
    // a period's documents can be read from the index without the table rows.
    conn.execScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_CarRepInfo_Reports ON CarRepInfo (FixType, CarDate, DanjuFlags, DepartID, "
        "CustomCode, YewuMan, YewuMan2, DaijiaMan, DaijiaMan2, JieshaoPenson, CarCPH, UsCarDay, UsCarHour, UsCarMinute, "
        "UsCarNumber, SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys, YTYajinMoney, SyYajinMoney, CBSumMoney, "
        "JiesuanDate)"));
    conn.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ix_FinSyInfo_Reports ON FinSyInfo (SyDate, DepartID, SyType, "
                             "SyInout, SumMoneys, DJQMoney)"));
}

void upgradeToVersion10Reports(db::Connection& conn) {
    // The drop must come first: the CREATE below has no IF NOT EXISTS and would fail on the
    // existing index of step 9.
    conn.execScript(QStringLiteral("DROP INDEX IF EXISTS ix_CarRepInfo_Reports"));
    conn.execScript(QStringLiteral(
        "CREATE INDEX ix_CarRepInfo_Reports ON CarRepInfo (FixType, CarDate, DanjuFlags, DepartID, CustomCode, YewuMan, "
        "YewuMan2, DaijiaMan, DaijiaMan2, JieshaoPenson, CarCPH, UsCarDay, UsCarHour, UsCarMinute, UsCarNumber, "
        "SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys, YTYajinMoney, SyYajinMoney, CBSumMoney, JiesuanDate, "
        "UserType)"));
}

void upgradeToVersion13Reports(db::Connection& conn) {
    conn.execScript(QStringLiteral("DROP INDEX IF EXISTS ix_FinSyInfo_Reports"));
    conn.execScript(QStringLiteral("CREATE INDEX ix_FinSyInfo_Reports ON FinSyInfo (SyDate, DepartID, SyType, SyInout, "
                                   "SumMoneys, DJQMoney, CashMoney, BankMoney, BankMoney2, BankMoney3)"));
    // Because the drop uses IF EXISTS, this step runs the same whether or not an earlier database
    // already had the summary index.
    conn.execScript(QStringLiteral("DROP INDEX IF EXISTS ix_FinSyInfo_SyDate_Summary"));
    conn.execScript(QStringLiteral("CREATE INDEX ix_FinSyInfo_SyDate_Summary ON FinSyInfo (SyDate, SyType, SyInout, "
                                   "DepartID, ComeNote, SumMoneys, DJQMoney, CashMoney, BankMoney, BankMoney2, "
                                   "BankMoney3)"));
}

void upgradeToVersion16Reports(db::Connection& conn) {
    // The new columns are appended after the existing ones. The leading kind, date and flags keep
    // their order, so seeks by them still use the index.
    conn.execScript(QStringLiteral("DROP INDEX IF EXISTS ix_CarRepInfo_Reports"));
    conn.execScript(QStringLiteral(
        "CREATE INDEX ix_CarRepInfo_Reports ON CarRepInfo (FixType, CarDate, DanjuFlags, DepartID, CustomCode, YewuMan, "
        "YewuMan2, DaijiaMan, DaijiaMan2, JieshaoPenson, CarCPH, UsCarDay, UsCarHour, UsCarMinute, UsCarNumber, "
        "SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys, YTYajinMoney, SyYajinMoney, CBSumMoney, JiesuanDate, "
        "UserType, CarName, CarBeginDate, CarEndDate, XuzuDate, XuzuEndDate, HuanCarDate)"));
}

void upgradeToStaffRecordsIndex(db::Connection& conn) {
    // Like step 9, this step creates the index only if it is missing, so running it again leaves
    // an existing index unchanged.
    conn.execScript(QStringLiteral(
        "CREATE INDEX IF NOT EXISTS ix_CarFuzhuInfo_DanDate_Persons ON CarFuzhuInfo (DanDate, InputMan, JsMan)"));
}

} // namespace reports::server
