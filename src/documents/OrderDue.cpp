#include "documents/OrderDue.h"

namespace rental {

Money OrderDue::besidesDeposit() const {
    return total ? *total : rent + driverFee + extensions;
}

QString OrderDueSql(const QString& a) {
    return QStringLiteral("CASE WHEN %1.JiesuanDate IS NULL AND COALESCE(%1.SumMoneys, 0) = 0 THEN "
                          "COALESCE(%1.ZujinMoneys, 0) + COALESCE(%1.DaijiaMoney, 0) + COALESCE(%1.ZujinXZMoneys, 0) + "
                          "COALESCE(%1.DaijiaXZMoney, 0) ELSE %1.SumMoneys END")
        .arg(a);
}

} // namespace rental
