/*
 * Binds the SMS action names in the shared feature registry to their screens: two docked list
 * forms, two dialogs, and the row writer of the SMS import.
 */
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "customers/Features.h"
#include "customers/SmsImport.h"
#include "customers/UntDuanxin.h"
#include "customers/UntMsgChuxiao.h"
#include "customers/UntMsgSet.h"
#include "customers/UntMsginfoSum.h"

namespace customers {

void registerSmsFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    registry.add(QStringLiteral("TDuanxin"), [] { core::DockForm<TDuanxin>(); });
    registry.add(QStringLiteral("TFrmMsginfoSum"), [] { core::DockForm<TFrmMsginfoSum>(); });
    registry.add(QStringLiteral("ShowMsgChuxiao"), [] { ShowMsgChuxiao(); });
    registry.add(QStringLiteral("ShowMsgSet"), [] { ShowMsgSet(); });
    // Registering here gives dx its row writer as soon as these features are registered; ImportSms
    // registers it on demand too.
    RegisterSmsImport();
}

} // namespace customers
