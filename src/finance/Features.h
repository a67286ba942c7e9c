#pragma once

namespace finance {

// Registers the money features in the feature registry.
void registerFeatures();

// Each area registers its own.
void registerLedgerFeatures();  // the ledger: free receipt, free payment, transfer
void registerCouponFeatures();  // cash coupons
void registerQtskFeatures();    // income and expense documents and their lists
void registerCommissionFeatures();     // commission calculation, detail, rewards and penalties
void registerExpenseBalanceFeatures(); // expense balance per staff member
void registerInvoiceFeatures();        // the invoice register
void registerLedgerQueryFeatures(); // ledger detail and reconciliation, account balances, statistics

} // namespace finance
