#pragma once

#include "db/Money.h"

#include <QString>

namespace db {
class Connection;
}

namespace documents::server {

// The points a customer type gives for an amount collected: `perYuan` points for every yuan
// (CustomInfo_Type.TypeJifen, 每消费1元积分), whole points rounded down; none for nothing
// collected.
Money PointsEarned(const Money& collected, const Money& perYuan);

// Points earned by a settlement: a settled rental or long-term order (JiesuanDate set, not void)
// gives its customer the points its customer type earns on what the order collected
// (SumShoukMoney). The order's 租车消费 rows (CustomInfo_Xf kind 0, XFCode = the order's number)
// are brought to that: a first settlement writes the points, a settlement saved again writes only
// the difference, and an order no longer settled (its settlement date cleared) or void takes back
// what it gave, so the void and its reversal run it too. Runs in the caller's transaction after
// the order's gate, its car and its second document: the customer's row is the last it locks.
// Other document kinds give no points.
void GrantSettlementPoints(db::Connection& conn, qint64 fixNum, const QString& operatorId);

// Takes back every point the settlement of the order numbered `orderNumber` gave (a 租车消费 row
// of minus them per customer): the order is deleted. Same transaction and lock order as above;
// the order's row need not exist any more.
void TakeBackSettlementPoints(db::Connection& conn, const QString& orderNumber, const QString& operatorId);

} // namespace documents::server
