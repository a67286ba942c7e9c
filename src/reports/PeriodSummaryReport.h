#pragma once

#include "reports/ReportFrame.h"
#include "reports/server/SummaryReports.h"

namespace reports {

// The revenue and profit summaries on the report frame: the report kind "日报表 | 月报表 | 年报表 |
// 门店表" picks the procedure, and the first column's caption follows it (日期, 月份, 年份, 门店).
// Both pass the chosen end date itself, not the day after.
class PeriodSummaryReport : public ReportFrame {
    Q_OBJECT
public:
    PeriodSummaryReport(ReportFrameOptions options, QString exportPrefix, QWidget* parent = nullptr);

    // The chosen report kind.
    server::SummaryPeriod period() const;

    QComboBox* CBRepKind = nullptr;

protected:
    QString exportTitle() const override;
    void showEvent(QShowEvent* event) override;
    // Runs the report of a kind over [from, lastDay].
    virtual ReportTable runPeriod(server::SummaryPeriod period, const QDate& from, const QDate& lastDay) = 0;
    ReportTable runReport() override;

private:
    void repKindChanged();

    QString exportPrefix_;
};

// The report kinds' texts in combo order.
QStringList SummaryPeriodTexts();
// The panel filter of the report kind.
core::TextFilter RepKindFilter();
// The columns of a report from its fields: captions given, kinds from the figures' kinds.
QVector<core::ListColumn> SummaryColumns(std::initializer_list<std::pair<const char*, const char16_t*>> specs);
// 导出 of a report that needs the export right (the right is checked when the button is used).
void ExportWithRight(ReportFrame& report, const QString& title);

} // namespace reports
