#include "finance/Features.h"

namespace finance {

void registerFeatures() {
    registerLedgerFeatures();
    registerCouponFeatures();
    registerQtskFeatures();
    registerCommissionFeatures();
    registerExpenseBalanceFeatures();
    registerInvoiceFeatures();
}

} // namespace finance
