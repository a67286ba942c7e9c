#include "reports/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "reports/UntReminderList.h"

namespace reports {

void registerReminderFeatures() {
    // The menu entries of 提醒管理 and the desktop reminders' [查看] open these, one docked
    // instance per list.
    for (const ReminderListMember& m : ReminderListMembers()) {
        const QString key = QString::fromLatin1(m.formName);
        const ReminderListMember* member = &m;
        core::FeatureRegistry::instance().add(
            key, [key, member] { core::DockForm(key, [member] { return new TFrmReminderList(*member); }); });
    }
}

} // namespace reports
