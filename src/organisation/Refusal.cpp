/*
 * Runs a change and turns its expected failures into a false result. A Refusal shows its text to
 * the operator, and a db::Error is logged with the given unit, procedure and remark; any other
 * exception propagates.
 */
#include "organisation/Refusal.h"

#include "core/OperationLog.h"
#include "core/Ucommon.h"
#include "db/Error.h"

namespace organisation {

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

} // namespace organisation
