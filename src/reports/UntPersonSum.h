#pragma once

#include "reports/ReportFrame.h"

namespace reports {

// 人员统计: per staff member, the documents and records in which he took each role.
class TFrmPersonSum : public ReportFrame {
    Q_OBJECT
public:
    explicit TFrmPersonSum(QWidget* parent = nullptr);

protected:
    ReportTable runReport() override;
    void showEvent(QShowEvent* event) override;
    void showTotals(const ReportTable& table) override;

private:
    bool datesSet_ = false;
};

} // namespace reports
