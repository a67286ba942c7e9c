#pragma once

#include "core/lists/QueryListForm.h"

namespace reservations {

// "预约超期": the reservations still open (neither cancelled nor taken up by a rental order), by
// default those whose start has passed (超期未租), on request those due (即将到期: starting after
// the server's time less switch 25's days, as the reminder counts them). A due list: it queries
// when it opens and folds its panel away. 单据详情 and a double-click open the reservation window.
class TFrmYuyueChaoqi : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmYuyueChaoqi(QWidget* parent = nullptr);
};

// The list's declaration (columns, conditions, the reservation window as detail).
core::ListDefinition YuyueChaoqiDefinition();

} // namespace reservations
