#pragma once

#include "core/lists/ApprovalListForm.h"

class QToolButton;

namespace finance {

// The docked list of one kind of income and expense document ("其他收入", "其他费用", "费用申请",
// "费用报销"; objectName the kind's form, TFrmShouRu ...): the frame's panel, grid and totals
// over the kind's documents, with 新增, 修改, 删除, 打印, 批量打印 (reimbursements), 审核 and 红冲
// on the current row, each behind the kind's right and following the current row's state.
//
// 审核 and 红冲 book the kind's money through the other-receipt or payment dialog when the
// kind's switch is on (approval) or the approval booked money (reversal); the ledger row and the
// document's change commit together, or nothing does.
class TFrmQtskList : public core::ApprovalListForm {
    Q_OBJECT
public:
    explicit TFrmQtskList(int kind, QWidget* parent = nullptr);
    ~TFrmQtskList() override;

    int kind() const { return kind_; }

    void TbAddClick() override;
    void TbEditClick() override;
    void TbDelClick() override;
    void TbPrintClick() override;
    void TbBatchPrintClick(); // 批量打印
    void TbCheckClick() override;
    void TbHongChongClick();  // 红冲

    void UpdateButtons() override;

    QToolButton* TbBatchPrint = nullptr; // reimbursements only
    QToolButton* TbHongChong = nullptr;

protected:
    void firstShown() override;

private:
    int kind_;
    bool mayReverse_ = false;
};

} // namespace finance
