#include "reservations/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "documents/Features.h"
#include "reservations/ReservationPrint.h"
#include "reservations/ReservationStages.h"
#include "reservations/Reservations.h"
#include "reservations/UntDingjinChaXun.h"
#include "reservations/UntYuyueChaXun.h"
#include "reservations/UntYuyueChaoqi.h"
#include "reservations/UntYuyueFx.h"
#include "reservations/UntYuyuePaiming.h"

using namespace Qt::StringLiterals;

namespace reservations {

using documents::addDocked;

void registerReservationFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    // 预约开单: a new reservation; other windows open a saved one by its FixNum, and the status
    // chart books a chosen car.
    registry.add(u"ShowYuyueDan"_s, [] { ShowYuyueDan(-1); });
    registry.addDocument(u"ShowYuyueDan"_s, [](qint64 id) { ShowYuyueDan(id); });
    registry.addCarAction(u"ShowYuyueDan"_s, [](const QString& plate) { ShowYuyueDan(-1, nullptr, {}, 0, plate); });
    // The money dialogs, from the menu without a reservation.
    registry.add(u"ShowYuyueQuxiao"_s, [] { ShowYuyueQuxiao(-1); });
    registry.add(u"ShowTuiDingjin"_s, [] { ShowTuiDingjin(-1); });
    registry.add(u"ShowDingjinZhuanyi"_s, [] { ShowDingjinZhuanyi(-1); });
    // The lists.
    addDocked<TFrmYuyueChaXun>(u"TFrmYuyueChaXun"_s);
    addDocked<TFrmYuyueChaoqi>(u"TFrmYuyueChaoqi"_s);
    addDocked<TFrmDingjinChaXun>(u"TFrmDingjinChaXun"_s);
    addDocked<TFrmYuyueFx>(u"TFrmYuyueFx"_s);
    addDocked<TFrmYuyuePaiming>(u"TFrmYuyuePaiming"_s);
    RegisterReservationPrintLayout();
    RegisterReservationStagePrintLayouts();
}

} // namespace reservations
