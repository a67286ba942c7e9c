#include "rental/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "rental/UntQucheYancheCX.h"
#include "rental/UntZulinChaXun.h"
#include "rental/UntZulinYingyeFx.h"

namespace rental {

void registerQueryFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    // 租赁查询
    registry.add(QStringLiteral("TFrmZulinChaXun"),
                 [] { core::DockForm(QStringLiteral("TFrmZulinChaXun"), [] { return new TFrmZulinChaXun; }); });
    // 验车取车
    registry.add(QStringLiteral("TFrmQucheYancheCX"),
                 [] { core::DockForm(QStringLiteral("TFrmQucheYancheCX"), [] { return new TFrmQucheYancheCX; }); });
    // 租赁分析
    registry.add(QStringLiteral("TFrmZulinYingyeFx"),
                 [] { core::DockForm(QStringLiteral("TFrmZulinYingyeFx"), [] { return new TFrmZulinYingyeFx; }); });
}

} // namespace rental
