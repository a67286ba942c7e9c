#pragma once

#include "db/Connection.h"

#include <QString>

namespace bench {

// Fills CustomInfo with `count` customers over 20 stores and three types, a tenth of them
// stopped, every one with a birthday and a mobile number (customerMobile). Deterministic.
void generateCustomers(db::Connection& conn, int count);

// The customer list's cases on one engine ("SQLite", "PostgreSQL").
void registerCustomerBenchmarks(const QString& engine, db::Dialect dialect);

} // namespace bench
