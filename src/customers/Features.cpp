/*
 * Runs each area's registration in turn, starting with records.
 */
#include "customers/Features.h"

namespace customers {

void registerFeatures() {
    registerRecordFeatures();
    registerMessageFeatures();
    registerCallFeatures();
    registerSmsFeatures();
    registerMoneyFeatures();
}

} // namespace customers
