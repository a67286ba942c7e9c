/*
 * Registers the cash coupon list as a feature that opens it as a docked form by its class name,
 * then registers the coupon worksheet import.
 */
#include "finance/Features.h"

#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "finance/CouponImport.h"
#include "finance/UntCashCouponInfo.h"

namespace finance {

void registerCouponFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    registry.add(QStringLiteral("TFrmCashCouponInfo"),
                 [] { core::DockForm(QStringLiteral("TFrmCashCouponInfo"), [] { return new TFrmCashCouponInfo; }); });
    RegisterCouponImport();
}

} // namespace finance
