#include "customers/Features.h"

#include "core/shell/FeatureRegistry.h"

namespace customers {

void registerMessageFeatures() {
    [[maybe_unused]] auto& registry = core::FeatureRegistry::instance();
}

} // namespace customers
