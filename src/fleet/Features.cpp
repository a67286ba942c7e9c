/*
 * Registers the register list and disposal list forms under their form names, each opened as a
 * docked form that is built on demand. It then registers the car disposal sheet as print layout
 * kind 0, and finally the car import feature.
 */
#include "fleet/Features.h"

#include "core/widgets/DockForm.h"
#include "core/shell/FeatureRegistry.h"
#include "core/print/PrintBookkeeping.h"
#include "core/base/UntDM_data.h"
#include "fleet/CarDisposal.h"
#include "fleet/CarImport.h"
#include "fleet/UntCarCarClear.h"
#include "fleet/UntCarList.h"

namespace fleet {

void registerFeatures() {
    auto& registry = core::FeatureRegistry::instance();
    registry.add(QStringLiteral("TFrmCarList"),
                 [] { core::DockForm(QStringLiteral("TFrmCarList"), [] { return new TFrmCarList; }); });
    registry.add(QStringLiteral("TFrmCarCarClear"),
                 [] { core::DockForm(QStringLiteral("TFrmCarCarClear"), [] { return new TFrmCarCarClear; }); });

    // The disposal sheet is what PrintDanju prints for a car (kind 0).
    core::PrintLayout sheet;
    sheet.templateFile = QStringLiteral("车辆清理单.rmf");
    sheet.moduleText = QStringLiteral("车辆清理信息");
    // The print data is fetched when printing, on the shared DM_data connection, with the printed
    // key read as the car's plate.
    sheet.data = [](const QVariant& plate) { return CarDisposalData::printData(core::DM_data->conn(), plate.toString()); };
    core::RegisterDanjuLayout(0, std::move(sheet));

    RegisterCarImport();
}

} // namespace fleet
