#include "app/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "customers/Features.h"
#include "fleet/Features.h"
#include "organisation/Features.h"

namespace app {

void registerAllFeatures() {
    core::registerCoreFeatures();
    organisation::registerFeatures();
    fleet::registerFeatures();
    customers::registerFeatures();
}

} // namespace app
