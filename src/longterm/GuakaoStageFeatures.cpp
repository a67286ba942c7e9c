#include "core/shell/FeatureRegistry.h"
#include "documents/Features.h"
#include "longterm/Affiliation.h"
#include "longterm/Features.h"
#include "longterm/GuakaoJiesuanPrint.h"
#include "longterm/UntGuakaojiesuanList.h"

using namespace Qt::StringLiterals;

namespace longterm {

// 挂靠终止 without a contract (the operator looks one up) and the docked 挂靠结算; the contract
// window opens both on its own contract. The contract's settlement and termination sheets.
void registerGuakaoStageFeatures() {
    core::FeatureRegistry::instance().add(u"ShowGuakaoStop"_s, [] { ShowGuakaoStop(-1); });
    documents::addDocked<TFrmGuakaojiesuanList>(u"TFrmGuakaojiesuanList"_s);
    RegisterGuakaoStagePrintLayouts();
}

} // namespace longterm
