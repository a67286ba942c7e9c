/*
 * Keeps the single list of create and drop-trigger function pairs for the ledger's trigger-kept
 * totals, built once on first call.
 */
#include "finance/server/KeptLedgerTotals.h"

#include "finance/server/AccountMonths.h"
#include "finance/server/LedgerDays.h"

namespace finance::server {

const std::vector<db::KeptTotalsTable>& KeptLedgerTotals() {
    static const std::vector<db::KeptTotalsTable> tables{
        {&createAccountMonths, &dropAccountMonthTriggers},
        {&createLedgerDays, &dropLedgerDayTriggers},
    };
    return tables;
}

} // namespace finance::server
