/*
 * Registers the rental query windows with the shared feature registry. Each feature is keyed by
 * the window's class name. Running a feature calls core::DockForm with that same key and a factory
 * lambda, and the lambda creates the window only when DockForm calls it. The eight entries differ
 * only in the class.
 */
#include "rental/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "rental/UntQucheYancheCX.h"
#include "rental/UntShouyinChaXun.h"
#include "rental/UntZulinChaXun.h"
#include "rental/UntZulinChaoqi.h"
#include "rental/UntZulinHuifangList.h"
#include "rental/UntZulinMaoli.h"
#include "rental/UntZulinPaiming.h"
#include "rental/UntZulinYingyeFx.h"

namespace rental {

void registerQueryFeatures() {
    // Every entry repeats the class name as the registry key and as the DockForm key, so renaming
    // a window means changing both strings.
    auto& registry = core::FeatureRegistry::instance();
    // 租赁查询
    registry.add(QStringLiteral("TFrmZulinChaXun"),
                 [] { core::DockForm(QStringLiteral("TFrmZulinChaXun"), [] { return new TFrmZulinChaXun; }); });
    // 验车取车
    registry.add(QStringLiteral("TFrmQucheYancheCX"),
                 [] { core::DockForm(QStringLiteral("TFrmQucheYancheCX"), [] { return new TFrmQucheYancheCX; }); });
    // 租赁回访, and 未回访 (which sets WeiHuifangFlag first)
    registry.add(QStringLiteral("TFrmZulinHuifangList"),
                 [] { core::DockForm(QStringLiteral("TFrmZulinHuifangList"), [] { return new TFrmZulinHuifangList; }); });
    // 租赁超期, 租赁到期
    registry.add(QStringLiteral("TFrmZulinChaoqi"),
                 [] { core::DockForm(QStringLiteral("TFrmZulinChaoqi"), [] { return new TFrmZulinChaoqi; }); });
    // 收款查询
    registry.add(QStringLiteral("TFrmShouyinChaXun"),
                 [] { core::DockForm(QStringLiteral("TFrmShouyinChaXun"), [] { return new TFrmShouyinChaXun; }); });
    // 毛利分析
    registry.add(QStringLiteral("TFrmZulinMaoli"),
                 [] { core::DockForm(QStringLiteral("TFrmZulinMaoli"), [] { return new TFrmZulinMaoli; }); });
    // 租赁排行榜
    registry.add(QStringLiteral("TFrmZulinPaiming"),
                 [] { core::DockForm(QStringLiteral("TFrmZulinPaiming"), [] { return new TFrmZulinPaiming; }); });
    // 租赁分析
    registry.add(QStringLiteral("TFrmZulinYingyeFx"),
                 [] { core::DockForm(QStringLiteral("TFrmZulinYingyeFx"), [] { return new TFrmZulinYingyeFx; }); });
}

} // namespace rental
