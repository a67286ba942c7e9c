#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "finance/Features.h"
#include "finance/QtskKinds.h"
#include "finance/UntQtskList.h"

namespace finance {

// 其他收入, 其他费用, 费用申请, 费用报销: menu entries (and the desktop buttons of the last two),
// one docked list per kind.
void registerQtskFeatures() {
    for (int kind = QtskOtherIncome; kind <= QtskReimbursement; ++kind) {
        const QString key = QString::fromLatin1(qtskKind(kind).listForm);
        core::FeatureRegistry::instance().add(key, [key, kind] {
            core::DockForm(key, [kind] { return new TFrmQtskList(kind); });
        });
    }
}

} // namespace finance
