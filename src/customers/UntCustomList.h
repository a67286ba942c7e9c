#pragma once

#include "core/lists/QueryListForm.h"
#include "customers/CustomerListQuery.h"

class QLabel;
class QToolButton;

namespace customers {

// "客户档案": the customer list. Docked (one instance) it adds, edits, deletes, imports, recharges,
// exchanges, clears points and messages customers; as the order windows' picker (an instance of
// its own, see PickCustomerCode) 选择 or a double-click returns the current row's code.
class TFrmCustomList : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmCustomList(QWidget* parent = nullptr);
    ~TFrmCustomList() override;

    // Shown once: the frame's part, then the lists, the default filters and the first query.
    void FormShow();

    // 查询.
    void BtnQueryClick();
    CustomerListFilter panelFilter() const;

    void TbAddClick();        // 新增
    void TbEditClick();       // 修改, double-click
    void TbDelClick();        // 删除
    void TbImportClick();     // 导入
    void TbChongzhiClick();   // 充值提现
    void TbDuihuanClick();    // 积分兑换
    void TbJifenClearClick(); // 积分清理
    void TbSmsClick();        // 短信

    QToolButton* TbAdd = nullptr;
    QToolButton* TbEdit = nullptr;
    QToolButton* TbDel = nullptr;
    QToolButton* TbImport = nullptr;
    QToolButton* TbChongzhi = nullptr;
    QToolButton* TbDuihuan = nullptr;
    QToolButton* TbJifenClear = nullptr;
    QToolButton* TbSms = nullptr;
    QLabel* StatusColors = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runQuery(const CustomerQuery& query);
    void requery();
    void updateButtons();
    QString currentText(const char* field) const;

    bool customListShown_ = false;
    CustomerQuery lastCustomerQuery_;
};

} // namespace customers
