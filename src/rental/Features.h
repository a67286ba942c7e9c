#pragma once

namespace rental {

// Registers the time-share rental features in the feature registry.
void registerFeatures();

} // namespace rental
