#pragma once

#include "reports/RankingReport.h"

namespace reports {

// 业绩统计: per salesman (his shares of the documents), ranked by the chosen measure.
class TFrmYewuyuanSum : public RankingReport {
    Q_OBJECT
public:
    explicit TFrmYewuyuanSum(QWidget* parent = nullptr);

protected:
    ReportTable runReport() override;
};

} // namespace reports
