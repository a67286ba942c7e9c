/*
 * Adds two list-setting features to the FeatureRegistry, one as a docked form and one through its
 * Show function.
 */
#include "core/FeatureRegistry.h"

#include "core/DockForm.h"
#include "core/UntBJSZ.h"
#include "core/UntRepEdit.h"

namespace core {

void registerListFeatures() {
    auto& registry = FeatureRegistry::instance();
    registry.add(QStringLiteral("TFrm_BJSZ"), [] { DockForm<TFrm_BJSZ>(); });
    registry.add(QStringLiteral("ShowRepEdit"), [] { ShowRepEdit(); });
}

} // namespace core
