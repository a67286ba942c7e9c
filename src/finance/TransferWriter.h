#pragma once

#include "db/Money.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace db {
class Connection;
}

namespace finance {

// Money moved from one cash or bank account to another (CanshuInit.KemuID), as the transfer
// dialog collects it.
struct Transfer {
    std::optional<int> departId;
    QString syMan;     // staff code of the person who moved it
    QString inputMan;  // the operator
    QDateTime syDate;  // invalid: the server's time
    QString notes;
    std::optional<Money> amount;
    std::optional<int> outAccount;
    std::optional<int> inAccount;
    QString summary;   // ComeNote of both rows; empty: "账务转出" and "账务转入"
    // Made here, once per action: a retry of the same action finds the rows it booked
    // (FinSyInfo.ClientKey: this key on the outgoing row, this key and "/in" on the incoming).
    QString clientKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
};

// The two ledger rows of one transfer and the number they share.
struct WrittenTransfer {
    qint64 outRecnum = 0;
    qint64 inRecnum = 0;
    QString danJucode;
};

// Writes a transfer in one short transaction (a savepoint inside the caller's): the payment
// row (SyInout 1, "账务转出") on the outgoing account and the receipt row (SyInout 0,
// "账务转入") on the incoming one, both of kind 200 with one number of series 23, or neither.
// A cash account (KemuFlag 2) fills the cash columns, any other account the first bank columns.
// A missing amount or an account that was not picked or no longer exists is refused with
// core::Refusal; database failures propagate as db::Error. A transfer whose key is booked
// already (saved again after its commit's answer was lost) books nothing more and returns the
// rows it booked.
WrittenTransfer WriteTransfer(db::Connection& conn, const Transfer& transfer);

// The money on a cash or bank account now: its opening balance (InitMoney) and everything the
// ledger received on it less everything it paid from it, whatever the ledger date, as 账务余额
// adds them up. Nothing when the account does not exist.
std::optional<Money> AccountBalance(db::Connection& conn, int accountId);

} // namespace finance
