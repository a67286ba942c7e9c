#pragma once

#include "db/Money.h"

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace documents::server {

// Deletes a rental-family document for good, in one transaction (a savepoint inside the
// caller's): the CarRepInfo row, its change and tracking-note rows (CarRepInfo_Change), the list
// actions' change rows (FixRepInfo_Change), its pictures (ImgDataInfo of the document owner kind,
// FixRepInfo_Img), and an operation-log row naming the document. A rental order that took up a
// reservation gives it back: the reservation's taken-up bit 64 is cleared unless another rental
// order still names it; an affiliation contract's car loses the block that names the contract.
// Refuses (db::Refused, nothing changed): a document that does not exist
// ("单据不存在，可能已被删除！"), a sealed one ("已经封单不能删除！") and one with ledger rows of its own in
// FinSyInfo, its kind's receipts and payments ("单据已有收付款记录，不能删除，请作废！"), or a rental
// order holding its reservation's deposit moved into the rent (MovedReservationDeposit:
// "单据已有预约定金转入租金，不能删除，请作废！").
// It passes the write gate (WritePath::Delete) first; `loadedFlags`, when given, are the bits the
// caller decided on: a document whose bits changed since is refused (db::ChangedElsewhere).
void P_RepZulinInfoDel(db::Connection& conn, qint64 fixNum, const QString& operatorId,
                       std::optional<int> loadedFlags = std::nullopt);

// What a rental or long-term order holds of the customer's money: what it collected
// (SumShoukMoney, a reservation's deposit moved in included) and its deposit taken and not paid
// back (bit 8, YajinMoneys less YTYajinMoney). Zero for the other kinds.
struct MoneyHeld {
    Money collected, deposit;
};
MoneyHeld MoneyHeldBy(db::Connection& conn, qint64 fixNum);
// Why an order holding money is not voided, empty when it holds none: a void order takes no
// money and pays none back, so what it holds would stay with no way back. The deposit goes back
// through its refund ("押金…元未退，请先退还押金后再作废！"); what was collected is paid back with
// the void itself, from the order's window ("已收款…元未退，请在单据窗口作废并退款！").
QString VoidRefusal(const MoneyHeld& held);

// What voiding (`voided`) or un-voiding a document changes besides its bit, called in the
// action's transaction under the document's row lock once the bit is written:
// - an order holding money is not voided (VoidRefusal);
// - a void rental order gives its reservation back as a deleted one does; un-voided it takes the
//   reservation up again (TakeUpReservation, refused when another order took it meanwhile);
// - an un-voided order or reservation that holds its car again passes the schedule check
//   (RefuseScheduleClash) as a new booking, with no operator there to accept a clash;
// - a void affiliation contract's car loses the block that names it; an un-voided one is refused
//   while another contract of the car runs, and otherwise gives its car the block again.
// Refusals are db::Refused of `operation`.
void ApplyVoidChange(db::Connection& conn, const QString& operation, const QString& operatorId, qint64 fixNum,
                     bool voided);

} // namespace documents::server
