/*
 * Drops each kept totals table from the connection when a bulk load begins and creates it again in
 * finish(); both walk the same list from keptTotals(), with the document tables before the ledger
 * ones, on the connection reference held in conn_.
 */
#include "app/BulkLoad.h"

#include "db/KeptTotals.h"

#include "documents/totals/KeptDocumentTotals.h"
#include "finance/server/KeptLedgerTotals.h"

namespace app {

namespace {

// The documents' kept totals, then the ledger's.
std::vector<db::KeptTotalsTable> keptTotals() {
    std::vector<db::KeptTotalsTable> all = documents::totals::KeptDocumentTotals();
    const std::vector<db::KeptTotalsTable>& ledger = finance::server::KeptLedgerTotals();
    all.insert(all.end(), ledger.begin(), ledger.end());
    return all;
}

} // namespace

BulkLoad::BulkLoad(db::Connection& conn) : conn_(conn) {
    for (const db::KeptTotalsTable& kept : keptTotals())
        kept.drop(conn_);
}

void BulkLoad::finish() {
    // Lives until every create() below has run, so each table is refilled whole.
    const db::WholeTableRefill refill;
    for (const db::KeptTotalsTable& kept : keptTotals())
        kept.create(conn_);
}

} // namespace app
