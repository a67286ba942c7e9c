#include "customers/Features.h"

namespace customers {

void registerFeatures() {
    registerRecordFeatures();
    registerMessageFeatures();
    registerCallFeatures();
    registerMoneyFeatures();
}

} // namespace customers
