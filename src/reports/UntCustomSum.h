#pragma once

#include "reports/RankingReport.h"

namespace reports {

// 客户统计: per customer, ranked by the chosen measure.
class TFrmCustomSum : public RankingReport {
    Q_OBJECT
public:
    explicit TFrmCustomSum(QWidget* parent = nullptr);

protected:
    ReportTable runReport() override;
};

} // namespace reports
