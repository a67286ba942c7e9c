#pragma once

namespace db {
class Connection;
}

namespace finance::server {

// Schema version 11: every ledger row the program writes carries the key its workstation made
// for the money action (FinSyInfo.ClientKey, unique), so an action whose commit answer was lost
// can be found again instead of being booked twice.
void upgradeToVersion11ReceiptKeys(db::Connection& conn);

} // namespace finance::server
