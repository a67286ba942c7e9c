/*
 * Maps each main-menu key of the organisation subsystem to the action that opens its window, then
 * lets the work-plan area add its own keys.
 */
#include "organisation/Features.h"

#include "core/widgets/DockForm.h"
#include "core/shell/FeatureRegistry.h"
#include "organisation/UntBaseClient.h"
#include "organisation/UntDepartment.h"
#include "organisation/UntPerson.h"
#include "organisation/UntTelS.h"

namespace organisation {

void registerFeatures() {
    auto& r = core::FeatureRegistry::instance();
    // The department window opens through its own function; the other three are docked forms of
    // their class.
    r.add(QStringLiteral("ShowDepartment"), [] { ShowDepartment(); });
    r.add(QStringLiteral("TFrmperson"), [] { core::DockForm<TFrmperson>(); });
    r.add(QStringLiteral("TFrmTelS"), [] { core::DockForm<TFrmTelS>(); });
    r.add(QStringLiteral("TFrmBaseClient"), [] { core::DockForm<TFrmBaseClient>(); });
    registerWorkFeatures();
}

} // namespace organisation
