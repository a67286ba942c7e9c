#pragma once

#include "organisation/WorkRecordList.h"

namespace organisation {

// "工作计划" (TFrmWorkPanl): work plans; completed plans in blue.
class TFrmWorkPanl : public WorkRecordList {
    Q_OBJECT
public:
    explicit TFrmWorkPanl(QWidget* parent = nullptr);
    ~TFrmWorkPanl() override;
};

} // namespace organisation
