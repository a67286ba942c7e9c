#pragma once

#include "documents/server/ChargeableTime.h"

#include <QString>

namespace documents {

// Chargeable days, hours and minutes of a period, as the server functions fn_GetSumUseCarDay,
// fn_GetSumUseCarHour and fn_GetSumUseCarMin count them (rental/server/ChargeableTime.h): every
// started day, hour or minute counts, an end at or before the begin counts 0. begin and end are
// date-time texts as the date fields hold them ("yyyy-MM-dd hh:mm"). The order windows, the
// extension, the settlement and the cost accounting count through these and never count time
// themselves.
qint64 SumUseCarDay(const QString& begin, const QString& end);
qint64 SumUseCarHour(const QString& begin, const QString& end);
qint64 SumUseCarMin(const QString& begin, const QString& end);

// The used time of a returned order as the settlement dialogs show it: days, hours or minutes by
// billing mode, from the term's begin to the return (server::SettlementUsedTime).
using server::UsedTime;
UsedTime SettlementUsedTime(const QString& billingMode, const QString& termBegin, const QString& returned);

} // namespace documents
