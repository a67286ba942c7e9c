#pragma once

#include "documents/RankingForm.h"
#include "documents/RankingQuery.h"

class QLabel;

namespace rental {

// "租赁排行榜": groups of rental orders (months, stores, cars, purposes, sources, introducers,
// salesmen, drivers) ranked by the measure chosen in 排序方式, numbered 1, 2, 3, with the money
// columns totalled in the status bar. Docked.
// The measure is a position in RentalRankingMeasures().
class TFrmZulinPaiming : public documents::RankingForm {
    Q_OBJECT
public:
    explicit TFrmZulinPaiming(QWidget* parent = nullptr);
    ~TFrmZulinPaiming() override;

    // Status panes after the row count.
    QLabel* StatusPaneMoney = nullptr;   // 应收款/已收/欠款
    QLabel* StatusPaneCost = nullptr;    // 租赁成本
    QLabel* StatusPaneMaoli = nullptr;   // 毛利
    QLabel* StatusPaneMaoliLv = nullptr; // 毛利率
    QLabel* StatusPaneYajin = nullptr;   // 押金/已退/剩余

protected:
    void runQuery() override;

private:
    void buildStatusPanes();
    void showRanking(const documents::RentalRanking& ranking);
};

} // namespace rental
