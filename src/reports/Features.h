#pragma once

namespace reports {

// Registers the reports' and reminder lists' features in the feature registry.
void registerFeatures();

// Each area registers its own.
void registerReminderFeatures(); // the six reminder lists

} // namespace reports
