#include "rental/server/RentalServer.h"

#include "db/Connection.h"
#include "db/Schema.h"

namespace rental::server {

void createPostgresIndexes(db::Connection& conn) {
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_available_extensions WHERE name = 'pg_trgm'")).toInt() == 0)
        return;
    conn.execScript(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
    conn.execScript(QStringLiteral("CREATE INDEX ix_CarRepInfo_CarCPH_Trigram ON CarRepInfo USING gin (LOWER(CarCPH) gin_trgm_ops)"));
    conn.execScript(QStringLiteral("CREATE INDEX ix_CarRepInfo_UserName_Trigram ON CarRepInfo USING gin (LOWER(UserName) gin_trgm_ops)"));
}

namespace {

// The statements are those of schema.sql, so an upgraded database and a new one are alike.
void upgradeToVersion3(db::Connection& conn) {
    const char* const statements[] = {
        "DROP INDEX ix_CarRepInfo_FixType_CarDate",
        "CREATE INDEX ix_CarRepInfo_FixType_CarDate ON CarRepInfo (FixType, CarDate, FixNum, DanjuFlags, DepartID, "
        "YajinMoneys, YTYajinMoney, SyYajinMoney, ZujinMoneys, ZujinXZMoneys, ZujinSJMoneys, "
        "DaijiaMoney, DaijiaXZMoney, DaijiaSJMoney, SumMoneys, SumShoukMoney, SumQKMoney, "
        "QucheDate, JiesuanDate, UserName, CarCPH)",
        "CREATE INDEX ix_CarRepInfo_FixType_CarCode ON CarRepInfo (FixType, CarCode, FixNum, DanjuFlags, DepartID)",
        "CREATE INDEX ix_CarRepInfo_MobilePhone ON CarRepInfo (MobilePhone {leading_match})",
        "CREATE INDEX ix_CarRepInfo_UserTele ON CarRepInfo (UserTele {leading_match})",
        "CREATE INDEX ix_CarRepInfo_Open_FixType_CarDate ON CarRepInfo (FixType, CarDate) WHERE HuanCarDate IS NULL",
    };
    for (const char* statement : statements)
        conn.execScript(db::translateTypeTokens(QString::fromLatin1(statement), conn.dialect()));
    if (conn.dialect() == db::Dialect::Postgres)
        createPostgresIndexes(conn);
}

} // namespace

std::map<int, std::function<void(db::Connection&)>> upgradeSteps() {
    return {{3, &upgradeToVersion3}};
}

} // namespace rental::server
