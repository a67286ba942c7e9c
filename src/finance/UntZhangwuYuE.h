#pragma once

#include "core/lists/QueryListForm.h"
#include "finance/LedgerReports.h"

namespace finance {

// "账务余额": per cash and bank account its opening balance, what the ledger moved before the
// period, what it received and paid within it, and the balance. Docked.
class TFrmZhangwuYuE : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmZhangwuYuE(QWidget* parent = nullptr);

    void BtnQueryClick(); // 查询
    // The report's question as the panel holds it.
    AccountBalanceFilter panelFilter() const;
};

core::ListDefinition ZhangwuYuEDefinition();

} // namespace finance
