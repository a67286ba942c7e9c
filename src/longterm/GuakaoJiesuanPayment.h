#pragma once

#include "db/Money.h"

#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace longterm {

// The payment to the owner of an affiliated car (ledger kind -3) that goes with a termination or
// an owner settlement. With switch 8 on and an amount of more than 0.0001 either way, the payment
// dialog opens first, with no transaction open, for the contract `contractFixNum` with the amount
// fixed and `summary`; when the operator saves it, `write` (which opens the documents' gates) runs
// inside the dialog's transaction before the ledger row, so the ledger row and the contract's
// changes are written together or not at all. A payment not saved shows `cancelText` (icon error)
// and writes nothing. Otherwise `write` runs alone in one transaction. True when written; database
// errors of a lone `write` propagate.
bool WriteWithOwnerPayment(qint64 contractFixNum, const Money& amount, const QString& summary,
                           const QString& cancelText, const std::function<void(db::Connection&)>& write);

} // namespace longterm
