#include "core/FeatureRegistry.h"

namespace core {

void registerListFeatures() {
}

} // namespace core
