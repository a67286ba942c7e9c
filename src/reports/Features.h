#pragma once

namespace reports {

// Registers the reports' and reminder lists' features in the feature registry.
void registerFeatures();

} // namespace reports
