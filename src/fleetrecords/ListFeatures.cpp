#include "fleetrecords/RecordFeatures.h"

namespace fleet {

void registerRecordListFeatures() {}

} // namespace fleet
