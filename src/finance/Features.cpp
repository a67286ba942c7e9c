#include "finance/Features.h"

namespace finance {

void registerFeatures() {
    registerLedgerFeatures();
    registerCouponFeatures();
    registerCommissionFeatures();
    registerExpenseBalanceFeatures();
    registerInvoiceFeatures();
}

} // namespace finance
