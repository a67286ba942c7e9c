#pragma once

#include "core/lists/ListDefinition.h"
#include "core/lists/QueryListForm.h"
#include "finance/LedgerBatch.h"

#include <QString>
#include <QStringList>

namespace documents {

// What tells one receipts list of the ledger (FinSyInfo) from another: the rental receipts
// (SyType 0, "收款查询"), the reservation deposit receipts (SyType -1), the long-term receipts
// (SyType -2) and the payments to car owners (SyType -3) are the same list over other rows, with
// other rights, titles and captions.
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
    int printKind = 14;              // PrintDanju's kind of the row ("收款单")
    int expandedHeight = 123;        // the filter panel's height when shown
    // The customer's tenders and numbers: 客户编号, 余额抵扣, 代金券号, 代金券额 as columns, filters
    // and totals. Payments to car owners have none.
    bool customerTenders = true;
    // The words of a receipt; a payments list says 付款 where a receipts list says 收款.
    QString dateKindCaption = QStringLiteral("收银日期");  // the first date kind
    QString dateCaption = QStringLiteral("收款日期");      // the SyDate column
    QString cashierCaption = QStringLiteral("收银员");     // the first person kind and the SyMan column
    QString slipCaption = QStringLiteral("收款单号");      // the DanJucode column and filter
    QString slipName = QStringLiteral("收款单");           // the rows in the operator's questions
    QString amountCaption = QStringLiteral("收款金额");    // the SumMoneys column
    QString nameCaption = QStringLiteral("客户姓名");      // the UserName column
    QString nameFilterCaption = QStringLiteral("用户姓名"); // the UserName filter
};

// The batch modes of a receipts list.
enum ReceiptBatchMode : int {
    ReceiptBatchPrint = finance::LedgerBatchPrint,
    ReceiptBatchReconcile = finance::LedgerBatchReconcile,
    ReceiptBatchUnreconcile = finance::LedgerBatchUnreconcile,
};

// The options of the rental receipts query.
ReceiptQueryOptions ShouyinChaXunOptions();

// A receipts list declared from its options: the ledger rows of the kind with the staff, store
// and account names, the tender totals, the filters (the cash and bank account pickers among
// them) and the batch menu: 批量打印 (the options' print kind, 14 for receipts), 批量对账 (asks
// first when rows are already reconciled by someone else) and 批量反对账, each logging one row
// per receipt and one more after the walk.
core::ListDefinition ReceiptQueryDefinition(const ReceiptQueryOptions& options);

// "收款查询": the receipts, deposits, settlement receipts and deposit refunds of rental orders.
class TFrmShouyinChaXun : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmShouyinChaXun(QWidget* parent = nullptr);
};

} // namespace documents
