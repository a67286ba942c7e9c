#include "finance/server/FinanceServer.h"

#include "finance/server/Commission.h"
#include "finance/server/LedgerGuard.h"
#include "finance/server/LedgerIndexes.h"
#include "finance/server/ReceiptKeys.h"
#include "finance/server/SummaryIndexes.h"

namespace finance::server {

void registerProcedures(db::ProcRegistry& registry) {
    registerCommissionProcedures(registry);
}

std::map<int, std::function<void(db::Connection&)>> upgradeSteps() {
    return {{9, [](db::Connection& conn) {
                 upgradeToVersion9Commission(conn);
                 upgradeToVersion9SummaryReports(conn);
                 upgradeToVersion9LedgerIndexes(conn);
             }},
            {10, &upgradeToVersion10StaffIndexes},
            {11, &upgradeToVersion11ReceiptKeys},
            {12, &upgradeToVersion12CustomerCodeIndex},
            {13, &createLedgerGuard}};
}

} // namespace finance::server
