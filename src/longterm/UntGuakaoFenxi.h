#pragma once

#include "core/lists/QueryListForm.h"

namespace longterm {

// "挂靠分析": per affiliated car, its contracts (not void) under the contract list's filters and
// what their rentals earned for the owner: contracts, rental days, the owner's share, the
// over-mileage and its amount, settled and still open, and the contracts' other payments.
class TFrmGuakaoFenxi : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmGuakaoFenxi(QWidget* parent = nullptr);
};

// The analysis' declaration: the statement template (its "%s" takes the panel's conditions over
// the contract row "a"), columns and totals.
core::ListDefinition GuakaoFenxiDefinition();

} // namespace longterm
