#include "rental/Features.h"

namespace rental {

void registerFeatures() {
    registerQueryFeatures();
    registerOrderFeatures();
    registerStageFeatures();
    registerStatusFeatures();
    registerReservationFeatures();
}

} // namespace rental
