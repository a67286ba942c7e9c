#pragma once

#include "reports/ReportFrame.h"

namespace reports {

// 车辆统计: per vehicle, its reservations, rentals, use, receivable, margin and event records,
// then the total row.
class TFrmCarInfoSum : public ReportFrame {
    Q_OBJECT
public:
    explicit TFrmCarInfoSum(QWidget* parent = nullptr);

protected:
    ReportTable runReport() override;
    void showTotals(const ReportTable& table) override;
    void showEvent(QShowEvent* event) override;

private:
    bool datesSet_ = false;
};

} // namespace reports
