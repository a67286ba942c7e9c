#pragma once

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"

#include <QString>

namespace documents {

// A list docked as a tab of the main window, one instance at a time.
template <class List>
void addDocked(const QString& key) {
    core::FeatureRegistry::instance().add(key, [key] { core::DockForm(key, [] { return new List; }); });
}

} // namespace documents
