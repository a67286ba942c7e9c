#pragma once

#include "db/Connection.h"

#include <QString>
#include <functional>
#include <memory>

namespace bench {

// The benchmark database of one engine: opened (created when missing) and filled with the
// generated company when it does not hold `documents` rental-family documents yet.
std::unique_ptr<db::Connection> openBenchDatabase(db::Dialect dialect, qint64 documents);

// A benchmark database of one engine by its name (a file in DORVANE_BENCH_DIR, or a database of
// the DORVANE_BENCH_PG server): reused (and upgraded) when `count` finds `rows` rows, else made
// anew and filled by `generate`.
using RowCount = std::function<qint64(db::Connection&)>;
using Generator = std::function<void(db::Connection&)>;
std::unique_ptr<db::Connection> openGeneratedDatabase(db::Dialect dialect, QString dbName, qint64 rows,
                                                      const RowCount& count, const Generator& generate);

// The mobile number of a generated customer and the plate of a generated car, for searches.
QString customerMobile(int customer);
QString carPlate(int car);

// Fills an empty database: stores, staff, cars, customers, `documents` CarRepInfo documents of
// every kind over five years, and one ledger row per rental order. Deterministic.
void generateCompany(db::Connection& conn, qint64 documents);

} // namespace bench
