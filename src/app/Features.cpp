/*
 * Registers each subsystem's features with the feature registry in a fixed order, core first;
 * fleet registers twice, its own features early and its record features after longterm.
 */
#include "app/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "customers/Features.h"
#include "finance/Features.h"
#include "fleet/Features.h"
#include "fleetrecords/RecordFeatures.h"
#include "longterm/Features.h"
#include "organisation/Features.h"
#include "rental/Features.h"
#include "reports/Features.h"

namespace app {

void registerAllFeatures() {
    core::registerCoreFeatures();
    organisation::registerFeatures();
    fleet::registerFeatures();
    customers::registerFeatures();
    rental::registerFeatures();
    finance::registerFeatures();
    longterm::registerFeatures();
    fleet::registerRecordFeatures();
    reports::registerFeatures();
}

} // namespace app
