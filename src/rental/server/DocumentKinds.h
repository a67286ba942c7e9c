#pragma once

namespace rental::server {

// FixType of the rental-family documents in CarRepInfo.
inline constexpr int kRentalKind = 0;
inline constexpr int kReservationKind = 1;
inline constexpr int kLongTermKind = 2;

// DanjuFlags bits the procedures test.
inline constexpr int kVoid = 4;
inline constexpr int kDepositTaken = 8;
inline constexpr int kTakenUp = 64; // of a reservation: taken up by a rental order

} // namespace rental::server
