#pragma once

#include "db/Money.h"
#include "core/base/UiHooks.h"
#include "finance/Receipt.h"

#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace rental {

// Whose ledger a stage's receipt is booked in, and what the operator is told when he does not
// save the receipt.
struct StageReceiptKind {
    int syKind = finance::SyKindRental;
    QString cancelText = QStringLiteral("收款取消，如需要操作请重新保存！");
    ui::Icon cancelIcon = ui::Icon::Information;
};

// The write of a stage that moves money (the settlement, the deposit refund, a reservation's
// cancellation and deposit refund). With switch 8 on and a net amount of more than 0.0001
// either way, the receipt dialog opens for the document with that amount fixed and `summary`,
// and `write` runs inside the receipt's transaction before the ledger row (it opens the
// document's gate): the ledger row and the stage are written
// together or not at all. A receipt not saved shows the kind's cancel text and writes nothing.
// Otherwise `write` runs alone (a net of zero books no ledger row; the stage's amounts are still
// recorded). True when written; the database's errors propagate from `write` when it runs alone.
bool WriteWithReceipt(qint64 fixNum, const Money& net, const QString& summary,
                      const std::function<void(db::Connection&)>& write, const StageReceiptKind& kind = {});

} // namespace rental
