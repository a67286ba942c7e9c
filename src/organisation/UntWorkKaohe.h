#pragma once

#include "organisation/WorkRecordList.h"

class QTabWidget;

namespace organisation {

// "加班请假" (TFrmWorkKaohe): overtime and leave records on page 明细表 (leave in red), and on
// page 汇总表 one row per person over the same conditions.
class TFrmWorkKaohe : public WorkRecordList {
    Q_OBJECT
public:
    explicit TFrmWorkKaohe(QWidget* parent = nullptr);
    ~TFrmWorkKaohe() override;

    void BtnQueryClick() override;

    QTabWidget* PageControl1 = nullptr;
    core::ListModel* SumInfo = nullptr;
    core::DataGrid* DBGrid2 = nullptr;

protected:
    void requery() override;
    void showCount() override;

private:
    bool summaryActive() const;
    core::DataGrid* activeGrid() const;
    QString activeSection() const;
    void openSummary();
};

} // namespace organisation
