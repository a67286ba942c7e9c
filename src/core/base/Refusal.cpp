/*
 * Runs a change and turns the two expected failures into false: a Refusal's text is shown, and a
 * database error goes to WriteErrorLog. Other exceptions propagate.
 */
#include "core/base/Refusal.h"

#include "core/base/OperationLog.h"
#include "core/base/Ucommon.h"
#include "db/Error.h"

namespace core {

bool ChangeUnlessRefused(const std::function<void()>& change, const QString& unit, const QString& procedure,
                         const QString& remark) {
    try {
        change();
    } catch (const Refusal& r) {
        core::ShowInfo(r.text());
        return false;
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, unit, procedure, remark);
        return false;
    }
    return true;
}

} // namespace core
