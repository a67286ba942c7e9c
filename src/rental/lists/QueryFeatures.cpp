/*
 * Registers each rental query list in the feature registry, keyed by the same name as its form's
 * formName. Every list but one goes through addDocked. The visit list is registered with its own
 * lambda: DockForm returns a form, built by the inner lambda when one is needed, and ShowUnvisited
 * then runs on that form.
 */
#include "rental/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "documents/UntShouyinChaXun.h"
#include "documents/UntZulinYingyeFx.h"
#include "rental/lists/UntQucheYancheCX.h"
#include "rental/lists/UntZulinChaXun.h"
#include "rental/lists/UntZulinChaoqi.h"
#include "rental/lists/UntZulinHuifangList.h"
#include "rental/lists/UntZulinMaoli.h"
#include "rental/lists/UntZulinPaiming.h"

using namespace Qt::StringLiterals;

namespace rental {

using documents::TFrmShouyinChaXun;
using documents::TFrmZulinYingyeFx;
using documents::addDocked;

void registerQueryFeatures() {
    // 租赁查询
    addDocked<TFrmZulinChaXun>(u"TFrmZulinChaXun"_s);
    // 验车取车
    addDocked<TFrmQucheYancheCX>(u"TFrmQucheYancheCX"_s);
    // 租赁回访, and 未回访 (which sets WeiHuifangFlag first: a list already open queries again)
    core::FeatureRegistry::instance().add(u"TFrmZulinHuifangList"_s, [] {
        // qobject_cast returns null when DockForm hands back a widget of another type, and then
        // ShowUnvisited is skipped.
        if (auto* list = qobject_cast<TFrmZulinHuifangList*>(
                core::DockForm(u"TFrmZulinHuifangList"_s, [] { return new TFrmZulinHuifangList; })))
            list->ShowUnvisited();
    });
    // 租赁超期, 租赁到期
    addDocked<TFrmZulinChaoqi>(u"TFrmZulinChaoqi"_s);
    // 收款查询
    addDocked<TFrmShouyinChaXun>(u"TFrmShouyinChaXun"_s);
    // 毛利分析
    addDocked<TFrmZulinMaoli>(u"TFrmZulinMaoli"_s);
    // 租赁排行榜
    addDocked<TFrmZulinPaiming>(u"TFrmZulinPaiming"_s);
    // 租赁分析
    addDocked<TFrmZulinYingyeFx>(u"TFrmZulinYingyeFx"_s);
}

} // namespace rental
