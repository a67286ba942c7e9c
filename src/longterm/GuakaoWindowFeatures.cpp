#include "longterm/Affiliation.h"
#include "longterm/Features.h"
#include "longterm/LongTermPrint.h"

#include "core/shell/FeatureRegistry.h"
#include "documents/OrderPrint.h"

namespace longterm {

void registerGuakaoWindowFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    // 挂靠合同: a new contract from the menu and the desktop; the contract query and other links
    // open a saved one by its FixNum.
    registry.add(QStringLiteral("ShowGuaKao"), [] { ShowGuaKao(-1); });
    registry.addDocument(QStringLiteral("ShowGuaKao"), [](qint64 id) { ShowGuaKao(id); });
    documents::RegisterOrderPrintLayouts({{kPrintGuakaoContract, u"挂靠合同"}});
}

} // namespace longterm
