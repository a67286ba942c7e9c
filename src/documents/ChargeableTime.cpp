/*
 * Forwards the chargeable day, hour and minute counts and the settlement's used time unchanged to
 * the server functions, so this code and the server count time alike.
 */
#include "documents/ChargeableTime.h"

#include "documents/server/ChargeableTime.h"

namespace documents {

qint64 SumUseCarDay(const QString& begin, const QString& end) {
    return server::fn_GetSumUseCarDay(begin, end);
}

qint64 SumUseCarHour(const QString& begin, const QString& end) {
    return server::fn_GetSumUseCarHour(begin, end);
}

qint64 SumUseCarMin(const QString& begin, const QString& end) {
    return server::fn_GetSumUseCarMin(begin, end);
}

UsedTime SettlementUsedTime(const QString& billingMode, const QString& termBegin, const QString& returned) {
    return server::SettlementUsedTime(billingMode, termBegin, returned);
}

} // namespace documents
