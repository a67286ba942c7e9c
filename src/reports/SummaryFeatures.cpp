/*
 * Registers the summary reports as features. Each key opens its report class as a docked form, and
 * ShowDayInfo opens the day overview as a modal dialog.
 */
#include "reports/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "reports/UntCarInfoSum.h"
#include "reports/UntDayInfo.h"
#include "reports/UntHuifangSum.h"
#include "reports/UntLirunSumRep.h"
#include "reports/UntPersonSum.h"
#include "reports/UntYingyeSum.h"

using namespace Qt::StringLiterals;

namespace reports {

namespace {

// The key is captured by value. The inner factory makes a new Report whenever DockForm asks for
// one.
template <class Report>
void addSummary(const QString& key) {
    core::FeatureRegistry::instance().add(key, [key] { core::DockForm(key, [] { return new Report; }); });
}

} // namespace

void registerSummaryFeatures() {
    // 营业总表, 利润总表, 人员统计, 回访统计, 车辆统计, 每日总揽
    addSummary<TFrmYingyeSum>(u"TFrmYingyeSum"_s);
    addSummary<TFrmLirunSumRep>(u"TFrmLirunSumRep"_s);
    addSummary<TFrmPersonSum>(u"TFrmPersonSum"_s);
    addSummary<TFrmHuifangSum>(u"TFrmHuifangSum"_s);
    addSummary<TFrmCarInfoSum>(u"TFrmCarInfoSum"_s);
    // Not docked: the dialog runs modally through ShowDayInfo.
    core::FeatureRegistry::instance().add(u"ShowDayInfo"_s, [] { ShowDayInfo(); });
}

} // namespace reports
