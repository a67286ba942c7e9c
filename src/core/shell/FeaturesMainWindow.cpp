/*
 * Registers the features of the system, settings, enterprise and help menus with the
 * FeatureRegistry singleton. Each key repeats a menu entry's feature text exactly. A form is
 * opened either by its own show procedure or by docking it with DockForm.
 */
#include "core/admin/DatabaseBackup.h"
#include "core/shell/Desktop.h"
#include "core/widgets/DockForm.h"
#include "core/shell/FeatureRegistry.h"
#include "core/shell/HelpPrograms.h"
#include "core/admin/PcClock.h"
#include "core/admin/UntABOUT.h"
#include "core/admin/UntCONSet.h"
#include "core/admin/UntSys.h"
#include "core/admin/UntSysInfoSet.h"
#include "core/admin/UntTonggao.h"
#include "core/admin/UntUserFeedback.h"

namespace core {

void registerMainWindowFeatures() {
    auto& r = FeatureRegistry::instance();
    r.add(QStringLiteral("ShowSysInfoSet"), [] { ShowSysInfoSet(); });
    // The key is the form class name, but the lambda opens the form through ShowSys rather than
    // DockForm.
    r.add(QStringLiteral("TFrmsys"), [] { ShowSys(); });
    r.add(QStringLiteral("TFrm_CONSet"), [] { DockForm<TFrm_CONSet>(); });
    r.add(QStringLiteral("ShowAbout"), [] { ShowAbout(); });
    r.add(QStringLiteral("ShowUserFeedback"), [] { ShowUserFeedback(); });
    r.add(QStringLiteral("ShowTonggaoSet"), [] { ShowTonggaoSet(); });
    r.add(QStringLiteral("DataBackup"), [] { ShowDataBackup(); });
    r.add(QStringLiteral("SyncPcClock"), [] { SyncPcClock(); });
    r.add(QStringLiteral("ResetAllGridLayouts"), [] { ResetAllGridLayouts(); });
    // These three keys run the HelpPrograms functions. Those functions report a missing program or
    // file to the operator in a warning box.
    r.add(QStringLiteral("ShowHelpFile"), [] { ShowHelpFile(); });
    r.add(QStringLiteral("StartCalculator"), [] { StartCalculator(); });
    r.add(QStringLiteral("StartNotepad"), [] { StartNotepad(); });
}

} // namespace core
