/*
 * Registers the data dictionary form (docked through DockForm) and the report designer, under the
 * keys that the 基础设置 menu entries name.
 */
#include "core/shell/FeatureRegistry.h"

#include "core/widgets/DockForm.h"
#include "core/admin/UntBJSZ.h"
#include "core/print/UntRepEdit.h"

namespace core {

void registerListFeatures() {
    auto& registry = FeatureRegistry::instance();
    registry.add(QStringLiteral("TFrm_BJSZ"), [] { DockForm<TFrm_BJSZ>(); });
    registry.add(QStringLiteral("ShowRepEdit"), [] { ShowRepEdit(); });
}

} // namespace core
