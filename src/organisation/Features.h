#pragma once

namespace organisation {

// Registers the organisation's features (stores, staff, address book, partners) in the
// feature registry under the keys the main menu uses.
void registerFeatures();

// Each area of the subsystem registers its own features.
void registerWorkFeatures(); // work plans, overtime and leave

} // namespace organisation
