#pragma once

#include "core/lists/QueryListForm.h"

class QToolButton;

namespace finance {

// "代金券": the docked list of cash coupons with issue, edit, delete, void and un-void of the
// current coupon and the batch actions over every listed coupon.
class TFrmCashCouponInfo : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmCashCouponInfo(QWidget* parent = nullptr);
    ~TFrmCashCouponInfo() override;

    void BtnQueryClick();   // 查询, with the totals of the listed coupons
    void TbAddClick();      // 新增
    void TbEditClick();     // 修改 (also double-click)
    void TbImportClick();   // 导入
    void TbDeleteClick();   // 删除
    void TbVoidClick();     // 作废
    void TbUnvoidClick();   // 反作废
    void VoidAllClick();    // 全部作废
    void UnvoidAllClick();  // 全反作废
    void DeleteAllClick();  // 全部删除

    QToolButton* TbAdd = nullptr;
    QToolButton* TbEdit = nullptr;
    QToolButton* TbDelete = nullptr;
    QToolButton* TbVoid = nullptr;
    QToolButton* TbUnvoid = nullptr;
    QToolButton* TbVoidAll = nullptr;
    QToolButton* TbUnvoidAll = nullptr;
    QToolButton* TbDeleteAll = nullptr;
    QToolButton* TbImport = nullptr;
    // The totals: 发布金额, 已用金额 (剩余未用), 作废金额, 过期金额.
    QLabel* PaneIssued = nullptr;
    QLabel* PaneUsed = nullptr;
    QLabel* PaneVoided = nullptr;
    QLabel* PaneExpired = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setVoidedOfCurrent(bool voiding);
    // The current coupon's flags read anew; refuses (with the message) a used or voided one.
    bool currentUnusedAndValid(int id);
    void updateButtons();
    void updateTotals();
    enum class Batch { Void, Unvoid, Delete };
    void runBatch(Batch batch);

    bool queried_ = false;
};

} // namespace finance
