/*
 * Registers the administration screens with the FeatureRegistry under string keys, each bound to a
 * lambda that opens its screen either through a Show function or as a docked form via DockForm.
 */
#include "core/FeatureRegistry.h"

#include "core/DockForm.h"
#include "core/UntCanshuInit.h"
#include "core/UntDiqu.h"
#include "core/UntExcelInsertList.h"
#include "core/UntOperPower.h"
#include "core/UntZhongduan.h"
#include "core/Untsyslog.h"

namespace core {

void registerAdminFeatures() {
    auto& r = FeatureRegistry::instance();
    r.add(QStringLiteral("ShowDiqu"), [] { ShowDiqu(); });
    r.add(QStringLiteral("TFrmCanshuInit"), [] { DockForm<TFrmCanshuInit>(); });
    r.add(QStringLiteral("TfrmOperPower"), [] { ShowOperPower(); });
    r.add(QStringLiteral("Tfrm_syslog"), [] { DockForm<Tfrm_syslog>(); });
    r.add(QStringLiteral("ShowZhongduan"), [] { ShowZhongduan(); });
    r.add(QStringLiteral("ShowZhongduanQx"), [] { ShowZhongduanQx(); });
    // The key carries the table in parentheses. The call passes that table, a screen title and 0
    // to the import list screen.
    r.add(QStringLiteral("ShowExcelInsertList(CarRepInfo)"),
          [] { ShowExcelInsertList(QStringLiteral("CarRepInfo"), QStringLiteral("租赁数据导入"), 0); });
}

} // namespace core
