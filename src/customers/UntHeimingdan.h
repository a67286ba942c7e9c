#pragma once

#include "core/lists/QueryListForm.h"
#include "customers/BlacklistData.h"

namespace customers {

// "黑名单": the docked list of blacklist entries with their entry dialog, delete and the
// workbook import. The blacklist is the company's: no store filter applies.
class TFrmHeimingdan : public core::QueryListForm {
    Q_OBJECT
public:
    explicit TFrmHeimingdan(QWidget* parent = nullptr);
    ~TFrmHeimingdan() override;

    void FormShow();
    void BtnQueryClick();  // 查询
    void TbAddClick();     // 新增
    void TbEditClick();    // 修改 (needs 300702)
    void TbDeleteClick();  // 删除
    void TbImportClick();  // 导入
    void OpenCurrent();    // double-click: the dialog, read-only without the right

    BlacklistFilter panelFilter() const;

    QToolButton* TbAdd = nullptr;
    QToolButton* TbEdit = nullptr;
    QToolButton* TbDelete = nullptr;
    QToolButton* TbImport = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void requery();
    void updateButtons();

    bool listShown_ = false;
};

} // namespace customers
