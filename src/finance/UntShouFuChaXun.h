#pragma once

#include "core/lists/QueryListForm.h"

namespace finance {

// "明细对账": every ledger row, receipts and payments of every kind, with the ledger filters, the
// totals by tender and the batch actions 批量打印, 批量对账 and 批量反对账 over ticked rows.
class TFrmShouFuChaXun : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmShouFuChaXun(QWidget* parent = nullptr);
};

// The list's declaration.
core::ListDefinition ShouFuChaXunDefinition();

} // namespace finance
