#include "rental/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "rental/OrderPrint.h"

namespace rental {

void registerOrderFeatures() {
    [[maybe_unused]] auto& registry = core::FeatureRegistry::instance();
    RegisterRentalPrintLayouts();
}

} // namespace rental
