#pragma once

#include "reports/ReportFrame.h"

#include <initializer_list>

class QLabel;

namespace reports {

// The status texts a ranking adds after the row count, the receivable and the deposit.
enum RankingTotal : int {
    TotalCostAndMargin = 1, // "租赁成本：", "毛利：", "毛利率："
    TotalExpenses = 2,      // "上期/申请/报销/余额:"
    TotalReservations = 4,  // "定金/已退/剩余/预约欠款:"
    TotalBalances = 8,      // "当前余额:" ... " 抵扣余额:" ...
    TotalCash = 16,         // "收款:" ... " 付款:" ...
};

// A ranking report on the frame: the rows numbered 1, 2, 3 in the order the procedure returned
// them (kept when the grid is re-sorted), the amounts totalled in the status bar.
class RankingReport : public ReportFrame {
    Q_OBJECT
public:
    RankingReport(ReportFrameOptions options, int totals, QWidget* parent = nullptr);

    QLabel* PaneReceivable = nullptr; // 应收款/已收/欠款
    QLabel* PaneDeposit = nullptr;    // 押金/已退/剩余
    QLabel* PaneCost = nullptr;       // 租赁成本
    QLabel* PaneMargin = nullptr;     // 毛利
    QLabel* PaneMarginRate = nullptr; // 毛利率
    QLabel* PaneExpenses = nullptr;   // 上期/申请/报销/余额
    QLabel* PaneReservations = nullptr;
    QLabel* PaneBalances = nullptr;
    QLabel* PaneCash = nullptr;

protected:
    void prepareRows(ReportTable& table) override;
    void showTotals(const ReportTable& table) override;

private:
    int totals_;
};

// The ranking reports' shared panel pieces.
core::TextFilter PlateFilter();                                   // 车牌号
core::TextFilter VehicleFilter(const QString& name, const QString& label, int dictionaryId = -1);
core::CheckFilter LongTermFilter();                               // 含长租数据, ticked
// The money columns of a ranking, right aligned.
core::ListColumn AmountColumn(const QString& field, const QString& caption, int width = 80);
core::ListColumn CountColumn(const QString& field, const QString& caption, int width = 60);
core::ListColumn RateColumn(const QString& field, const QString& caption);
core::ListColumn DateColumn(const QString& field, const QString& caption);
core::ListColumn RankColumn();
// Columns from a table: field, caption and kind ('T' text, 'I' count, 'S' count of shares, 'M'
// amount, 'R' rate, 'D' date-time).
struct ColumnSpec {
    const char* field;
    const char16_t* caption;
    char kind;
};
QVector<core::ListColumn> RankingColumns(std::initializer_list<ColumnSpec> specs);

} // namespace reports
