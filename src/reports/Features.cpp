/*
 * Registers the ranking reports under their form class names, each feature docking a report form
 * made by its factory when run; registerFeatures runs the reminder, ranking and summary
 * registrations in that order.
 */
#include "reports/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "reports/UntCustomSum.h"
#include "reports/UntDepartIDSum.h"
#include "reports/UntJiashiyuanSum.h"
#include "reports/UntJieshaoSum.h"
#include "reports/UntYewuyuanSum.h"

using namespace Qt::StringLiterals;

namespace reports {

namespace {

template <class Report>
void addDocked(const QString& key) {
    // key is captured by value because the feature runs later; the Report is constructed only
    // inside the factory DockForm receives.
    core::FeatureRegistry::instance().add(key, [key] { core::DockForm(key, [] { return new Report; }); });
}

} // namespace

void registerRankingFeatures() {
    addDocked<TFrmDepartIDSum>(u"TFrmDepartIDSum"_s);
    addDocked<TFrmCustomSum>(u"TFrmCustomSum"_s);
    addDocked<TFrmYewuyuanSum>(u"TFrmYewuyuanSum"_s);
    addDocked<TFrmJiashiyuanSum>(u"TFrmJiashiyuanSum"_s);
    addDocked<TFrmJieshaoSum>(u"TFrmJieshaoSum"_s);
}

void registerFeatures() {
    registerReminderFeatures();
    registerRankingFeatures();
    registerSummaryFeatures();
}

} // namespace reports
