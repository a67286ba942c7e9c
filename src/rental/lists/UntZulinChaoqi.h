#pragma once

#include "core/lists/QueryListForm.h"

namespace rental {

// "租赁超期": the time-share and long-term rental orders that are out (neither void nor returned),
// by default those whose (extended) end has passed (超期未还), on request those still running
// (即将到期). A due list: it queries when it opens and folds its panel away. 单据详情 and a
// double-click open the order in the window of its kind.
class TFrmZulinChaoqi : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmZulinChaoqi(QWidget* parent = nullptr);
};

// The list's declaration (columns, conditions, the order window of the row's kind as detail).
core::ListDefinition ZulinChaoqiDefinition();

} // namespace rental
