/*
 * Registers the three ledger query windows under their class names, so that opening a key shows
 * that window docked.
 */
#include "finance/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "finance/UntShouFuChaXun.h"
#include "finance/UntShouFuSum.h"
#include "finance/UntZhangwuYuE.h"

namespace finance {

namespace {

template <class List>
void addDocked(const QString& key) {
    // Each run of the feature hands DockForm the key and a factory that creates a new window of
    // the given type.
    core::FeatureRegistry::instance().add(key, [key] { core::DockForm(key, [] { return new List; }); });
}

} // namespace

// 明细对账, 账务余额 and 账务统计: docked, one instance each.
void registerLedgerQueryFeatures() {
    addDocked<TFrmShouFuChaXun>(QStringLiteral("TFrmShouFuChaXun"));
    addDocked<TFrmZhangwuYuE>(QStringLiteral("TFrmZhangwuYuE"));
    addDocked<TFrmShouFuSum>(QStringLiteral("TFrmShouFuSum"));
}

} // namespace finance
