#pragma once

#include "db/KeptTotals.h"

#include <vector>

namespace documents::totals {

// Every set of totals kept by triggers on the documents, in the order they are made: the
// documents' month totals, visit totals, totals per person, customer totals, role counts, totals
// per car, day totals, day figures, the orders' totals per car and the totals per text. The schema makes them all, and
// a bulk load drops and makes them again, from this one list.
const std::vector<db::KeptTotalsTable>& KeptDocumentTotals();

} // namespace documents::totals
