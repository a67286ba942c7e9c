/*
 * Registers the stage dialogs with the shared feature registry by name. The addDocument entries
 * take the order id their caller passes. The add entries take none and open the same dialog on -1,
 * the no-order case. The two kinds of entry are registered separately, so a name can have either
 * form or both.
 */
#include "core/shell/FeatureRegistry.h"
#include "documents/UntCarChengben.h"
#include "documents/UntJiuyuan.h"
#include "rental/Features.h"
#include "rental/stages/UntBaoting.h"
#include "rental/stages/UntHuanCarJiesuan.h"
#include "rental/stages/UntTuiyajin.h"
#include "rental/stages/UntXuzu.h"
#include "rental/stages/UntYanche.h"

namespace rental {

using documents::ShowCarChengben;
using documents::ShowJiuyuan;

// The stage dialogs: opened on an order by the order window ("ShowYanche"...), and from the
// main menu without one.
void registerStageFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    registry.addDocument(QStringLiteral("ShowYanche"), [](qint64 id) { ShowYanche(id); });
    registry.addDocument(QStringLiteral("ShowXuzu"), [](qint64 id) { ShowXuzu(id); });
    registry.addDocument(QStringLiteral("ShowBaoting"), [](qint64 id) { ShowBaoting(id); });
    registry.addDocument(QStringLiteral("ShowJiuyuan"), [](qint64 id) { ShowJiuyuan(id); });
    // ShowXuzu, ShowBaoting, ShowJiuyuan, ShowHuanCarJiesuan and ShowTuiyajin get both forms;
    // ShowYanche gets only the id form and ShowCarChengben only the parameterless one.
    registry.add(QStringLiteral("ShowXuzu"), [] { ShowXuzu(-1); });
    registry.add(QStringLiteral("ShowBaoting"), [] { ShowBaoting(-1); });
    registry.add(QStringLiteral("ShowJiuyuan"), [] { ShowJiuyuan(-1); });
    registry.addDocument(QStringLiteral("ShowHuanCarJiesuan"), [](qint64 id) { ShowHuanCarJiesuan(id); });
    registry.addDocument(QStringLiteral("ShowTuiyajin"), [](qint64 id) { ShowTuiyajin(id); });
    registry.add(QStringLiteral("ShowHuanCarJiesuan"), [] { ShowHuanCarJiesuan(-1); });
    registry.add(QStringLiteral("ShowTuiyajin"), [] { ShowTuiyajin(-1); });
    registry.add(QStringLiteral("ShowCarChengben"), [] { ShowCarChengben(-1); });
}

} // namespace rental
