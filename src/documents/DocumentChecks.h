#pragma once

#include "db/Money.h"
#include "documents/server/DocumentRecord.h"

#include <QString>
#include <optional>

namespace documents {

// What every rental-family document needs before it is saved, in the order its window checks it,
// whether the record comes from the window's fields or from an imported row: a store, the
// customer's (or owner's) name and mobile phone, the car when `needCar`, and a valid period.
// The first thing missing, as the window words it; empty when none is.
QString DocumentInputProblem(const server::DocumentRecord& r, bool needCar);

// An amount a field holds that may not be negative: "<caption>不能为负数！", empty when it is
// not negative or not given.
QString NegativeAmountProblem(const QString& caption, const std::optional<Money>& amount);

} // namespace documents
