#pragma once

#include "reports/PeriodSummaryReport.h"

namespace reports {

// 营业总表: the business of each day, month, year or store of the period.
class TFrmYingyeSum : public PeriodSummaryReport {
    Q_OBJECT
public:
    explicit TFrmYingyeSum(QWidget* parent = nullptr);

protected:
    ReportTable runPeriod(server::SummaryPeriod period, const QDate& from, const QDate& lastDay) override;
};

} // namespace reports
