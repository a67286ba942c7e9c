/*
 * Registers the administration features with the FeatureRegistry singleton. Each key is the text
 * that a main menu entry gives as its feature, so choosing that entry runs the lambda added here.
 */
#include "core/shell/FeatureRegistry.h"

#include "core/widgets/DockForm.h"
#include "core/admin/UntCanshuInit.h"
#include "core/admin/UntDiqu.h"
#include "core/admin/UntExcelInsertList.h"
#include "core/admin/UntOperPower.h"
#include "core/admin/UntZhongduan.h"
#include "core/admin/Untsyslog.h"

namespace core {

namespace {
// The menu entry 数据导入's right, asked again as the import writes.
constexpr int kRentalImportRight = 204500;
} // namespace


void registerAdminFeatures() {
    auto& r = FeatureRegistry::instance();
    r.add(QStringLiteral("ShowDiqu"), [] { ShowDiqu(); });
    r.add(QStringLiteral("TFrmCanshuInit"), [] { DockForm<TFrmCanshuInit>(); });
    r.add(QStringLiteral("TfrmOperPower"), [] { ShowOperPower(); });
    r.add(QStringLiteral("Tfrm_syslog"), [] { DockForm<Tfrm_syslog>(); });
    r.add(QStringLiteral("ShowZhongduan"), [] { ShowZhongduan(); });
    r.add(QStringLiteral("ShowZhongduanQx"), [] { ShowZhongduanQx(); });
    // The key includes the table argument, so this import procedure gets its own entry. The lambda
    // passes the table, the window title, 0 and a rights pair that begins with kRentalImportRight,
    // the 数据导入 entry's right id.
    r.add(QStringLiteral("ShowExcelInsertList(CarRepInfo)"),
          [] { ShowExcelInsertList(QStringLiteral("CarRepInfo"), QStringLiteral("租赁数据导入"), 0,
                                    {kRentalImportRight, kNoActionRight}); });
}

} // namespace core
