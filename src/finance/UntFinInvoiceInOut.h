#pragma once

#include "core/lists/QueryListForm.h"

#include <memory>

class QCheckBox;
class QToolButton;

namespace finance {

struct InvoiceSecondRange;

// "发票管理": the invoice register with entry, edit, print, void, reconciliation and delete of
// the current invoice and the batch actions over ticked invoices.
class TFrmFinInvoiceInOut : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmFinInvoiceInOut(QWidget* parent = nullptr);
    ~TFrmFinInvoiceInOut() override;

    // Batch modes of the 更多操作 menu.
    enum BatchMode { BatchPrint = 1, BatchReconcile, BatchUnreconcile, BatchVoid, BatchUnvoid, BatchDelete };

    void BtnQueryClick();
    void BtnClearClick();
    void TbImportClick();  // 导入
    void TbAddClick();     // 新增
    void TbEditClick();    // 修改
    void TbDeleteClick();  // 删除
    void TbPrintClick();   // 打印
    void VoidClick();      // 作废
    void UnvoidClick();    // 反作废

    QToolButton* TbImport = nullptr;
    QToolButton* TbAdd = nullptr;
    QToolButton* TbEdit = nullptr;
    QToolButton* TbDelete = nullptr;
    QToolButton* TbPrint = nullptr;
    QAction* actVoid = nullptr;
    QAction* actUnvoid = nullptr;
    // The second date range of the panel.
    QCheckBox* CBZhidan2 = nullptr;
    QComboBox* CBDate2 = nullptr;
    QDateEdit* DTPBegin2 = nullptr;
    QDateEdit* DTPEnd2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setVoidOfCurrent(bool voiding);
    TFrmFinInvoiceInOut(std::shared_ptr<InvoiceSecondRange> range, QWidget* parent);
    void updateButtons();
    bool currentIsVoid() const;
    void presetKinds();
    void requeryIfOpen();

    std::shared_ptr<InvoiceSecondRange> range_;
    bool filled_ = false;
};

} // namespace finance
