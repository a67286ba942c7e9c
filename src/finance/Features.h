#pragma once

namespace finance {

// Registers the money features in the feature registry.
void registerFeatures();

// Each area registers its own.
void registerLedgerFeatures();  // the ledger's receipt dialog
void registerCouponFeatures();  // cash coupons

} // namespace finance
