#include "finance/Features.h"

namespace finance {

void registerFeatures() {
    registerLedgerFeatures();
    registerCouponFeatures();
    registerQtskFeatures();
}

} // namespace finance
