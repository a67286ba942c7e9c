/*
 * Registers the three affiliation list windows (query, payment query, analysis) as docked
 * features, each under its class name.
 */
#include "longterm/Features.h"

#include "documents/Features.h"
#include "longterm/UntGuaKaoFkChaXun.h"
#include "longterm/UntGuakaoChaXun.h"
#include "longterm/UntGuakaoFenxi.h"

using namespace Qt::StringLiterals;

namespace longterm {

void registerGuakaoListFeatures() {
    // 挂靠查询, 付款查询, 挂靠分析
    documents::addDocked<TFrmGuakaoChaXun>(u"TFrmGuakaoChaXun"_s);
    documents::addDocked<TFrmGuaKaoFkChaXun>(u"TFrmGuaKaoFkChaXun"_s);
    documents::addDocked<TFrmGuakaoFenxi>(u"TFrmGuakaoFenxi"_s);
}

} // namespace longterm
