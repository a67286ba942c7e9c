#include "customers/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "customers/UntHuifangList.h"

namespace customers {

void registerMessageFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    registry.add(QStringLiteral("TFrmHuifangList"), [] { core::DockForm<TFrmHuifangList>(); });
}

} // namespace customers
