#pragma once

namespace reservations {

// Registers the reservation window, its money dialogs, lists and analyses in the feature registry.
void registerReservationFeatures();

} // namespace reservations
