#include "finance/Features.h"

namespace finance {

void registerFeatures() {
    registerLedgerFeatures();
    registerCouponFeatures();
    registerLedgerQueryFeatures();
}

} // namespace finance
