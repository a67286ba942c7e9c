#include "reports/Features.h"

namespace reports {

void registerFeatures() {
    registerReminderFeatures();
}

} // namespace reports
