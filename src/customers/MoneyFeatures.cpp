/*
 * Registers recharge, exchange and points clearing as standalone features, recharge and exchange
 * also as per-customer actions, and adds the consumption and complaint forms and the movement
 * print layouts.
 */
#include "customers/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "customers/CustomerFeatures.h"
#include "customers/MovementPrint.h"
#include "customers/RechargeData.h"
#include "customers/UntChongzhiDuihuan.h"
#include "customers/UntCustomListXiaofei.h"
#include "customers/UntJifenClear.h"
#include "customers/UntKefuToushu.h"

namespace customers {

void registerMoneyFeatures() {
  auto &registry = core::FeatureRegistry::instance();
  // The standalone entries pass customer id 0, while the CustomerFeatures entries below pass the
  // id they are given.
  registry.add(kFeatureRecharge, [] { ShowChongzhiDuihuan(0, RechargeMoney); });
  registry.add(kFeatureExchange,
               [] { ShowChongzhiDuihuan(0, RechargeExchange); });
  registry.add(kFeaturePointsClearing, [] { ShowJifenClear(); });
  CustomerFeatures::add(kFeatureRecharge, [](qint64 id) {
    ShowChongzhiDuihuan(id, RechargeMoney);
  });
  CustomerFeatures::add(kFeatureExchange, [](qint64 id) {
    ShowChongzhiDuihuan(id, RechargeExchange);
  });
  registry.add(QStringLiteral("TFrmCustomListXiaofei"),
               [] { core::DockForm<TFrmCustomListXiaofei>(); });
  registry.add(QStringLiteral("TFrmKefuToushu"),
               [] { core::DockForm<TFrmKefuToushu>(); });
  // Print kinds 10 and 11 become available only once this has run.
  RegisterMovementPrintLayouts();
}

} // namespace customers
