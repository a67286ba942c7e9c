#pragma once

namespace fleet {

// Registers the vehicle event records' features: editors (also as car actions of the status
// chart), lists, statistics, analysis and the tracking page.
void registerRecordFeatures();

// Each area registers its own.
void registerRecordEditorFeatures(); // the seven editors and their print layouts
void registerRecordListFeatures();   // the seven lists
void registerRecordReportFeatures(); // statistics, vehicle analysis, tracking page

} // namespace fleet
