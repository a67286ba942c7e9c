#pragma once

#include "documents/OrderAnalysisForm.h"
#include "rental/lists/GrossProfitQuery.h"

class QLabel;

namespace rental {

// "毛利分析": each rental order's receivable against its recorded costs. Tab "明细表" lists the
// orders with their cost items, gross profit and margin; tab "汇总表" sums them per month, store
// or car. The status bar totals the detail rows. Docked.
class TFrmZulinMaoli : public documents::OrderAnalysisForm {
    Q_OBJECT
public:
    explicit TFrmZulinMaoli(QWidget* parent = nullptr);
    ~TFrmZulinMaoli() override;

    // The totals of the detail rows of the last query.
    const GrossProfitTotals& totals() const { return totals_; }

    QLabel* PaneReceivable = nullptr; // 应收金额：
    QLabel* PaneCost = nullptr;       // 租赁成本：
    QLabel* PaneProfit = nullptr;     // 毛利：
    QLabel* PaneMargin = nullptr;     // 毛利率：

protected:
    void runQuery() override;
    void groupingChanged() override;
    QString exportTitle(int tab) const override;

private:
    void showTotals();

    GrossProfitTotals totals_;
};

} // namespace rental
