#include "core/shell/FeatureRegistry.h"
#include "rental/Features.h"
#include "rental/UntYanche.h"

namespace rental {

// The stage dialogs: opened on an order by the order window ("ShowYanche"...), and from the
// main menu without one.
void registerStageFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    registry.addDocument(QStringLiteral("ShowYanche"), [](qint64 id) { ShowYanche(id); });
}

} // namespace rental
