#pragma once

#include "core/lists/QueryListForm.h"
#include "customers/CallData.h"

namespace customers {

// "来电统计": the number of incoming calls per month (or per answering staff member) and per day
// of the month, with the total row "合计". Docked.
class TFrmFixComeTelSum : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmFixComeTelSum(QWidget* parent = nullptr);
    ~TFrmFixComeTelSum() override;

    void FormShow();
    void BtnQueryClick(); // 查询
    void BtnClearClick(); // 清空: today, grouped by month, no phone and no staff

    CallSumFilter panelFilter() const;

    QComboBox* CBGroup = nullptr; // 统计方式

protected:
    void showEvent(QShowEvent* event) override;

private:
    void groupingChanged();

    bool sumShown_ = false;
};

} // namespace customers
