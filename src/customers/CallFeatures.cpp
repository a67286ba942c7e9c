/*
 * Registers the call list, call statistics, blacklist and record file windows under their form
 * names, each opened as a dock form by its lambda, and registers the blacklist workbook import.
 */
#include "customers/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "customers/BlacklistImport.h"
#include "customers/UntFixComeTelCx.h"
#include "customers/UntFixComeTelSum.h"
#include "customers/UntHeimingdan.h"
#include "customers/UntRecordFileList.h"

namespace customers {

void registerCallFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    // Registration only stores the lambda, so no window is built until the feature is invoked.
    registry.add(QStringLiteral("TFrmHeimingdan"), [] { core::DockForm<TFrmHeimingdan>(); });
    registry.add(QStringLiteral("TFrmFixComeTelCx"), [] { core::DockForm<TFrmFixComeTelCx>(); });
    registry.add(QStringLiteral("TFrmFixComeTelSum"), [] { core::DockForm<TFrmFixComeTelSum>(); });
    registry.add(QStringLiteral("TFrmRecordFileList"), [] { core::DockForm<TFrmRecordFileList>(); });
    RegisterBlacklistImport();
}

} // namespace customers
