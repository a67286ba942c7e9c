#pragma once

#include "core/lists/QueryListForm.h"

class QLabel;
class QToolButton;

namespace rental {

// "验车取车": the front desk's list of open time-share rental orders (neither void nor returned),
// by default those whose car has not been picked up yet. Orders whose pickup is overdue (start
// before the server's time, car not picked up) show in red under every state choice. From a row
// the operator opens the pickup dialog (tool button, double-click) or the order window (单据详情).
class TFrmQucheYancheCX : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmQucheYancheCX(QWidget* parent = nullptr);

    // 验车取车: the pickup dialog on the current row, following the list.
    void TbYancheClick();

    QToolButton* TbYanche = nullptr;
    QLabel* LabelNote = nullptr;
};

// The list's declaration (columns, filters, the overdue colour, the order window as detail).
core::ListDefinition QucheYancheCXDefinition();

} // namespace rental
