#include "rental/Features.h"

#include "reservations/Features.h"

namespace rental {

void registerFeatures() {
    registerQueryFeatures();
    registerOrderFeatures();
    registerStageFeatures();
    registerStatusFeatures();
    registerReservationFeatures();
}

} // namespace rental
