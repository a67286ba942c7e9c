#include "rental/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "documents/OrderPrint.h"
#include "rental/OrderImport.h"
#include "rental/UntFixMain.h"

namespace rental {

using documents::RegisterRentalPrintLayouts;

void registerOrderFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    // 租赁开单: a new order; the lists and links of other modules open a saved one by its FixNum.
    registry.add(QStringLiteral("OpenFixInfo"), [] { OpenFixInfo(-1, nullptr, QString(), 0, QString()); });
    registry.addDocument(QStringLiteral("OpenFixInfo"),
                         [](qint64 id) { OpenFixInfo(id, nullptr, QString(), 0, QString()); });
    RegisterRentalPrintLayouts();
    // 数据导入 of the main menu imports earlier orders.
    RegisterOrderImport();
}

} // namespace rental
