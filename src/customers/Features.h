#pragma once

namespace customers {

// Registers the customers' features in the feature registry.
void registerFeatures();

} // namespace customers
