#include "longterm/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "longterm/LongTerm.h"
#include "longterm/LongTermPrint.h"

namespace longterm {

void registerWindowFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    // 长租单: a new order from the menu; the lists and links of other modules open a saved one by
    // its FixNum (documents::OpenOrderWindow, the incoming calls' document links).
    registry.add(QStringLiteral("ShowChangZu"), [] { ShowChangZu(-1); });
    registry.addDocument(QStringLiteral("ShowChangZu"), [](qint64 id) { ShowChangZu(id); });
    RegisterChangzuPrintLayouts();
}

} // namespace longterm
