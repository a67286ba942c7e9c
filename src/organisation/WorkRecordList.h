#pragma once

#include "core/lists/QueryListForm.h"
#include "organisation/WorkRecords.h"

class QTabWidget;
class QToolButton;

namespace organisation {

// The list definitions of the two work record lists.
core::ListDefinition WorkPlanListDefinition();
core::ListDefinition WorkKaoheListDefinition();

// The docked list of one kind of work record: the frame's panel and grid with 新增, 修改, 删除,
// 打印 and 审核 on the current row (and 完成处理 for work plans). The buttons follow the current
// row: edit and delete only before approval, approval only after printing, each behind its right.
class WorkRecordList : public core::QueryListForm {
    Q_OBJECT
public:
    WorkRecordList(WorkKind kind, core::ListDefinition definition, QWidget* parent = nullptr);
    ~WorkRecordList() override;

    WorkKind kind() const { return kind_; }

    void FormShow();
    virtual void BtnQueryClick(); // 查询

    void TbAddClick();    // 新增
    void TbEditClick();   // 修改
    void TbDelClick();    // 删除
    void TbPrintClick();  // 打印
    void TbCheckClick();  // 审核
    void TbFinishClick(); // 完成处理 (work plans)

    void UpdateButtons();

    QToolButton* TbAdd = nullptr;
    QToolButton* TbEdit = nullptr;
    QToolButton* TbDel = nullptr;
    QToolButton* TbPrint = nullptr;
    QToolButton* TbCheck = nullptr;
    QToolButton* TbFinish = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Queries again with the last conditions when the list is open.
    virtual void requery();
    virtual void showCount();
    QVariant currentValue(const QString& field) const;
    void openEditor(qint64 id, int mode);

private:
    WorkKind kind_;
    bool workShown_ = false;
    bool mayEdit_ = false;
    bool mayDelete_ = false;
    bool mayPrint_ = false;
    bool mayApprove_ = false;
    bool mayFinish_ = false;
};

} // namespace organisation
