#pragma once

namespace db {
class Connection;
}

namespace app {

// A bulk load of documents and ledger rows: the triggers that keep their totals (the documents'
// per month, their customers', staff, visits and cars, the accounts' month totals, the ledger's day
// totals) are dropped while it runs, and put back with the totals added up once by finish(), in
// the caller's transaction, each kept table refilled whole (db::WholeTableRefill: no dead rows left
// behind, statistics taken). On PostgreSQL the triggers are deferred to the commit, one per row
// written: thousands of rows in one transaction that move the same totals row cost each trigger a
// walk along every earlier version of that row, minutes in all.
class BulkLoad {
public:
    explicit BulkLoad(db::Connection& conn);
    void finish();

private:
    db::Connection& conn_;
};

} // namespace app
