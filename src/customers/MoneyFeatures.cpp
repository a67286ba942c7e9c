#include "customers/Features.h"

#include "core/print/PrintBookkeeping.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "customers/CustomerFeatures.h"
#include "customers/RechargeData.h"
#include "customers/UntChongzhiDuihuan.h"
#include "customers/UntCustomListXiaofei.h"
#include "customers/UntJifenClear.h"
#include "customers/UntKefuToushu.h"

namespace customers {

namespace {

// The recharge and exchange forms print the movement with its customer and the
// names of the store and staff it names.
void registerMovementPrints() {
  for (const auto &[kind, name] :
       {std::pair{10, u"充值单"}, std::pair{11, u"积分兑换单"}}) {
    core::PrintLayout layout;
    layout.moduleText = QString::fromUtf16(name);
    layout.data = [](const QVariant &code) {
      return core::RecordReportData(
          QStringLiteral(
              "SELECT b.*, a.CustomCode, a.CustomName, a.CustomTel, "
              "a.CustomAdder, "
              "dep.DepartName AS ClDepartName, jsr.C_name AS JsManName, "
              "inp.C_name AS InputManName "
              "FROM CustomInfo_Xf b JOIN CustomInfo a ON a.CustomID = "
              "b.CustomID "
              "LEFT JOIN Department dep ON dep.DepartID = b.DepartID "
              "LEFT JOIN DepartPeson jsr ON jsr.C_code = b.JsrMan "
              "LEFT JOIN DepartPeson inp ON inp.C_code = b.InputMan WHERE "
              "b.XFCode = ? "
              "ORDER BY b.XFRecnum LIMIT 1"),
          {code});
    };
    core::RegisterDanjuLayout(kind, std::move(layout));
  }
}

} // namespace

void registerMoneyFeatures() {
  auto &registry = core::FeatureRegistry::instance();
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
  registerMovementPrints();
}

} // namespace customers
