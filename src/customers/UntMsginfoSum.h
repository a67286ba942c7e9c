#pragma once

#include "core/lists/QueryListForm.h"
#include "customers/SmsQueue.h"

namespace customers {

// "短信统计": the number of queued messages per month (or sender, or kind) and per day of the
// month by queue time, with the total row "合计". Docked.
class TFrmMsginfoSum : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmMsginfoSum(QWidget* parent = nullptr);
    ~TFrmMsginfoSum() override;

    void FormShow();
    void BtnQueryClick(); // 查询
    void BtnClearClick(); // 清空: today, by month, every kind and sender

    SmsSumFilter panelFilter() const;

    QComboBox* CBGroup = nullptr; // 统计方式
    QComboBox* CBDxlx = nullptr;  // 短信类型

protected:
    void showEvent(QShowEvent* event) override;

private:
    void groupingChanged();

    bool sumShown_ = false;
};

} // namespace customers
