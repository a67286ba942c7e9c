#pragma once

namespace reservations {

// The printed reservation (print kind 20, template "预约单.rmf"), fed like the rental order's
// layouts (RentalPrintData). Registered at start-up with the reservation window.
inline constexpr int kPrintReservation = 20;
void RegisterReservationPrintLayout();

} // namespace reservations
