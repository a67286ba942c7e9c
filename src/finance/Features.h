#pragma once

namespace finance {

// Registers the money features in the feature registry.
void registerFeatures();

// Each area registers its own.
void registerLedgerFeatures();  // the ledger: free receipt, free payment, transfer
void registerCouponFeatures();  // cash coupons
void registerLedgerQueryFeatures(); // ledger detail and reconciliation, account balances, statistics

} // namespace finance
