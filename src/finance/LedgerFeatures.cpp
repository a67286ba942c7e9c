#include "finance/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "finance/UntChangeSyInfo.h"
#include "finance/UntFinFkInfo.h"
#include "finance/UntOntherSyInfo.h"

namespace finance {

// The free receipt, the free payment and the account transfer of the main menu. The receipt
// dialog itself has no entry: the document windows open it with ShowFinSyInfo.
void registerLedgerFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    registry.add(QStringLiteral("ShowOntherSyInfo"), [] { ShowOntherSyInfo(-1, SyKindFree, {}, Money()); });
    registry.add(QStringLiteral("ShowFinFkInfo"), [] { ShowFinFkInfo(-1, SyKindFree, {}, Money()); });
    registry.add(QStringLiteral("ShowChangeSyInfo"), [] { ShowChangeSyInfo(); });
}

} // namespace finance
