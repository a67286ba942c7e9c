#pragma once

#include "documents/server/DocumentRecord.h"

#include <QString>

namespace rental {

// What a rental order's opening needs before it is saved, whether typed into the order window
// or imported: what every document needs (DocumentInputProblem, with a car), the hours or
// minutes its billing mode includes, a period that ends after it begins, and prices, rent,
// deposit and driver fee that are not negative. The first problem, in the window's words; empty
// when none.
QString OrderOpeningProblem(const documents::server::DocumentRecord& r);

} // namespace rental
