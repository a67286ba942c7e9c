/*
 * Registers the record statistics and vehicle analysis features, each under a key whose action
 * opens its form through core::DockForm, plus two tracking-page entries.
 */
#include "fleetrecords/CarAnalysis.h"
#include "fleetrecords/CarRecords.h"
#include "fleetrecords/RecordFeatures.h"
#include "fleetrecords/RecordStatistics.h"

#include "core/base/UntDM_data.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"

using namespace Qt::StringLiterals;

namespace fleet {

void registerRecordReportFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    registry.add(u"TFrmSumYearCheck"_s, [] { core::DockForm<TFrmSumYearCheck>(); });
    registry.add(u"TFrmSumWeizhang"_s, [] { core::DockForm<TFrmSumWeizhang>(); });
    registry.add(u"TFrmSumShigu"_s, [] { core::DockForm<TFrmSumShigu>(); });
    registry.add(u"TFrmSelfCarSum"_s, [] { core::DockForm<TFrmSelfCarSum>(); });
    registry.add(u"TFrmSumBaoYang"_s, [] { core::DockForm<TFrmSumBaoYang>(); });
    registry.add(u"TFrmAddYouSum"_s, [] { core::DockForm<TFrmAddYouSum>(); });
    registry.add(u"TFrmSumBaoxian"_s, [] { core::DockForm<TFrmSumBaoxian>(); });
    registry.add(u"TFrmCarSearch"_s, [] { core::DockForm<TFrmCarSearch>(); });
    // Each caption is captured by value, and GpsUrl is read each time the entry runs rather than
    // at registration, so a changed address is used on the next call.
    for (const QString& caption : {u"车辆定位"_s, u"行驶轨迹"_s})
        registry.add(u"ShowTrackingPage(%1)"_s.arg(caption), [caption] { ShowTrackingPage(caption, core::DM_data->GpsUrl); });
}

} // namespace fleet
