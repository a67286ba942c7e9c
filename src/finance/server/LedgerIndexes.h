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

// The detail list's date index with the store and the customer's name its search reads.
void upgradeToVersion14LedgerIndexes(db::Connection& conn);

// PostgreSQL: statistics of the ledger rows' month, YearMonth(SyDate). Without them the planner
// takes the month of a date for as many groups as there are dates, so 账务统计 by month sorts a
// year's rows (on disk) instead of summing them in a dozen hashed groups. Safe to run again;
// version 18 brings them to an older database.
void createMonthStatistics(db::Connection& conn);

// PostgreSQL: the statistics above, and the trigram index that answers the ledger list's search of a customer's name,
// LOWER(UserName) LIKE '%typed%', with statistics fine enough for the planner to see how few rows
// a name meets (at the default it expects a hundred times as many and walks the ledger by date
// instead). Made when the pg_trgm extension is installed (the rental module, set up before this
// one, installs it where the login may); otherwise the search reads the table as before. Safe to
// run again; version 14 brings it to an older database.
void createPostgresIndexes(db::Connection& conn);

} // namespace finance::server
