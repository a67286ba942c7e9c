#pragma once

#include "documents/OrderAnalysisForm.h"

namespace reservations {

// "预约分析": reservations counted per group (month, store, car, purpose, information source,
// introducer, salesman) and per day of the month of the reservation date, then "合计". Cancelled
// reservations never count unless the state "已取消" is chosen, which counts the cancelled ones.
// Salesmen share a reservation as in the rental analysis and come largest count first. Docked;
// logs under "预约分析".
class TFrmYuyueFx : public documents::OrderAnalysisForm {
    Q_OBJECT
public:
    explicit TFrmYuyueFx(QWidget* parent = nullptr);
    ~TFrmYuyueFx() override;

protected:
    void runQuery() override;
};

// The groupings of the reservation analyses: 年月, 门店, 车辆, 租赁用途, 信息来源, 介绍人, 业务员.
QVector<documents::OrderGrouping> ReservationGroupings();

} // namespace reservations
