#pragma once

#include "core/lists/QueryListForm.h"

class QToolButton;

namespace fleet {

// The docked list of one kind of vehicle event record ("车辆年检", "内部用车" ...; objectName
// the kind's form name, TFrmCarYearCheck ...): the frame's panel, grid and totals over the
// kind's records, with 新增, 修改, 删除, 打印 and 审核 (and 图片 for accidents) on the current row.
// The buttons follow the current row: edit and delete only before approval, approval only after
// printing, each behind the kind's right.
class TFrmCarRecordList : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmCarRecordList(int kind, QWidget* parent = nullptr);
    ~TFrmCarRecordList() override;

    int kind() const { return kind_; }

    // Shown once: the frame's part, then the first date kind, the rights and the buttons.
    void FormShow();
    // 查询: the frame's query, then "合计：n条", the totals and the buttons.
    void BtnQueryClick();

    void TbAddClick();     // 新增
    void TbEditClick();    // 修改
    void TbDelClick();     // 删除
    void TbPrintClick();   // 打印
    void TbCheckClick();   // 审核
    void TbPictureClick(); // 图片 (accidents)

    // Enables the row buttons for the current row.
    void UpdateButtons();

    QToolButton* TbAdd = nullptr;
    QToolButton* TbEdit = nullptr;
    QToolButton* TbDel = nullptr;
    QToolButton* TbPrint = nullptr;
    QToolButton* TbCheck = nullptr;
    QToolButton* TbPicture = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Queries again with the last conditions when the list is open.
    void requery();
    void showCount();
    QVariant currentValue(const QString& field) const;

    int kind_;
    bool recordListShown_ = false;
    bool mayEdit_ = false;
    bool mayDelete_ = false;
    bool mayPrint_ = false;
    bool mayApprove_ = false;
};

} // namespace fleet
