#pragma once

#include "db/Money.h"

#include <QString>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace longterm {

// The affiliation contract an owner settlement pays for: its id and number, both taken from the
// one look-up of the last query, so that editing the number afterwards cannot mix two contracts.
struct GuakaoContractRef {
    qint64 fixNum = -1;
    QString number;
    bool found() const { return fixNum > 0; }
};

// One ticked rental and this time's payment to the owner for it (none: the amount was emptied,
// which pays 0).
struct GuakaoJiesuanPay {
    qint64 rentalFixNum = 0;
    QString rentalCode;
    std::optional<Money> benci;
};

// What a row's payment books: this time's amount in cents, halves up, as the grid shows it
// (server::OwnerCents); an emptied amount pays 0.
Money GuakaoJiesuanPaid(const std::optional<Money>& benci);

// The check of one row's payment, as booked, against what is still owed for it (in cents):
// 0 <= paid <= due. The refusal naming the rental, or an empty text.
QString GuakaoJiesuanPayRefusal(const QString& rentalCode, const std::optional<Money>& benci, const Money& due);

// What a settlement wrote.
struct GuakaoJiesuanWritten {
    Money total;
    bool ownerWithoutPhone = false; // switch 24 on, but the contract has no mobile: no SMS queued
};

// Writes an owner settlement on `conn`, inside the caller's transaction (the payment's, or one of
// its own): for each rental, read again under its row lock, the payment checked against what it
// still owes (a rental paid in full or changed meanwhile is refused), added to its
// GuakaoInputMoney with the operator and the server's time, bit 8 when it pays the whole
// remainder, and a change row "本次结算:<amount>"; then, when the total is not zero, the
// contract's running totals (SumShoukMoney and GuakaoInputMoney grow by the total, LastShouMoney
// is the total, JiesuanMan and JiesuanDate are set) and, with switch 24, the owner's settlement
// SMS. Refusals are db::Refused; database errors propagate.
GuakaoJiesuanWritten WriteGuakaoJiesuan(db::Connection& conn, const GuakaoContractRef& contract,
                                        const std::vector<GuakaoJiesuanPay>& pays);

} // namespace longterm
