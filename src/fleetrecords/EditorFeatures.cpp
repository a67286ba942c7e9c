#include "fleetrecords/RecordFeatures.h"

namespace fleet {

void registerRecordEditorFeatures() {}

} // namespace fleet
