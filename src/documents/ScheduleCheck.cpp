/*
 * Runs the car schedule check a document does before it saves a period. A system switch decides
 * whether clashes are ignored, asked about or shown as a refusal. The server routine supplies the
 * clash text, and CheckCarRecord reduces the three-way answer to go or stop.
 */
#include "documents/ScheduleCheck.h"

#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "fleet/PlateText.h"

namespace documents {

namespace {
constexpr int kScheduleSwitch = 21;
}

ScheduleAnswer AskCarSchedule(int kind, qint64 ownId, const QString& plate, const QString& begin, const QString& end,
                              const QString& reservation) {
    const int mode = core::GetSysbaseValue(kScheduleSwitch);
    if (mode == 0)
        return ScheduleAnswer::Free;
    // The plate is normalized before the server compares it, and a clash text of whitespace only
    // counts as no clash.
    const QString clash =
        server::fn_CheckCarRecord(core::DM_data->conn(), kind, ownId, fleet::NormalizePlate(plate), begin, end, reservation)
            .trimmed();
    if (clash.isEmpty())
        return ScheduleAnswer::Free;
    // Yes gives ClashAccepted and No gives Stop, so only this mode can let a known clash through.
    if (mode == 1)
        return core::ShowBox(QStringLiteral("提示"), clash + QStringLiteral("，是否继续？"), ui::Icon::Question,
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
                   ? ScheduleAnswer::ClashAccepted
                   : ScheduleAnswer::Stop;
    if (mode == 2) {
        core::ShowBox(QStringLiteral("系统提示"), clash, ui::Icon::Information);
        return ScheduleAnswer::Stop;
    }
    // A switch value other than 0, 1 or 2 lets the save go on as Free, even with a clash found.
    return ScheduleAnswer::Free;
}

bool CheckCarRecord(int kind, qint64 ownId, const QString& plate, const QString& begin, const QString& end,
                    const QString& reservation) {
    // Free and ClashAccepted both give true; only Stop gives false.
    return AskCarSchedule(kind, ownId, plate, begin, end, reservation) != ScheduleAnswer::Stop;
}

} // namespace documents
