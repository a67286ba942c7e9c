#pragma once

#include "db/KeptTotals.h"

#include <vector>

namespace finance::server {

// Every set of totals kept by triggers on the ledger, in the order they are made: the accounts'
// month totals and the ledger's day totals. The schema makes them, and a bulk load drops and makes
// them again, from this one list.
const std::vector<db::KeptTotalsTable>& KeptLedgerTotals();

} // namespace finance::server
