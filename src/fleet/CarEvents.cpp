/*
 * Gives every window one shared CarEvents, created on first call.
 */
#include "fleet/CarEvents.h"

namespace fleet {

CarEvents& CarEvents::instance() {
    static CarEvents events;
    return events;
}

} // namespace fleet
