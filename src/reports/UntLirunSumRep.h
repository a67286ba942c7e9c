#pragma once

#include "reports/PeriodSummaryReport.h"

namespace reports {

// 利润总表: receivable, cost and margin with the money taken and paid of each day, month, year
// or store of the period.
class TFrmLirunSumRep : public PeriodSummaryReport {
    Q_OBJECT
public:
    explicit TFrmLirunSumRep(QWidget* parent = nullptr);

protected:
    ReportTable runPeriod(server::SummaryPeriod period, const QDate& from, const QDate& lastDay) override;
};

} // namespace reports
