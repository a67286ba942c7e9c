#include "fleetrecords/RecordFeatures.h"

#include "core/base/ActionRight.h"
#include "core/shell/FeatureRegistry.h"
#include "fleetrecords/CarRecordPrint.h"
#include "fleetrecords/CarRecords.h"

namespace fleet {

namespace {

// The show procedure of each kind, by which the vehicle status chart finds its editor.
const char* const kShowProcedures[] = {"ShowSelfCarInfoEdit", "ShowCarYearCheckEdit", "ShowCarBaoxianEdit",
                                       "ShowCarBaoYangEdit",  "ShowAddYouEdit",       "ShowCarWeizhangEdit",
                                       "ShowCarShiguEdit"};

} // namespace

void registerRecordEditorFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    for (int kind = CarRecordInternalUse; kind <= CarRecordAccident; ++kind) {
        // A new record of the car: the kind's add right is checked when it opens.
        registry.addCarAction(QString::fromLatin1(kShowProcedures[kind]), [kind](const QString& plate) {
            if (core::MayRun({carRecordKind(kind).right(kRecordAdd), u"没有数据新增权限.."}))
                ShowCarRecordEdit(kind, 0, plate);
        });
    }
    RegisterCarRecordPrintLayouts();
}

} // namespace fleet
