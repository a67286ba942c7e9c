#include "fleet/PlateText.h"

#include "core/server/PlateText.h"

namespace fleet {

QString NormalizePlate(const QString& plate) {
    return core::server::NormalizePlate(plate);
}

} // namespace fleet
