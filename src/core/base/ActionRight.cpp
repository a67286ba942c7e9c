/*
 * Checks the operator's right for a guarded action and, when the right is missing, shows that
 * action's own refusal text in an information box.
 */
#include "core/base/ActionRight.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"

namespace core {

bool MayRun(const ActionRight& action) {
    if (HasRight(action.right))
        return true;
    ShowRefusal(action);
    return false;
}

bool MayWrite(const ActionRight& action) {
    return MayRun(action);
}

void ShowRefusal(const ActionRight& action) {
    ShowBox(QStringLiteral("系统提示"), QString::fromUtf16(action.refusal), ui::Icon::Information);
}

} // namespace core
