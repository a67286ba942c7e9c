/*
 * Registers each rental area's features, then the reservation features, in one call.
 */
#include "rental/Features.h"

#include "reservations/Features.h"

namespace rental {

using reservations::registerReservationFeatures;

void registerFeatures() {
    registerQueryFeatures();
    registerOrderFeatures();
    registerStageFeatures();
    registerStatusFeatures();
    registerReservationFeatures();
}

} // namespace rental
