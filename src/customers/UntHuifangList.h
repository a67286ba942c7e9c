#pragma once

#include "core/lists/QueryListForm.h"

class QTabWidget;

namespace customers {

// "客户回访": the docked list of customers (客户 page) and of their customer visits (明细 page,
// always within the visit dates). 执行回访 and a double-click on a customer open the visit
// dialog for that customer, following this list.
class TFrmHuifangList : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmHuifangList(QWidget* parent = nullptr);
    ~TFrmHuifangList() override;

    void FormShow();
    // 查询: both pages under the panel's conditions.
    void QueryBoth();
    void TbHuifangClick(); // 执行回访

    QTabWidget* PageControl1 = nullptr;
    core::ListModel* DetailList = nullptr;
    core::DataGrid* DBGrid2 = nullptr;
    QToolButton* TbHuifang = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool detailActive() const;
    core::DataGrid* activeGrid() const;
    QString activeSection() const;
    void updateCounts();

    bool visitShown_ = false;
};

} // namespace customers
