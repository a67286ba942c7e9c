#pragma once

#include "core/lists/ListDefinition.h"

#include <QString>
#include <QVector>

namespace finance {

// The batch modes of every ledger list (the detail list and the receipts and payments lists of
// the rental, reservation, long-term and affiliation subsystems).
enum LedgerBatchMode : int {
    LedgerBatchPrint = 1,
    LedgerBatchReconcile = 2,
    LedgerBatchUnreconcile = 3,
};

struct LedgerBatchOptions {
    QString title;            // the log module ("明细对账")
    QString slipName;         // the rows in the operator's question ("收款单")
    int printRight = 0;       // 批量打印
    int reconcileRight = 0;   // 批量对账
    int unreconcileRight = 0; // 批量反对账
    // The print kind of every row (14 收款单, 15 付款单); 0: by the row's kind and direction
    // (LedgerPrintKind).
    int printKind = 0;
};

// The print kind of a ledger row: 15 (付款单) for affiliation payments and for payments of other
// incomes and expenses, applications, reimbursements, free entries and transfers; 14 (收款单)
// for every other row.
int LedgerPrintKind(int syType, int syInout);

// 批量打印, 批量对账 and 批量反对账 over the ticked ledger rows, each logging one row per row
// done (notes "批量打印", "批量过账", "批量反过账") and one more after the walk.
// 批量对账 writes the operator and the server's time. Rows someone else reconciled are named in
// one question first: 是 reconciles them again, 否 leaves them as they are. A row another
// workstation reconciles between the question and the update is not taken over; it counts as
// failed in the batch report.
QVector<core::BatchItem> LedgerBatchMenu(const LedgerBatchOptions& options);

} // namespace finance
