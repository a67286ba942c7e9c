#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "fleetrecords/CarRecords.h"
#include "fleetrecords/RecordConditions.h"
#include "fleetrecords/RecordFeatures.h"
#include "fleetrecords/RecordList.h"

namespace fleet {

void registerRecordListFeatures() {
    // 内部用车, 车辆年检, 车辆保险, 维修保养, 加油充电记录, 违章登记, 事故记录: menu entries and
    // desktop buttons, one docked list per kind.
    for (int kind = CarRecordInternalUse; kind <= CarRecordAccident; ++kind) {
        const QString key = CarRecordListName(kind);
        core::FeatureRegistry::instance().add(key, [key, kind] {
            core::DockForm(key, [kind] { return new TFrmCarRecordList(kind); });
        });
    }
}

} // namespace fleet
