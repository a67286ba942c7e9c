#pragma once

namespace db {
class Connection;
}

namespace finance::server {

// PostgreSQL: a booked ledger row keeps its amounts, accounts, direction and kind, and its date,
// store, summary (ComeNote) and cashier (SyMan), by which the reports and the month totals count
// it. The program never changes them once written; the trigger refuses an UPDATE that would, by
// any login other than the tables' owner, so the workstations' login (docs/database/logins.md),
// which writes the rows' other columns (number, reconciliation, print, document link, customer
// code), cannot zero, move or re-date booked money. The owner may correct a row. Nothing on
// SQLite, which has no logins. Schema version 15 adds it to an older database, and version 25
// (db::kWriteGuardVersion) the date, store, summary and cashier.
void createLedgerGuard(db::Connection& conn);

} // namespace finance::server
