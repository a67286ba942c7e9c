#pragma once

namespace db {
class Connection;
}

namespace finance::server {

// Adds to an existing database the ledger indexes the account balances read their movements
// from: per tender slot (account, direction, ledger date, amount). Safe to run again.
void upgradeToVersion9LedgerIndexes(db::Connection& conn);

// The index a customer code rename finds the customer's ledger rows by. Safe to run again.
void upgradeToVersion12CustomerCodeIndex(db::Connection& conn);

} // namespace finance::server
