#include "rental/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "rental/UntQucheYancheCX.h"
#include "rental/UntZulinChaXun.h"
#include "rental/UntZulinPaiming.h"

namespace rental {

void registerQueryFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    // 租赁查询
    registry.add(QStringLiteral("TFrmZulinChaXun"),
                 [] { core::DockForm(QStringLiteral("TFrmZulinChaXun"), [] { return new TFrmZulinChaXun; }); });
    // 验车取车
    registry.add(QStringLiteral("TFrmQucheYancheCX"),
                 [] { core::DockForm(QStringLiteral("TFrmQucheYancheCX"), [] { return new TFrmQucheYancheCX; }); });
    // 租赁排行榜
    registry.add(QStringLiteral("TFrmZulinPaiming"),
                 [] { core::DockForm(QStringLiteral("TFrmZulinPaiming"), [] { return new TFrmZulinPaiming; }); });
}

} // namespace rental
