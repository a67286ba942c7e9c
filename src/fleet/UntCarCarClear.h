#pragma once

#include "core/lists/QueryListForm.h"
#include "fleet/CarQueries.h"

namespace fleet {

// "车辆清理": the docked list of disposed cars of the operator's stores. It opens the disposal
// editor for a new disposal or a listed one, restores cars and prints the disposal sheet. The
// list stays empty until 查询.
class TFrmCarCarClear : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmCarCarClear(QWidget* parent = nullptr);
    ~TFrmCarCarClear() override;

    void FormShow();

    void BtnQueryClick(); // 查询
    void TbAddClick();    // 新增
    void TbViewClick();   // 查看, double click
    void TbRestoreClick(); // 恢复
    void TbPrintClick();  // 打印

    CarClearFilter panelFilter() const;

    QToolButton* TbAdd = nullptr;
    QToolButton* TbView = nullptr;
    QToolButton* TbRestore = nullptr;
    QToolButton* TbPrint = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runQuery(const CarQuery& query, bool keepRow = false);
    void requery();

    bool clearShown_ = false;
    CarQuery lastCarQuery_;
};

} // namespace fleet
