#include "finance/Features.h"

#include "core/shell/FeatureRegistry.h"

namespace finance {

void registerCouponFeatures() {
    [[maybe_unused]] auto& registry = core::FeatureRegistry::instance();
}

} // namespace finance
