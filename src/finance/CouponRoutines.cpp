#include "finance/CouponRoutines.h"

#include "db/Connection.h"
#include "db/Error.h"

namespace finance {

QStringList SplitCouponCodes(const QString& list) {
    QStringList codes;
    for (const QString& part : QString(list).replace(QStringLiteral("，"), QStringLiteral(",")).split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            codes << part.trimmed();
    return codes;
}

CouponState GetCouponState(db::Connection&, const QString&, std::optional<int>, const QDateTime&) {
    return {};
}

void UseCoupons(db::Connection&, const QString&, const QString&, std::optional<int>, const QDateTime&) {}

} // namespace finance
