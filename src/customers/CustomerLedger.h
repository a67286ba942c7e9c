#pragma once

#include "db/Money.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace customers {

// CustomInfo_Xf.XFtype: the kinds of points and balance movements.
enum CustomXfKind : int {
    XfRentalConsumption = 0, // 租车消费
    XfRechargeWithdrawal = 1, // 充值提现 (also balance offsets and adjustments)
    XfPointsExchange = 2,    // 积分兑换
    XfPointsClearing = 3,    // 积分清理
};

// CustomInfo_Xf.Flags bits.
enum CustomXfFlag : int {
    // Entered in the customer record: a new customer's opening balance or points, or a correction
    // typed there. It moves the balance but no money was received (never 充值提现 in the reports).
    XfEnteredInRecord = 1,
};

// One movement of a customer's points and prepaid balance.
struct CustomerMovement {
    qint64 customId = 0;
    int kind = XfRechargeWithdrawal;
    QString code;            // XFCode; empty: the next number of series 15 (16 for exchanges)
    QDateTime date;          // XFDate; invalid: the server's time
    Money points;            // added to DanJifen (negative when spent)
    Money money;             // added to DanMoneys (negative for a withdrawal or an offset)
    QString giftName;        // DhGoodsName
    std::optional<int> giftCount;
    std::optional<int> departId;
    QString handler;         // JsrMan (staff code)
    QString notes;
    QString operatorId;      // InputMan
    int flags = 0;           // Flags: CustomXfFlag bits
    // A spending movement (money < 0) that must find the balance covering it: the balance is
    // tested and lowered in one conditional statement, so two workstations can never spend the
    // same balance twice; a balance that does not cover it refuses with "客户余额不足！".
    bool refuseOverdraw = false;
    // The same for points: a movement that spends points (points < 0) is refused with
    // `pointsRefusal` when the points balance does not cover it.
    bool refusePointsOverdraw = false;
    QString pointsRefusal = QStringLiteral("当前积分余额不足，不能兑换!");
    // A side the movement does not name is stored as NULL in the row (Jifen, CzMoneys) and
    // adds nothing.
    bool pointsGiven = true;
    bool moneyGiven = true;
};

// What a posted movement left: its number and the balances before and after it.
struct PostedMovement {
    qint64 recnum = 0;       // XFRecnum
    QString code;
    Money oldPoints, newPoints;
    Money oldMoney, newMoney;
};

// The one way a customer's points and balance change: the movement row is written with the
// balances it found under the customer's lock, and the database adds it to them (NULL counting as
// 0; customers/server/CustomerBalances.h), in one transaction (a savepoint inside the caller's),
// so movements from several workstations add up. A sanctioned writer of the customers' balances
// and movements (db/WriteGuard.h). Throws db::Error when the customer does not exist or the
// database fails, core::Refusal when a movement with refuseOverdraw finds too little balance;
// nothing is then changed.
PostedMovement PostCustomerMovement(db::Connection& conn, const CustomerMovement& movement);

} // namespace customers
