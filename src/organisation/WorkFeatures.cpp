/*
 * Registers the two work list forms under their class names, so the shell's FeatureRegistry opens
 * each as a docked form through DockForm.
 */
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "organisation/Features.h"
#include "organisation/UntWorkKaohe.h"
#include "organisation/UntWorkPanl.h"

namespace organisation {

void registerWorkFeatures() {
    auto& r = core::FeatureRegistry::instance();
    r.add(QStringLiteral("TFrmWorkPanl"), [] { core::DockForm<TFrmWorkPanl>(); });
    r.add(QStringLiteral("TFrmWorkKaohe"), [] { core::DockForm<TFrmWorkKaohe>(); });
}

} // namespace organisation
