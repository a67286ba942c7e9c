#include "rental/server/RentalServer.h"

#include "db/Connection.h"
#include "db/Schema.h"

namespace rental::server {

namespace {

// The statements are those of schema.sql, so an upgraded database and a new one are alike.
void upgradeToVersion3(db::Connection& conn) {
    const char* const statements[] = {
        "CREATE INDEX ix_CarRepInfo_MobilePhone ON CarRepInfo (MobilePhone {leading_match})",
        "CREATE INDEX ix_CarRepInfo_UserTele ON CarRepInfo (UserTele {leading_match})",
        "CREATE INDEX ix_CarRepInfo_Open_FixType_CarDate ON CarRepInfo (FixType, CarDate) WHERE HuanCarDate IS NULL",
    };
    for (const char* statement : statements)
        conn.execScript(db::translateTypeTokens(QString::fromLatin1(statement), conn.dialect()));
}

} // namespace

std::map<int, std::function<void(db::Connection&)>> upgradeSteps() {
    return {{3, &upgradeToVersion3}};
}

} // namespace rental::server
