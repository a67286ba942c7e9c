#include "reports/Features.h"

namespace reports {

void registerFeatures() {
}

} // namespace reports
