#include "finance/Features.h"

namespace finance {

void registerFeatures() {
    registerLedgerFeatures();
    registerCouponFeatures();
}

} // namespace finance
