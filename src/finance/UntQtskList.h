#pragma once

#include "core/lists/QueryListForm.h"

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
class TFrmQtskList : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmQtskList(int kind, QWidget* parent = nullptr);
    ~TFrmQtskList() override;

    int kind() const { return kind_; }

    void FormShow();
    void BtnQueryClick();

    void TbAddClick();        // 新增
    void TbEditClick();       // 修改
    void TbDelClick();        // 删除
    void TbPrintClick();      // 打印
    void TbBatchPrintClick(); // 批量打印
    void TbCheckClick();      // 审核
    void TbHongChongClick();  // 红冲

    void UpdateButtons();

    QToolButton* TbAdd = nullptr;
    QToolButton* TbEdit = nullptr;
    QToolButton* TbDel = nullptr;
    QToolButton* TbPrint = nullptr;
    QToolButton* TbBatchPrint = nullptr; // reimbursements only
    QToolButton* TbCheck = nullptr;
    QToolButton* TbHongChong = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void requery();
    void showCount();
    QVariant currentValue(const QString& field) const;

    int kind_;
    bool listShown_ = false;
    bool mayEdit_ = false;
    bool mayDelete_ = false;
    bool mayPrint_ = false;
    bool mayApprove_ = false;
    bool mayReverse_ = false;
};

} // namespace finance
