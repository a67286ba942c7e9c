/*
 * Registers the two status windows with the feature registry under their form names; each one
 * opens as a docked form, and its factory builds a new instance of the form.
 */
#include "rental/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "rental/status/UntCarNet.h"
#include "rental/status/UntOKCarSearch.h"

namespace rental {

void registerStatusFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    // 车辆状态图
    registry.add(QStringLiteral("TFrmCarNet"), [] { core::DockForm(QStringLiteral("TFrmCarNet"), [] { return new TFrmCarNet; }); });
    // 可租车辆
    registry.add(QStringLiteral("TFrmOKCarSearch"),
                 [] { core::DockForm(QStringLiteral("TFrmOKCarSearch"), [] { return new TFrmOKCarSearch; }); });
}

} // namespace rental
