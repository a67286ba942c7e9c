#pragma once

#include "documents/RankingForm.h"
#include "documents/RankingQuery.h"

class QLabel;

namespace reservations {

// "预约排行榜": groups of reservations (months, stores, cars, purposes, sources, introducers,
// salesmen) ranked by the measure chosen in 排序方式 - valid or cancelled reservations, their
// planned time, deposits, other amounts, and the rental amount under switch 28 - numbered 1, 2,
// 3, with the deposits and the other amounts totalled in the status bar. Cancelled reservations
// take part: counted apart and in the amounts. Docked; logs under "预约排行榜".
// The measure is a position in ReservationRankingMeasures().
class TFrmYuyuePaiming : public documents::RankingForm {
    Q_OBJECT
public:
    explicit TFrmYuyuePaiming(QWidget* parent = nullptr);
    ~TFrmYuyuePaiming() override;

    QLabel* StatusPaneYajin = nullptr;    // 定金/已退/剩余
    QLabel* StatusPaneOther = nullptr;    // 其他应收/已收/欠款

protected:
    void runQuery() override;

private:
    void showRanking(const documents::ReservationRanking& ranking);
};

} // namespace reservations
