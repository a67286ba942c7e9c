#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace bench {

// Fills CustomInfo with `count` customers over 20 stores and three types, a tenth of them
// stopped, every one with a birthday and a mobile number (customerMobile). Deterministic.
void generateCustomers(db::Connection& conn, int count);

} // namespace bench
