#pragma once

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"

#include <QString>

namespace rental {

// Registers the time-share rental features in the feature registry.
void registerFeatures();

// Each area registers its own.
void registerQueryFeatures(); // the rental query list and its picker
void registerOrderFeatures(); // the rental order window
void registerStageFeatures(); // the stage dialogs of an order (pickup ... cost)
void registerStatusFeatures(); // the vehicle status chart and the available-car search
void registerReservationFeatures(); // the reservation window, its money dialogs, lists and analyses

// A list docked as a tab of the main window, one instance at a time.
template <class List>
void addDocked(const QString& key) {
    core::FeatureRegistry::instance().add(key, [key] { core::DockForm(key, [] { return new List; }); });
}

} // namespace rental
