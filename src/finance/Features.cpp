#include "finance/Features.h"

namespace finance {

void registerFeatures() {
    registerLedgerFeatures();
    registerCouponFeatures();
    registerQtskFeatures();
    registerCommissionFeatures();
    registerExpenseBalanceFeatures();
    registerInvoiceFeatures();
    registerLedgerQueryFeatures();
}

} // namespace finance
