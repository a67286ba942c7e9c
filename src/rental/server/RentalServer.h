#pragma once

#include <functional>
#include <map>

namespace db {
class Connection;
class ProcRegistry;
}

namespace rental::server {

// Upgrade steps of the rental documents' tables, by the schema version they bring a database to.
// Version 3: the indexes of the document lists' phone search (leading matches), of their open
// (not yet returned) documents, of a kind by number, of one car's documents by their end (the
// schedule check), the plate in the lists' covering index and,
// on PostgreSQL, the trigram indexes of their plate and name searches.
std::map<int, std::function<void(db::Connection&)>> upgradeSteps();

// The schema version that gives the documents the index of the open rental and long-term orders by
// date (租赁超期's pages).
inline constexpr int kOpenOrdersIndexVersion = 33;

// PostgreSQL: trigram indexes (pg_trgm) that answer the lists' "contains" searches of a plate or
// a customer's name, LOWER(column) LIKE '%typed%', without reading the whole table. A server
// without the extension goes without them; the searches then read the table as before.
void createPostgresIndexes(db::Connection& conn);

// PostgreSQL writes a changed row again on its own page without touching any index (a heap-only
// update) only when the change leaves every indexed column as it was and the page has room for
// the new version; otherwise each of the documents' forty-odd indexes gets an entry. A receipt
// changes an order's collected and owed amounts (SumShoukMoney, SumQKMoney, LastShouMoney) and its
// row version: PostgreSQL's covering indexes of the lists by date and of the reports leave these
// out (a list's totals of them and its keys' versions are read from the rows), and the documents'
// pages keep room for a row's next version. SQLite rewrites only the indexes that hold a changed
// column and keeps the forms of schema.sql. Nothing on SQLite.
void fitDocumentsForHeapOnlyUpdates(db::Connection& conn);
// The share of a documents' page new rows fill (PostgreSQL).
inline constexpr int kDocumentsFillFactor = 85;

// The rental family's stored procedures the client calls by position: the stage saves of an
// order (pickup, extension, suspension, rescue, cost accounting) and its settlement and deposit
// refund.
void registerProcedures(db::ProcRegistry& registry);

} // namespace rental::server
