#include "finance/Features.h"

#include "core/shell/FeatureRegistry.h"

namespace finance {

// The receipt dialog has no menu entry or desktop button: the document windows open it with
// ShowFinSyInfo, so there is nothing to register yet.
void registerLedgerFeatures() {
    [[maybe_unused]] auto& registry = core::FeatureRegistry::instance();
}

} // namespace finance
