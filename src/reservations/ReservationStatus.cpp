/*
 * Turns one CarRepInfo row's deposit and cancellation figures into the window's status line.
 * LoadReservationState reads the row into a ReservationState, and ReservationStatusText composes
 * the text from it.
 */
#include "reservations/ReservationStatus.h"

#include "db/Query.h"
#include "documents/server/DocumentFlags.h"

namespace reservations {

using documents::server::FlagDepositTaken;
using documents::server::FlagVoid;

QString ReservationStatusText(const ReservationState& s) {
    QString text;
    // A zero remainder reads "定金已退" whatever was refunded. The remainder is appended only after
    // some refund: after 300 refunded with 200 left, 200 is shown.
    if (s.danjuFlags & FlagDepositTaken) {
        text = QStringLiteral("定金已收");
        if (s.remaining.isZero())
            text = QStringLiteral("定金已退");
        else if (!s.refunded.isZero())
            text += QStringLiteral("(剩余") + s.remaining.toText2() + QStringLiteral("元)");
    } else {
        text = QStringLiteral("定金未收");
    }
    // A transfer replaces the whole deposit text built above.
    if (s.transferred)
        text = QStringLiteral("定金已转租金");
    if (!s.collected.isZero())
        text += QStringLiteral("、另收:") + s.collected.toText2() + QStringLiteral("元");
    // takenUp is tested before the void flag, so a taken-up reservation never reads as cancelled.
    if (s.takenUp)
        text += QStringLiteral("、已租赁");
    else if (s.danjuFlags & FlagVoid)
        text += QStringLiteral("、已取消");
    else
        text += QStringLiteral("、未租赁");
    return text;
}

std::optional<ReservationState> LoadReservationState(db::Connection& conn, qint64 fixNum, bool takenUp) {
    db::Query q(conn, QStringLiteral("SELECT DanjuFlags, SumShoukMoney, YTYajinMoney, SyYajinMoney, CBDate "
                                     "FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    if (!q.next())
        return std::nullopt;
    ReservationState s;
    s.danjuFlags = int(q.integer(0));
    // Null money columns count as zero; transferred means only that CBDate is set.
    s.collected = q.money(1).value_or(Money());
    s.refunded = q.money(2).value_or(Money());
    s.remaining = q.money(3).value_or(Money());
    s.transferred = !q.isNull(4);
    s.takenUp = takenUp;
    return s;
}

} // namespace reservations
