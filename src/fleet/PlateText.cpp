/*
 * Passes plate normalization through to the server routine, and tests whether a normalized,
 * non-empty plate starts with one of the listed province characters.
 */
#include "fleet/PlateText.h"

#include "core/server/PlateText.h"

namespace fleet {

QString NormalizePlate(const QString& plate) {
    return core::server::NormalizePlate(plate);
}

bool PlateHasProvince(const QString& plate) {
    static const QString provinces = QStringLiteral("京津沪渝冀豫云辽黑湘皖鲁新苏浙赣鄂桂甘晋蒙陕吉闽贵粤青藏川宁琼");
    const QString p = NormalizePlate(plate);
    return !p.isEmpty() && provinces.contains(p.at(0));
}

} // namespace fleet
