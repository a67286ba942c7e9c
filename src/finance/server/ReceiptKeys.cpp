#include "finance/server/ReceiptKeys.h"

#include "db/Connection.h"
#include "db/Schema.h"

namespace finance::server {

// Adds only what is missing: the step may meet the column already (another module's step of the
// same version failed after it).
void upgradeToVersion11ReceiptKeys(db::Connection& conn) {
    conn.forgetColumnTypes();
    if (!conn.columnTypes().value(QStringLiteral("clientkey")).contains(QStringLiteral("finsyinfo")))
        conn.execScript(db::translateTypeTokens(QStringLiteral("ALTER TABLE FinSyInfo ADD COLUMN ClientKey {text}"),
                                                conn.dialect()));
    conn.forgetColumnTypes();
    conn.execScript(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ux_FinSyInfo_ClientKey ON FinSyInfo (ClientKey)"));
}

} // namespace finance::server
