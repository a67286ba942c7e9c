#pragma once

#include "core/lists/ListDefinition.h"
#include "core/lists/QueryListForm.h"

#include <QString>
#include <QStringList>

namespace rental {

// What tells one receipts list of the ledger (FinSyInfo) from another: the rental receipts
// (SyType 0, "收款查询") and the reservation deposit receipts (SyType -1) are the same list
// over other rows, with other rights, titles and captions.
struct ReceiptQueryOptions {
    int syType = 0;                  // the ledger kind listed (FinSyInfo.SyType)
    QString formName;                // "TFrmShouyinChaXun"
    QString title;                   // caption and log module ("收款查询")
    QString gridSection;             // "DBGrid1_FixShouyinCX"
    QString exportTitle;             // "收款信息表"
    QString numberCaption;           // the document number (CarCode) column and filter: "租赁单号"
    QStringList summaryItems;        // the 摘    要 list after its empty item ("租赁收押金", ...)
    bool summaryBeforeAmount = false; // 摘要 stands before 收款金额 in the grid
    int printRight = 0;              // 批量打印
    int reconcileRight = 0;          // 批量对账
    int unreconcileRight = 0;        // 批量反对账
};

// The batch modes of a receipts list.
enum ReceiptBatchMode : int {
    ReceiptBatchPrint = 1,
    ReceiptBatchReconcile = 2,
    ReceiptBatchUnreconcile = 3,
};

// The options of the rental receipts query.
ReceiptQueryOptions ShouyinChaXunOptions();

// A receipts list declared from its options: the ledger rows of the kind with the staff, store
// and account names, the tender totals, the filters (the cash and bank account pickers among
// them) and the batch menu: 批量打印 (receipt print, kind 14), 批量对账 (asks first when rows
// are already reconciled by someone else) and 批量反对账, each logging one row per receipt and
// one more after the walk.
core::ListDefinition ReceiptQueryDefinition(const ReceiptQueryOptions& options);

// "收款查询": the receipts, deposits, settlement receipts and deposit refunds of rental orders.
class TFrmShouyinChaXun : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmShouyinChaXun(QWidget* parent = nullptr);
};

} // namespace rental
