#pragma once

#include "reports/ReportFrame.h"

namespace reports {

// 回访统计: per salesman or driver, the return visits of their rental and long-term orders.
class TFrmHuifangSum : public ReportFrame {
    Q_OBJECT
public:
    explicit TFrmHuifangSum(QWidget* parent = nullptr);

    // 1 only 代驾员 ticked, 2 only 业务员 ticked, 0 otherwise.
    int roleMode() const;

protected:
    ReportTable runReport() override;
    void showEvent(QShowEvent* event) override;
    void showTotals(const ReportTable& table) override;

private:
    bool datesSet_ = false;
};

} // namespace reports
