#include "core/shell/FeatureRegistry.h"
#include "rental/Features.h"
#include "rental/UntBaoting.h"
#include "rental/UntJiuyuan.h"
#include "rental/UntXuzu.h"
#include "rental/UntYanche.h"

namespace rental {

// The stage dialogs: opened on an order by the order window ("ShowYanche"...), and from the
// main menu without one.
void registerStageFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    registry.addDocument(QStringLiteral("ShowYanche"), [](qint64 id) { ShowYanche(id); });
    registry.addDocument(QStringLiteral("ShowXuzu"), [](qint64 id) { ShowXuzu(id); });
    registry.addDocument(QStringLiteral("ShowBaoting"), [](qint64 id) { ShowBaoting(id); });
    registry.addDocument(QStringLiteral("ShowJiuyuan"), [](qint64 id) { ShowJiuyuan(id); });
    registry.add(QStringLiteral("ShowXuzu"), [] { ShowXuzu(-1); });
    registry.add(QStringLiteral("ShowBaoting"), [] { ShowBaoting(-1); });
    registry.add(QStringLiteral("ShowJiuyuan"), [] { ShowJiuyuan(-1); });
}

} // namespace rental
