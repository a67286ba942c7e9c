#pragma once

#include "documents/UntShouyinChaXun.h"

namespace longterm {

// The options of the long-term receipts query: the ledger's long-term rows (SyType -2).
documents::ReceiptQueryOptions ShouyinCzChaXunOptions();

// "长租收款查询": the deposits, rent, settlement receipts and deposit refunds of long-term orders.
class TFrmShouyinCzChaXun : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmShouyinCzChaXun(QWidget* parent = nullptr);
};

} // namespace longterm
