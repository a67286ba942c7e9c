#pragma once

namespace db {
class ProcRegistry;
}

namespace rental::server {

// The money stages of a rental or long-term order, each in the call's one transaction:
// - P_RepZulinInfoSave_HCJiesuan (return and settlement, 38 positions): stores the return and
//   the settlement, the used days, hours and minutes from the pickup to the return, and adds
//   this time's collection (35) and deposit refund (36) to the stored running totals;
// - P_RepZulinInfoSave_Tuiya (deposit refund, 11): adds this time's refund (11, as text) to
//   the stored totals.
// The totals the client sends (HCJiesuan 22, 23, 32, 33; Tuiya 6, 10) keep their positions but
// are not used: they were read earlier and another workstation may have moved them since.
// A refund is positive, of a deposit that was taken, and at most the deposit remaining.
void registerSettlementSaves(db::ProcRegistry& registry);

} // namespace rental::server
