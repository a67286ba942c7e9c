#pragma once

namespace customers {

// Registers the customers' features in the feature registry.
void registerFeatures();

// Each area of the subsystem registers its own features.
void registerRecordFeatures();   // customer records, list and picker, types and gifts
void registerMessageFeatures();  // SMS sending dialog and return visits
void registerCallFeatures();     // blacklist, incoming calls and recordings
void registerSmsFeatures();      // SMS queue list, promotion, statistics and settings
void registerMoneyFeatures();    // recharge and exchange, points clearing, consumption detail, complaints

} // namespace customers
