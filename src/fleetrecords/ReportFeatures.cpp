#include "fleetrecords/RecordFeatures.h"

namespace fleet {

void registerRecordReportFeatures() {}

} // namespace fleet
