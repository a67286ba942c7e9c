#pragma once

#include "db/Money.h"

#include <optional>

namespace db {
class Connection;
}

namespace customers::server {

// A customer's points and balance (CustomInfo.DanJifen, DanMoneys) follow his movements alone: a
// trigger of the database adds each movement row's points (Jifen) and money (CzMoneys) to them as
// the row is inserted, in the same statement, as the accounts' month totals follow the ledger.
// The movements' writers (PostCustomerMovement, PostPointsMovement, the points clearing) insert
// the row only. On PostgreSQL the trigger runs with its owner's rights, and the workstations'
// login (docs/database/logins.md) can change neither a balance nor a booked movement (only its
// print columns), nor delete a customer who holds a balance. Safe to run again.
void createCustomerBalanceTriggers(db::Connection& conn);

// The points and balance stored now, NULL counting as 0.
struct CustomerBalances {
    Money points, money;
};

// Locks the customer's row for the rest of the caller's transaction and reads his balances;
// nothing when there is no such customer. A movement written after it finds them unchanged.
std::optional<CustomerBalances> LockCustomerBalances(db::Connection& conn, qint64 customId);

} // namespace customers::server
