#pragma once

namespace longterm {

// Registers the long-term features in the feature registry.
void registerFeatures();

// Each area registers its own.
void registerWindowFeatures(); // the order window and its prints
void registerStageFeatures();  // the settlement, deposit refund, rescue and cost dialogs
void registerListFeatures();   // the query list, the receipts query, the agreed collections
void registerGuakaoWindowFeatures(); // the affiliation contract window and its prints
void registerGuakaoStageFeatures();  // termination and owner settlement
void registerGuakaoListFeatures();   // the contract query, the owner payments query, the analysis

} // namespace longterm
