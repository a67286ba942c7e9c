#pragma once

#include "rental/OrderAnalysisForm.h"
#include "rental/RankingQuery.h"

class QComboBox;
class QLabel;

namespace rental {

// "预约排行榜": groups of reservations (months, stores, cars, purposes, sources, introducers,
// salesmen) ranked by the measure chosen in 排序方式 - valid or cancelled reservations, their
// planned time, deposits, other amounts, and the rental amount under switch 28 - numbered 1, 2,
// 3, with the deposits and the other amounts totalled in the status bar. Cancelled reservations
// take part: counted apart and in the amounts. Docked; logs under "预约排行榜".
class TFrmYuyuePaiming : public OrderAnalysisForm {
    Q_OBJECT
public:
    explicit TFrmYuyuePaiming(QWidget* parent = nullptr);
    ~TFrmYuyuePaiming() override;

    // 清除条件: as every analysis, and the measure back to its first entry.
    void BtnClearClick();

    // The chosen measure: its position in ReservationRankingMeasures().
    int measure() const;

    QComboBox* RzCBPX = nullptr;          // 排序方式
    QLabel* StatusPaneYajin = nullptr;    // 定金/已退/剩余
    QLabel* StatusPaneOther = nullptr;    // 其他应收/已收/欠款

protected:
    void runQuery() override;
    QString exportTitle(int tab) const override;

private:
    void showRanking(const ReservationRanking& ranking);
};

} // namespace rental
