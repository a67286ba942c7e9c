#pragma once

#include "core/base/ApprovalBits.h"
#include "core/base/UiHooks.h"
#include "core/lists/QueryListForm.h"

#include <functional>

class QToolButton;

namespace core {

// The rights behind the row buttons of a document list.
struct RowButtonRights {
    int add = 0;
    int edit = 0;
    int del = 0;
    int print = 0;
    int approve = 0;
};

// A docked document list whose rows are printed and then approved: the frame with 新增, 修改,
// 删除, 打印 and 审核 ahead of the frame's buttons, each behind its right and following the
// current row (edit and delete only before approval, approval only after printing), and
// "合计：n条" in the count pane. A list adds its own buttons with addRowButton, reads its own
// rights in firstShown and extends UpdateButtons.
class ApprovalListForm : public QueryListForm {
    Q_OBJECT
public:
    ApprovalListForm(ListDefinition definition, const RowButtonRights& rights, QWidget* parent = nullptr);
    ~ApprovalListForm() override;

    // Shown once: the frame's part, then the rights and the buttons.
    void FormShow();
    // 查询: the frame's query, then the count and the buttons.
    virtual void BtnQueryClick();

    virtual void TbAddClick() = 0;   // 新增
    virtual void TbEditClick() = 0;  // 修改
    virtual void TbDelClick() = 0;   // 删除
    virtual void TbPrintClick() = 0; // 打印
    virtual void TbCheckClick() = 0; // 审核

    // Enables the row buttons for the current row.
    virtual void UpdateButtons();

    QToolButton* TbAdd = nullptr;
    QToolButton* TbEdit = nullptr;
    QToolButton* TbDel = nullptr;
    QToolButton* TbPrint = nullptr;
    QToolButton* TbCheck = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

    // A further row button, disabled until a row allows it, before `before` (by default after
    // the row buttons placed so far).
    QToolButton* addRowButton(const char* name, const QString& text, QToolButton* before = nullptr);
    // The list's own part of the first show, after the rights are read and before the buttons
    // are set.
    virtual void firstShown() {}

    // Queries again with the last conditions when the list is open, keeping the current row.
    virtual void requery();
    virtual void showCount();
    QVariant currentValue(const QString& field) const;
    // The list is open and has a current row.
    bool hasCurrentRow() const;
    bool currentApproved() const;

    // 删除 of a record that keeps the approved bit: the right, the state of the row, the
    // question, `remove` on the current key and its outcome, then a requery.
    void deleteCurrentRecord(int right, const QString& caption, const QString& numberField,
                             const std::function<ApprovalOutcome(qint64 id)>& remove);
    // 审核 of such a record: `approve` on the current key and its outcome, then a requery.
    void approveCurrentRecord(const std::function<ApprovalOutcome(qint64 id)>& approve);

    static void tell(const QString& text, ui::Icon icon = ui::Icon::Information);
    // The print and approval rights as they are when the action runs (the buttons show what they
    // were when the list opened): a right revoked since refuses the action, with a box.
    bool mayPrintNow() const;
    bool mayApproveNow() const;

    bool mayEdit_ = false;
    bool mayDelete_ = false;
    bool mayPrint_ = false;
    bool mayApprove_ = false;

private:
    // What one record's action says: the refusal of a record already approved, the error file's
    // handler and module, the failure and the success.
    struct RecordActionTexts {
        QString alreadyApproved;
        QString handler;
        QString module;
        QString failed;
        QString done;
    };
    void runRecordAction(const ListRow& row, const std::function<ApprovalOutcome(qint64 id)>& action,
                         const RecordActionTexts& texts);
    RowButtonRights rights_;
    QAction* frameFirst_ = nullptr;
    bool rowButtonsShown_ = false;
};

} // namespace core
