#pragma once

#include "core/lists/QueryListForm.h"

namespace finance {

// "奖惩查询": the reward and penalty items the commission calculation recorded (FixRepGs_Detail).
class TFrmPersonjiangcun : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmPersonjiangcun(QWidget* parent = nullptr);
    ~TFrmPersonjiangcun() override;

    void BtnQueryClick();

private:
    void updateTotals();
};

} // namespace finance
