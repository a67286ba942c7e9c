#pragma once

#include "db/Money.h"

#include <QString>

namespace db {
class Connection;
}

namespace documents {

// The rent of a car for a charging kind, as the long-term order window prices it: the car's
// list price of the kind times the customer's discount factor (customers::GetCustomDiscount),
// in four-decimal fixed point. The kinds: "短租" DuanzuMoneys, "中租" ZCzuMoneys, "长租"
// CangzuMoneys, "包月" BaoMonthZujin, "包年" BaoYearZujin. Another kind text, a car not in the
// register or a price not entered gives 0. Database errors propagate.
Money GetCarRent(db::Connection& conn, const QString& customCode, const QString& plate, const QString& kind);
// The same on the program's connection.
Money GetCarRent(const QString& customCode, const QString& plate, const QString& kind);

} // namespace documents
