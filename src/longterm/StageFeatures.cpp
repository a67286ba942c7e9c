#include "core/shell/FeatureRegistry.h"
#include "longterm/Features.h"
#include "longterm/LongTerm.h"

namespace longterm {

// The stage dialogs from the main menu, without an order: the operator looks one up. The order
// window opens them on its order itself.
void registerStageFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    registry.add(QStringLiteral("ShowChangzuJiesuan"), [] { ShowChangzuJiesuan(-1); });
    registry.add(QStringLiteral("ShowChangzuTuiyajin"), [] { ShowChangzuTuiyajin(-1); });
    registry.add(QStringLiteral("ShowChangzuChengben"), [] { ShowChangzuChengben(-1); });
}

} // namespace longterm
