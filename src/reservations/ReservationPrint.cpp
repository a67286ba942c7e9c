/*
 * Registers the printed reservation under kPrintReservation, with the module text also naming the
 * template file.
 */
#include "reservations/ReservationPrint.h"

#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "documents/OrderPrint.h"

namespace reservations {

using documents::RentalPrintData;

void RegisterReservationPrintLayout() {
    core::PrintLayout layout;
    layout.moduleText = QStringLiteral("预约单");
    layout.templateFile = layout.moduleText + QStringLiteral(".rmf");
    // The lambda captures nothing, so each print reads the fixNum from the QVariant as a 64-bit
    // number and builds the data anew on the shared connection.
    layout.data = [](const QVariant& fixNum) { return RentalPrintData(core::DM_data->conn(), fixNum.toLongLong()); };
    core::RegisterFixDanjuLayout(kPrintReservation, std::move(layout));
}

} // namespace reservations
