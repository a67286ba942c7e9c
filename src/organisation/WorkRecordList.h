#pragma once

#include "core/lists/ApprovalListForm.h"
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
class WorkRecordList : public core::ApprovalListForm {
    Q_OBJECT
public:
    WorkRecordList(WorkKind kind, core::ListDefinition definition, QWidget* parent = nullptr);
    ~WorkRecordList() override;

    WorkKind kind() const { return kind_; }

    void TbAddClick() override;
    void TbEditClick() override;
    void TbDelClick() override;
    void TbPrintClick() override;
    void TbCheckClick() override;
    void TbFinishClick(); // 完成处理 (work plans)

    void UpdateButtons() override;

    QToolButton* TbFinish = nullptr;

protected:
    void firstShown() override;
    void openEditor(qint64 id, int mode);

private:
    WorkKind kind_;
    bool mayFinish_ = false;
};

} // namespace organisation
