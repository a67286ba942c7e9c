#pragma once

namespace documents::server {

// FixType of the rental-family documents in CarRepInfo.
inline constexpr int kRentalKind = 0;
inline constexpr int kReservationKind = 1;
inline constexpr int kLongTermKind = 2;
inline constexpr int kAffiliationKind = 3;

// DanjuFlags bits the procedures test.
inline constexpr int kVoid = 4;
inline constexpr int kDepositTaken = 8;
inline constexpr int kTakenUp = 64; // of a reservation: taken up by a rental order
inline constexpr int kSealedOrder = 64; // of the other kinds: sealed

// FinSyInfo.SyType of a document kind's receipts and payments: rental 0, reservation -1,
// long-term -2, affiliation -3. The ledger's FixNum also holds the ids of other records
// (customers, income and expense documents), so a document's rows are found by both.
inline constexpr int ledgerKindOf(int documentKind) {
    return -documentKind;
}

// The rights (UserPower.PowerID) that let an operator act on a locked document all the same,
// the ones the document windows' gate asks for.
inline constexpr int kRentalSealEditRight = 200106;     // sealed rental order
inline constexpr int kLongTermSealEditRight = 800106;   // sealed long-term order
inline constexpr int kAffiliationSealEditRight = 800406; // sealed affiliation contract
inline constexpr int kReservationUsedEditRight = 202112; // reservation taken up

} // namespace documents::server
