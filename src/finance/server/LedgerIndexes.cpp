#include "finance/server/LedgerIndexes.h"

#include "db/Connection.h"

using namespace Qt::StringLiterals;

namespace finance::server {

void upgradeToVersion9LedgerIndexes(db::Connection& conn) {
    const char16_t* const statements[] = {
        u"CREATE INDEX IF NOT EXISTS ix_FinSyInfo_CashID_SyInout_SyDate ON FinSyInfo (CashID, SyInout, SyDate, CashMoney)",
        u"CREATE INDEX IF NOT EXISTS ix_FinSyInfo_BankID_SyInout_SyDate ON FinSyInfo (BankID, SyInout, SyDate, BankMoney)",
        u"CREATE INDEX IF NOT EXISTS ix_FinSyInfo_BankID2_SyInout_SyDate "
        "ON FinSyInfo (BankID2, SyInout, SyDate, BankMoney2)",
        u"CREATE INDEX IF NOT EXISTS ix_FinSyInfo_BankID3_SyInout_SyDate "
        "ON FinSyInfo (BankID3, SyInout, SyDate, BankMoney3)",
    };
    for (const char16_t* sql : statements)
        conn.execScript(QString::fromUtf16(sql));
}

void upgradeToVersion12CustomerCodeIndex(db::Connection& conn) {
    conn.execScript(u"CREATE INDEX IF NOT EXISTS ix_FinSyInfo_CustomCode ON FinSyInfo (CustomCode)"_s);
}

} // namespace finance::server
