#pragma once

namespace reports {

// Registers the reports' and reminder lists' features in the feature registry.
void registerFeatures();
// Parts of it, by area.
void registerRankingFeatures(); // store, customer, salesman, driver and introducer statistics
void registerSummaryFeatures(); // revenue, profit, staff, visit and vehicle summaries, daily overview

} // namespace reports
