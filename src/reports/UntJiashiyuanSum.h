#pragma once

#include "reports/RankingReport.h"

namespace reports {

// 代驾统计: per chauffeur driver (his shares of the documents), ranked by the chosen measure.
class TFrmJiashiyuanSum : public RankingReport {
    Q_OBJECT
public:
    explicit TFrmJiashiyuanSum(QWidget* parent = nullptr);

protected:
    ReportTable runReport() override;
};

} // namespace reports
