#include "rental/Features.h"

#include "core/shell/FeatureRegistry.h"

namespace rental {

void registerQueryFeatures() {
    [[maybe_unused]] auto& registry = core::FeatureRegistry::instance();
}

} // namespace rental
