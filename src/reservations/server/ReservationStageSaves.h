#pragma once

namespace db {
class ProcRegistry;
}

namespace reservations::server {

// The money steps of a reservation (CarRepInfo kind 1), each in the call's one transaction on
// the reservation's locked row. The running totals are the server's: the totals the client
// sends keep their positions but are not used (another workstation may have moved them since
// it read them); this time's amounts are added to the totals as stored.
// - P_RepZulinInfoSave_Quxiao (cancellation, 17 positions): refuses a reservation taken up by a
//   rental order (bit 64) and one already cancelled (bit 4); stores who cancelled when and why,
//   the other charges (6) and the amount due (7), this time's collection (12) and refund (13),
//   the planned refund date (14); adds the collection to the collected total, works out the
//   amount owed, adds the refund to the deposit refunded; sets bit 4.
// - P_RepZulinInfoSave_TuiDingJin (deposit refund, 12): a refund (11) of a deposit that was
//   taken (bit 8), above zero and at most the deposit remaining.
// Both carry the fingerprint of the columns they keep as the dialog loaded them (17, 12): what
// another workstation saved there meanwhile refuses the save.
// - P_RepZulinInfoSave_DingjinZy (deposit transfer, 9): once, from a reservation whose deposit
//   was taken and which a rental order took up, into the live rental order that took it up (9
//   names an order whose YdCarCode is the reservation's number; a void one among them never
//   receives the deposit); an amount (6) above zero and at most the deposit
//   remaining. The reservation counts the amount as refunded, the rental order as collected
//   (its amount owed follows), and each gets a change-log row naming the other.
// A refund or transfer leaves the deposit remaining (SyYajinMoney) at YajinMoneys - YTYajinMoney.
void registerReservationStageSaves(db::ProcRegistry& registry);

} // namespace reservations::server
