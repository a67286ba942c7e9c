/*
 * Registers the long-term query, the long-term collection query and the agreed-collection window
 * as docked features, each under its class name.
 */
#include "longterm/Features.h"

#include "documents/Features.h"
#include "longterm/UntChangZuChaXun.h"
#include "longterm/UntChangZuYuedingSK.h"
#include "longterm/UntShouyinCzChaXun.h"

using namespace Qt::StringLiterals;

namespace longterm {

void registerListFeatures() {
    // 长租查询, 长租收款查询, 约定收款 (also the desktop reminder's [查看])
    documents::addDocked<TFrmChangZuChaXun>(u"TFrmChangZuChaXun"_s);
    documents::addDocked<TFrmShouyinCzChaXun>(u"TFrmShouyinCzChaXun"_s);
    documents::addDocked<TFrmChangZuYuedingSK>(u"TFrmChangZuYuedingSK"_s);
}

} // namespace longterm
