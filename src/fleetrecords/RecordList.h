#pragma once

#include "core/lists/ApprovalListForm.h"

class QToolButton;

namespace fleet {

// The docked list of one kind of vehicle event record ("车辆年检", "内部用车" ...; objectName
// the kind's form name, TFrmCarYearCheck ...): the frame's panel, grid and totals over the
// kind's records, with 新增, 修改, 删除, 打印 and 审核 (and 图片 for accidents) on the current row.
// The buttons follow the current row: edit and delete only before approval, approval only after
// printing, each behind the kind's right.
class TFrmCarRecordList : public core::ApprovalListForm {
    Q_OBJECT
public:
    explicit TFrmCarRecordList(int kind, QWidget* parent = nullptr);
    ~TFrmCarRecordList() override;

    int kind() const { return kind_; }

    void TbAddClick() override;
    void TbEditClick() override;
    void TbDelClick() override;
    void TbPrintClick() override;
    void TbCheckClick() override;
    void TbPictureClick(); // 图片 (accidents)

    QToolButton* TbPicture = nullptr;

protected:
    // The first date kind of the record kind.
    void firstShown() override;

private:
    int kind_;
};

} // namespace fleet
