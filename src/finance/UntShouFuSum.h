#pragma once

#include "core/lists/ListQuery.h"
#include "core/lists/QueryListForm.h"
#include "finance/LedgerReports.h"

class QComboBox;

namespace finance {

// "账务统计": the ledger rows under the detail list's filters, grouped by one key (年月, 门店,
// 分类, 摘要, 收付款员, 对账员) with the number of rows and the sums, receipts and payments apart.
// Docked.
class TFrmShouFuSum : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmShouFuSum(QWidget* parent = nullptr);

    // The frame's showing, then the key 年月.
    void FormShow();
    void BtnQueryClick(); // 查询
    void BtnClearClick(); // 清除条件: also the key 年月 again
    // The grouping key chosen ("统计类型"): LedgerSumKey.
    int groupingKey() const;

    QComboBox* CBSumType = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void keyChanged();

    bool keyShown_ = false;
};

// The statistics' declaration for a grouping key, read from `source`.
core::ListDefinition ShouFuSumDefinition(int key = 0, LedgerSumSource source = LedgerSumSource::Rows);

// What the statistics read for the key and the panel: the ledger's day totals while the key is one
// they keep and the panel filters only by what they keep (the login's stores included), else the
// ledger's rows.
LedgerSumSource ShouFuSumSource(int key, const core::ListFilterValues& values, const core::ListLogin& login);

// The statement of the statistics for the key and the panel, read from ShouFuSumSource's choice.
core::BuiltListQuery ShouFuSumQuery(int key, const core::ListFilterValues& values, const core::ListLogin& login);

} // namespace finance
