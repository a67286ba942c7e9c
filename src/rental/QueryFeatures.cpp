#include "rental/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "rental/UntQucheYancheCX.h"
#include "rental/UntZulinChaXun.h"
#include "rental/UntZulinMaoli.h"

namespace rental {

void registerQueryFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    // 租赁查询
    registry.add(QStringLiteral("TFrmZulinChaXun"),
                 [] { core::DockForm(QStringLiteral("TFrmZulinChaXun"), [] { return new TFrmZulinChaXun; }); });
    // 验车取车
    registry.add(QStringLiteral("TFrmQucheYancheCX"),
                 [] { core::DockForm(QStringLiteral("TFrmQucheYancheCX"), [] { return new TFrmQucheYancheCX; }); });
    // 毛利分析
    registry.add(QStringLiteral("TFrmZulinMaoli"),
                 [] { core::DockForm(QStringLiteral("TFrmZulinMaoli"), [] { return new TFrmZulinMaoli; }); });
}

} // namespace rental
