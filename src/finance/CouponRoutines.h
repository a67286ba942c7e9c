#pragma once

#include "db/Money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace finance {

// The coupon codes of a list as the operator types it: parts separated by "," or the full-width
// "，", each trimmed, empty parts dropped.
QStringList SplitCouponCodes(const QString& list);

// Whether every coupon of the list may pay in the store at `now`: each exists, is neither used nor
// void, is in date and is valid for the store. `problem` is empty when all may, else the reason
// naming the first coupon that may not; `faceValue` is the sum of the coupons' values.
struct CouponState {
    QString problem;
    Money faceValue;
    bool usable() const { return problem.isEmpty(); }
};
CouponState GetCouponState(db::Connection& conn, const QString& codes, std::optional<int> storeId, const QDateTime& now);

// Marks the coupons of the list used by the receipt in the store, inside the caller's
// transaction; throws db::Error naming the coupon when one of them is no longer usable (another
// workstation used it meanwhile), so the caller's whole money action is rolled back.
void UseCoupons(db::Connection& conn, const QString& codes, const QString& receiptNumber, std::optional<int> storeId,
                const QDateTime& now);

} // namespace finance
