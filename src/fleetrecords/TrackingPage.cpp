#include "fleetrecords/CarRecords.h"

namespace fleet {

void ShowTrackingPage(const QString&, const QString&) {}

} // namespace fleet
