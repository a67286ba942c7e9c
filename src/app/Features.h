#pragma once

namespace app {

// Registers the features of every subsystem in the feature registry, so the menu entries
// and desktop buttons of built features are enabled. Called once, before the main window.
void registerAllFeatures();

} // namespace app
