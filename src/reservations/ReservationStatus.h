#pragma once

#include "db/Money.h"

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace reservations {

// What the status line of a reservation sums up: its bits, the deposit refunded or transferred
// so far and what remains of it, the charges collected on cancellation, whether the deposit went
// into a rental's rent (CBDate), and whether a rental order has taken it up.
struct ReservationState {
    int danjuFlags = 0;
    Money collected;   // SumShoukMoney
    Money refunded;    // YTYajinMoney
    Money remaining;   // SyYajinMoney
    bool transferred = false;
    bool takenUp = false;
};

// "单据状态" of the reservation window: the deposit ("定金未收", "定金已收(剩余…元)", "定金已退",
// "定金已转租金"), what was collected besides ("、另收:…元") and the rental ("、已租赁", "、已取消",
// "、未租赁").
QString ReservationStatusText(const ReservationState& state);

// The reservation's state as stored; `takenUp` as the window last loaded it. Nothing when the row
// is gone. Database errors propagate.
std::optional<ReservationState> LoadReservationState(db::Connection& conn, qint64 fixNum, bool takenUp);

} // namespace reservations
