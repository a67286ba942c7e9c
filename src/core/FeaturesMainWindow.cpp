#include "core/FeatureRegistry.h"

namespace core {

void registerMainWindowFeatures() {
}

} // namespace core
