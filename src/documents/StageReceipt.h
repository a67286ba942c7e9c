#pragma once

#include "db/Money.h"
#include "core/base/UiHooks.h"
#include "finance/Receipt.h"

#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace documents {

// Whose ledger a stage's receipt is booked in, and what the operator is told when he does not
// save the receipt.
struct StageReceiptKind {
    int syKind = finance::SyKindRental;
    QString cancelText = QStringLiteral("收款取消，如需要操作请重新保存！");
    ui::Icon cancelIcon = ui::Icon::Information;
    // The summary of the deposit paid back this time ("租赁退押金"); empty: the stage's summary.
    QString refundSummary;
    // The other item that carries what the deposit settled of this time's collection.
    QString offsetName = QStringLiteral("押金抵扣");
    // The summary of a negative collection, which pays back what the order collected beyond its
    // total ("租赁退多收款"); empty: the stage takes none.
    QString excessRefundSummary;
};

// This time's money of a stage: what it collects (below zero: what it pays back of what the order
// collected beyond its total) and what deposit it pays back (zero or positive).
struct ThisTimeMoney {
    Money collection;
    Money refund;
};

// The write of a stage that moves money (the settlement, the deposit refund, a reservation's
// cancellation and deposit refund). With switch 8 on and a net (the collection less the refund)
// of more than 0.0001 either way, the receipt dialog opens for the document with that net fixed
// and `summary`, and `write` runs inside the receipt's transaction before the ledger rows (it
// opens the document's gate): the collection is booked under `summary` (a negative one under the
// kind's excess refund summary) and the refund under the kind's refund summary, each as a row of
// its own (finance::LedgerRowsOf), together with the stage
// or not at all. A receipt not saved shows the kind's cancel text and writes nothing. A collection
// and a refund that settle each other (a net of zero) open no dialog and are booked all the same,
// in the document's store, by the operator. With switch 8 off, or nothing this time, `write` runs
// alone. True when written; the database's errors propagate when no dialog opened.
bool WriteWithReceipt(qint64 fixNum, const ThisTimeMoney& money, const QString& summary,
                      const std::function<void(db::Connection&)>& write, const StageReceiptKind& kind = {});

} // namespace documents
