/*
 * Runs the editor, list and report registrations, in that order.
 */
#include "fleetrecords/RecordFeatures.h"

namespace fleet {

void registerRecordFeatures() {
    registerRecordEditorFeatures();
    registerRecordListFeatures();
    registerRecordReportFeatures();
}

} // namespace fleet
