#pragma once

#include "reports/RankingReport.h"

namespace reports {

// 门店统计: per department (every department, not only stores), ranked by the chosen measure.
class TFrmDepartIDSum : public RankingReport {
    Q_OBJECT
public:
    explicit TFrmDepartIDSum(QWidget* parent = nullptr);

protected:
    ReportTable runReport() override;
};

} // namespace reports
