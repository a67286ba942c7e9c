/*
 * Registers the main window's menu actions with the FeatureRegistry under string keys. Each lambda
 * opens a settings or information screen, docks the connection form, backs up data, syncs the
 * clock, resets grid layouts or starts a helper program.
 */
#include "core/DatabaseBackup.h"
#include "core/Desktop.h"
#include "core/DockForm.h"
#include "core/FeatureRegistry.h"
#include "core/HelpPrograms.h"
#include "core/PcClock.h"
#include "core/UntABOUT.h"
#include "core/UntCONSet.h"
#include "core/UntSys.h"
#include "core/UntSysInfoSet.h"
#include "core/UntTonggao.h"
#include "core/UntUserFeedback.h"

namespace core {

void registerMainWindowFeatures() {
    auto& r = FeatureRegistry::instance();
    r.add(QStringLiteral("ShowSysInfoSet"), [] { ShowSysInfoSet(); });
    r.add(QStringLiteral("TFrmsys"), [] { ShowSys(); });
    r.add(QStringLiteral("TFrm_CONSet"), [] { DockForm<TFrm_CONSet>(); });
    r.add(QStringLiteral("ShowAbout"), [] { ShowAbout(); });
    r.add(QStringLiteral("ShowUserFeedback"), [] { ShowUserFeedback(); });
    r.add(QStringLiteral("ShowTonggaoSet"), [] { ShowTonggaoSet(); });
    // The key "DataBackup" differs from the function name; callers look the feature up by key.
    r.add(QStringLiteral("DataBackup"), [] { ShowDataBackup(); });
    r.add(QStringLiteral("SyncPcClock"), [] { SyncPcClock(); });
    r.add(QStringLiteral("ResetAllGridLayouts"), [] { ResetAllGridLayouts(); });
    r.add(QStringLiteral("ShowHelpFile"), [] { ShowHelpFile(); });
    r.add(QStringLiteral("StartCalculator"), [] { StartCalculator(); });
    r.add(QStringLiteral("StartNotepad"), [] { StartNotepad(); });
}

} // namespace core
