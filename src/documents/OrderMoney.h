#pragma once

#include "db/Money.h"
#include "finance/Receipt.h"

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace documents {

// Money taken on a saved order through the receipt dialog. The receipt, the order's running
// totals, its "deposit taken" bit and the change row are written in one transaction, or nothing
// (the dialog cancelled, a check or the database refused). Each receipt passes the order's write
// gate before its ledger row is written (docs/decisions.md "Lock order"): an order voided, sealed
// or deleted while the dialog was open books nothing. The order's part of each receipt is a
// finance::DocumentUpdate that a test can hand to finance::WriteReceipt without any dialog.

// The figures an order's amount owed is worked out from, as a caller loaded them: a collection or
// refund made from them is refused ("单据已被其他用户修改，请重新打开") when another writer changed
// one since, so two desks never both collect what they each saw owed.
struct OwedFigures {
    std::optional<Money> rent, driverFee;                     // ZujinMoneys, DaijiaMoney
    std::optional<Money> rentExtension, driverFeeExtension;   // ZujinXZMoneys, DaijiaXZMoney
    std::optional<Money> total, collected, owed;              // SumMoneys, SumShoukMoney, SumQKMoney
};
// The order's figures as stored now; nothing when there is no such order.
std::optional<OwedFigures> LoadOwedFigures(db::Connection& conn, qint64 fixNum);

// A money action on an order: the order, the figures its caller loaded, and who acts where.
struct OrderMoneyRequest {
    qint64 fixNum = 0;
    OwedFigures loaded;
    QString operatorId;
    QString pcName;
};

// "租金收银": the amounts shown in the window must be the stored ones (else the operator saves
// first); the operator types the amount in the receipt dialog. On a save the order's collected
// total grows by the amount, the last collection becomes the amount, the amount owed follows, and
// from the second collection on a change row names the previous amount. `kind` (a CarRepKind)
// chooses the receipt's ledger kind and summary: a rental order "租赁收款", a long-term order
// "长租收款" with the next agreed collection date asked in the dialog (NextSKDate: cleared by every
// collection and set to the date typed with it, if any). The figures are those read when the
// operator asks; a collection booked elsewhere while the dialog is open refuses this one. True
// when money was taken.
bool CollectRent(qint64 fixNum, const std::optional<Money>& shownRent, const std::optional<Money>& shownDriverFee,
                 int kind = 0);

// The order's part of a rent receipt: the gate (WritePath::RentReceipt, the loaded figures
// compared); after the ledger row, from the second collection on a change row naming the previous
// amount, then the collected total, the last collection and the amount owed; with `nextDate` also
// NextSKDate, cleared and set to the valid date typed in the dialog.
finance::DocumentUpdate RentCollection(const OrderMoneyRequest& request, bool nextDate = false);

// "押金收银" of a rental or long-term order, "定金收银" of a reservation (`kind`, a CarRepKind): the shown
// deposit (YajinMoneys), taken once per document; the receipt dialog shows it fixed. The receipt
// (ledger kind and summary of the document kind), bit 8 and the remaining deposit SyYajinMoney
// are written together. True when the deposit was taken.
bool CollectDeposit(qint64 fixNum, const std::optional<Money>& shownDeposit, int kind = 0);

// The document's part of a deposit receipt: the gate (WritePath::DepositReceipt), under which the
// deposit must still be untaken ("已经收取押金，不能重复收取！") and the one shown ("押金金额不符，
// 请重新保存后再收取！", the reservation's texts for a reservation); after the ledger row bit 8 and
// the remaining deposit.
finance::DocumentUpdate DepositCollection(qint64 fixNum, const Money& shownDeposit, int kind,
                                          const QString& operatorId);

// "退多收款": an order that collected more than it is due (SumShoukMoney above SumMoneys: a rental
// order once settled, a long-term order at any time) pays the excess back. The receipt dialog opens
// with minus the excess fixed, summary "租赁退多收款" or "长租退多收款" (ledger kind of the order):
// a refund of rent, lowering the money received. True when the refund was booked.
bool RefundExcess(qint64 fixNum, int kind = 0);

// What the order collected beyond what it is due, from its figures (zero when nothing; nothing
// for a rental order not settled yet, whose amount due is not known).
std::optional<Money> ExcessCollected(const OwedFigures& figures, bool settled, int kind);

// The order's part of an excess refund (a receipt of minus the amount): the gate
// (WritePath::ExcessRefund, the loaded figures compared), under which the refund must be above
// zero and at most the excess stored; after the ledger row the collected total falls by the
// refund and the amount owed follows.
finance::DocumentUpdate ExcessRefund(const OrderMoneyRequest& request);

// 作废 of an order that collected money: the void pays it back. The receipt dialog opens with
// minus what the order collected fixed, summary "租赁退多收款" or "长租退多收款" (ledger kind of the
// order: a void order is due nothing, so all it collected is paid back as collected beyond what is
// due), and the order's collected total, what it owes and its void are written with the refund,
// or nothing. True when voided. A deposit still held refuses the void (server::VoidRefusal).
bool VoidWithRefund(qint64 fixNum, int kind = 0);

// The order's part of that refund: under the gate (WritePath::ExcessRefund, the loaded figures
// compared) the refund must be all that was collected; the collected total falls to nothing and
// the order is voided (ApplyDocumentAction), before the ledger row.
finance::DocumentUpdate VoidRefund(const OrderMoneyRequest& request);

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
// before its settlement, and then owes what is due so far: the rent, driver fee and extensions.
// The deposit is named apart, taken or not, and never counted in 其他应收. Of what was collected,
// the part moved from the reservation's deposit is named ("已收1050.00元(含预约定金转入500.00元)"),
// so the line reconciles with the rental receipts, which hold only the money received on the
// order. A reservation deposit not yet moved is named after it.
struct OrderMoneyState {
    int danjuFlags = 0;
    Money sumMoneys, collected, owed, refunded, remaining;
    bool beforeSettlement = false;
    Money rentDue, deposit;
    std::optional<ReservationDeposit> reservationDeposit;
    std::optional<Money> movedDeposit;
};
QString OrderMoneyText(const OrderMoneyState& state);
// The order's money as stored (missing amounts zero); nothing when there is no such order.
std::optional<OrderMoneyState> LoadOrderMoneyState(db::Connection& conn, qint64 fixNum);

} // namespace documents
