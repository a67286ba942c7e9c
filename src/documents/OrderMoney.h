#pragma once

#include "db/Money.h"
#include "finance/Receipt.h"

#include <QString>

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace rental {

// Money taken on a saved rental order through the receipt dialog. The receipt, the order's
// running totals, its "deposit taken" bit and the change row are written in one transaction, or
// nothing (the dialog cancelled, a check or the database refused).

// "租金收银": the amounts shown in the window must be the stored ones (else the operator saves
// first); the operator types the amount in the receipt dialog. On a save the order's collected
// total grows by the amount, the last collection becomes the amount, the amount owed follows, and
// from the second collection on a change row names the previous amount. `kind` (a CarRepKind)
// chooses the receipt's ledger kind and summary: a rental order "租赁收款", a long-term order
// "长租收款" with the next agreed collection date asked in the dialog (NextSKDate: cleared by every
// collection and set to the date typed with it, if any). True when money was taken.
bool CollectRent(qint64 fixNum, const std::optional<Money>& shownRent, const std::optional<Money>& shownDriverFee,
                 int kind = 0);

// What a rent receipt books into its order, inside the receipt's transaction: from the second
// collection on a change row naming the previous amount, then the collected total, the last
// collection and the amount owed; with `nextDate` also NextSKDate, cleared and set to the valid
// date typed in the dialog.
finance::DocumentUpdate RentCollection(qint64 fixNum, const QString& operatorId, const QString& pcName,
                                       bool nextDate = false);

// "押金收银" of a rental or long-term order, "定金收银" of a reservation (`kind`, a CarRepKind): the shown
// deposit (YajinMoneys), taken once per document; the receipt dialog shows it fixed. The receipt
// (ledger kind and summary of the document kind), bit 8 and the remaining deposit SyYajinMoney
// are written together. True when the deposit was taken.
bool CollectDeposit(qint64 fixNum, const std::optional<Money>& shownDeposit, int kind = 0);

// The deposit collected on the reservation an order took up and not yet moved into the order
// (定金转租金): the reservation's number and its remaining deposit.
struct ReservationDeposit {
    QString reservationCode;
    Money remaining;
};
std::optional<ReservationDeposit> UnmovedReservationDeposit(db::Connection& conn, qint64 fixNum);
// "预约单…的定金…元尚未转为租金" for the order's window and its settlement.
QString UnmovedDepositText(const ReservationDeposit& deposit);

// The money line of the order window: "押金已收…、其他应收…元<已收…元、欠款…元>". With a total
// (SumMoneys) the order owes it less what was collected (SumQKMoney); a rental order has none
// before its settlement, and then owes what is due so far: the rent, driver fee and extensions,
// and the deposit while it is not taken. A reservation deposit not yet moved is named after it.
struct OrderMoneyState {
    int danjuFlags = 0;
    Money sumMoneys, collected, owed, refunded, remaining;
    bool beforeSettlement = false;
    Money rentDue, deposit;
    std::optional<ReservationDeposit> reservationDeposit;
};
QString OrderMoneyText(const OrderMoneyState& state);
// The order's money as stored (missing amounts zero); nothing when there is no such order.
std::optional<OrderMoneyState> LoadOrderMoneyState(db::Connection& conn, qint64 fixNum);

} // namespace rental
