#pragma once

#include "core/lists/QueryListForm.h"

namespace finance {

// "费用余额": per staff member the approved expense applications and the reimbursements that
// settle them, before and in a period, with the advance money still outstanding.
class TFrmFyYuE : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmFyYuE(QWidget* parent = nullptr);
    ~TFrmFyYuE() override;

    void BtnQueryClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateTotals();

    bool filled_ = false;
};

} // namespace finance
