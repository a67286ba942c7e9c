#pragma once

#include "core/lists/QueryListForm.h"

class QToolButton;

namespace finance {

// "提成核算": the pay month's result per person (FixRepGs) and the calculation of a month.
class TFrmPersonCale : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmPersonCale(QWidget* parent = nullptr);
    ~TFrmPersonCale() override;

    // 查询 of the chosen month; a month not yet calculated offers the calculation.
    void BtnQueryClick();
    // 核算: the chosen month over its pay period, replacing an earlier calculation when confirmed.
    void BtnCaleClick();

    QToolButton* BtnCale = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void query(bool offerCalculation);
    void updateTotals();

    bool preset_ = false;
};

} // namespace finance
