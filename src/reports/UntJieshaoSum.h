#pragma once

#include "reports/RankingReport.h"

namespace reports {

// 介绍统计: per introducer, ranked by the chosen measure.
class TFrmJieshaoSum : public RankingReport {
    Q_OBJECT
public:
    explicit TFrmJieshaoSum(QWidget* parent = nullptr);

protected:
    ReportTable runReport() override;
};

} // namespace reports
