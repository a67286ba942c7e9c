#pragma once

namespace reports {

// Registers the reports' and reminder lists' features in the feature registry.
void registerFeatures();

// Each area registers its own.
void registerRankingFeatures();  // store, customer, salesman, driver and introducer statistics
void registerSummaryFeatures();  // revenue, profit, staff, visit and vehicle summaries, daily overview
void registerReminderFeatures(); // the six reminder lists

} // namespace reports
