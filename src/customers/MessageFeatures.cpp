/*
 * Registers the return-visit list and routes the core group-SMS action to the customers' sending
 * dialog.
 */
#include "customers/Features.h"

#include "core/lists/GroupSms.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "customers/UntHuifangList.h"
#include "customers/UntPlmsg.h"

namespace customers {

void registerMessageFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    registry.add(QStringLiteral("TFrmHuifangList"), [] { core::DockForm<TFrmHuifangList>(); });
    // Any group-SMS request from a core list opens ShowPlmsg with that list's recipients and kind.
    core::SetGroupSmsOpener([](core::ListModel& recipients, int kind) { ShowPlmsg(recipients, kind, QString()); });
}

} // namespace customers
