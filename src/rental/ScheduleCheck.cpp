/*
 * Checks a car's rental period against its other bookings, as system switch 21 directs. Value 0
 * skips the server check. Otherwise fn_CheckCarRecord returns a clash text. Mode 1 lets the
 * operator continue, mode 2 refuses, and any other value passes.
 */
#include "rental/ScheduleCheck.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "fleet/PlateText.h"

namespace rental {

namespace {
constexpr int kScheduleSwitch = 21;
}

bool CheckCarRecord(int kind, qint64 ownId, const QString& plate, const QString& begin, const QString& end,
                    const QString& reservation) {
    const int mode = core::GetSysbaseValue(kScheduleSwitch);
    if (mode == 0)
        return true;
    const QString clash =
        server::fn_CheckCarRecord(core::DM_data->conn(), kind, ownId, fleet::NormalizePlate(plate), begin, end, reservation)
            .trimmed();
    if (clash.isEmpty())
        return true;
    if (mode == 1)
        return core::ShowBox(QStringLiteral("提示"), clash + QStringLiteral("，是否继续？"), ui::Icon::Question,
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (mode == 2) {
        core::ShowBox(QStringLiteral("系统提示"), clash, ui::Icon::Information);
        return false;
    }
    // Reached only with a clash and a switch value other than 0, 1 or 2.
    return true;
}

} // namespace rental
