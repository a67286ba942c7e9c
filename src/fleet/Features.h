#pragma once

namespace fleet {

// Registers the fleet's features (register list, disposal list) in the feature registry and
// the disposal sheet as the print layout of PrintDanju kind 0.
void registerFeatures();

} // namespace fleet
