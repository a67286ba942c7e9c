/*
 * Binds action names in the shared feature registry to the customer record screens, so that
 * invoking a name opens its docked list, its type dialog or the customer import.
 */
#include "customers/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "customers/CustomerImport.h"
#include "customers/UntCustomList.h"
#include "customers/UntCustomType.h"

namespace customers {

void registerRecordFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    registry.add(QStringLiteral("TFrmCustomList"),
                 [] { core::DockForm(QStringLiteral("TFrmCustomList"), [] { return new TFrmCustomList; }); });
    // The same dialog function serves both action names; only the type flag passed differs.
    registry.add(QStringLiteral("ShowCustomType(0)"), [] { ShowCustomType(kTypeFlagCustomerType); });
    registry.add(QStringLiteral("ShowCustomType(1)"), [] { ShowCustomType(kTypeFlagGift); });
    RegisterCustomerImport();
}

} // namespace customers
