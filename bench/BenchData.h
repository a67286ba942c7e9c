#pragma once

#include "db/Connection.h"

#include <QString>
#include <functional>
#include <memory>

namespace bench {

// The benchmark database of one engine: opened (created when missing) and filled with the
// generated company when it does not hold `documents` rental-family documents yet; its ledger
// is topped up to ledgerRowsFor(documents) rows.
std::unique_ptr<db::Connection> openBenchDatabase(db::Dialect dialect, qint64 documents);

// The documents the benchmarks generate: DORVANE_BENCH_DOCUMENTS, one million when unset.
qint64 benchDocuments();

// The engines the environment asks for, each opened on its benchmark database of `documents`
// documents and handed to `add` with its name: SQLite unless DORVANE_BENCH_SQLITE is "off",
// PostgreSQL when DORVANE_BENCH_PG names a server. Database errors propagate.
using EngineSink = std::function<void(const QString& name, std::unique_ptr<db::Connection> conn)>;
void openBenchEngines(qint64 documents, const EngineSink& add);

// A benchmark database of one engine by its name (a file in DORVANE_BENCH_DIR, or a database of
// the DORVANE_BENCH_PG server): reused (and upgraded) when `count` finds `rows` rows, else made
// anew and filled by `generate`.
using RowCount = std::function<qint64(db::Connection&)>;
using Generator = std::function<void(db::Connection&)>;
std::unique_ptr<db::Connection> openGeneratedDatabase(db::Dialect dialect, QString dbName, qint64 rows,
                                                      const RowCount& count, const Generator& generate);

// The first day after the generated five years: the benchmarks' clock stands on it.
QDate firstDayAfterGeneratedYears();

// Deletes what saves measured on the generated company wrote (documents of the rental family,
// their change rows and ledger rows, all dated from firstDayAfterGeneratedYears() on), so that
// an interrupted save benchmark leaves the database as generated.
void removeSavedRows(db::Connection& conn);

// The mobile number of a generated customer and the plate of a generated car, for searches.
QString customerMobile(int customer);
QString carPlate(int car);

// Fills an empty database: stores, staff, cars, customers, `documents` CarRepInfo documents of
// every kind over five years, one ledger row per rental order and deposit receipts up to
// ledgerRowsFor(documents) ledger rows. Deterministic.
void generateCompany(db::Connection& conn, qint64 documents);

// The ledger rows (FinSyInfo) of a company with `documents` documents: 700,000 at a million.
qint64 ledgerRowsFor(qint64 documents);

// Adds deposit receipts of the newest documents that took a deposit, then deposit refunds of the
// newest orders handed back, until the ledger holds `rows` rows (or they run out); returns how
// many it added (none when the ledger is that large already).
qint64 fillLedger(db::Connection& conn, qint64 rows);

// After rows were added to the ledger of a generated database: its statistics gathered again and,
// on PostgreSQL, its pages vacuumed as a running server's autovacuum would have done, so that the
// reports read the new rows from their indexes alone.
void refreshLedgerStatistics(db::Connection& conn);

} // namespace bench
