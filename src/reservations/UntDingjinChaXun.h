#pragma once

#include "documents/UntShouyinChaXun.h"

namespace reservations {

// The options of the reservation deposit receipts query: the ledger rows of reservations
// (SyType -1: deposits taken, cancellation receipts, deposit refunds).
documents::ReceiptQueryOptions DingjinChaXunOptions();

// "收定金查询": the receipts list over the reservations' ledger rows.
class TFrmDingjinChaXun : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmDingjinChaXun(QWidget* parent = nullptr);
};

} // namespace reservations
