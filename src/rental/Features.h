#pragma once

#include "documents/Features.h"

namespace rental {

// Registers the time-share rental features in the feature registry.
void registerFeatures();

// Each area registers its own.
void registerQueryFeatures(); // the rental query list and its picker
void registerOrderFeatures(); // the rental order window
void registerStageFeatures(); // the stage dialogs of an order (pickup ... cost)
void registerStatusFeatures(); // the vehicle status chart and the available-car search

} // namespace rental
