/*
 * Builds the main window's caption: the fixed program name, plus a space and the trimmed edition
 * when that is not blank.
 */
#include "core/base/ProductTitle.h"

namespace core {

QString ProductName() {
    return QStringLiteral("Kestrova新能源汽车分时长租租车管理系统2020.1");
}

QString ProductTitle(const QString& softName) {
    const QString edition = softName.trimmed();
    return edition.isEmpty() ? ProductName() : ProductName() + QLatin1Char(' ') + edition;
}

} // namespace core
