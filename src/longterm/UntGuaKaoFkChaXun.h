#pragma once

#include "documents/UntShouyinChaXun.h"

namespace longterm {

// The options of the owner payments query: the ledger's payments to car owners (SyType -3), the
// receipts list worded for payments, without the customer's tenders.
documents::ReceiptQueryOptions GuaKaoFkChaXunOptions();

// "挂靠付款查询": the payments to the owners of affiliated cars (termination and owner settlement).
class TFrmGuaKaoFkChaXun : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmGuaKaoFkChaXun(QWidget* parent = nullptr);
};

} // namespace longterm
