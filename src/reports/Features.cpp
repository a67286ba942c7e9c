#include "reports/Features.h"

namespace reports {

void registerFeatures() {
    registerSummaryFeatures();
}

} // namespace reports
