/*
 * Shows a query list of records that are printed and then approved. The constructor adds a 新增
 * button and row buttons ahead of the toolbar's existing first action. The row buttons are enabled
 * from the operator's rights, which are read once on first show, and from the PrintDate and
 * CheckDate of the highlighted row. UpdateButtons runs again when the current row changes, when
 * the model resets and after each query. Delete and approve go through runRecordAction, which
 * applies a supplied callback to the row as it was shown, reports the outcome and requeries,
 * keeping the highlight by key.
 */
#include "core/lists/ApprovalListForm.h"

#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/FormControls.h"
#include "db/Error.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace core {

ApprovalListForm::ApprovalListForm(ListDefinition definition, const RowButtonRights& rights, QWidget* parent)
    : QueryListForm(std::move(definition), parent), rights_(rights) {
    // When the toolbar is empty, this is null and each insert appends. Otherwise every new button
    // goes before the original first action, giving the order 新增, 修改, 删除, 打印, 审核 and then the
    // existing actions.
    frameFirst_ = ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constFirst();
    TbAdd = NewToolButton(ToolBar1, "TbAdd", u"新增"_s);
    ToolBar1->insertWidget(frameFirst_, TbAdd);
    TbEdit = addRowButton("TbEdit", u"修改"_s);
    TbDel = addRowButton("TbDel", u"删除"_s);
    TbPrint = addRowButton("TbPrint", u"打印"_s);
    TbCheck = addRowButton("TbCheck", u"审核"_s);
    // 审核 stays grey until the record is printed; the operator is told so where he looks.
    TbCheck->setToolTip(u"打印后才能审核"_s);
    TbCheck->setStatusTip(u"打印后才能审核"_s);
    connect(TbAdd, &QToolButton::clicked, this, [this] { TbAddClick(); });
    connect(TbEdit, &QToolButton::clicked, this, [this] { TbEditClick(); });
    connect(TbDel, &QToolButton::clicked, this, [this] { TbDelClick(); });
    connect(TbPrint, &QToolButton::clicked, this, [this] { TbPrintClick(); });
    connect(TbCheck, &QToolButton::clicked, this, [this] { TbCheckClick(); });

    // 查询 runs this list's query.
    SetQueryAction([this] { BtnQueryClick(); });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateButtons(); });
    connect(GoodsInfo, &ListModel::modelReset, this, [this] { UpdateButtons(); });
    connect(GoodsInfo, &ListModel::totalsReady, this, [this] { showCount(); });
}

ApprovalListForm::~ApprovalListForm() = default;

// Row buttons start disabled; with before given, the button goes ahead of that button's action
// instead of frameFirst_.
QToolButton* ApprovalListForm::addRowButton(const char* name, const QString& text, QToolButton* before) {
    QToolButton* b = NewToolButton(ToolBar1, name, text);
    QAction* at = before ? ToolBarActionOf(ToolBar1, before) : frameFirst_;
    ToolBar1->insertWidget(at, b);
    b->setEnabled(false);
    return b;
}

void ApprovalListForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow runs on every show, not only the first.
    FormShow();
}

void ApprovalListForm::FormShow() {
    QueryListForm::FormShow();
    // Rights are read on the first show only; later shows rerun just the base steps.
    if (rowButtonsShown_)
        return;
    rowButtonsShown_ = true;
    TbAdd->setEnabled(HasRight(rights_.add));
    mayEdit_ = HasRight(rights_.edit);
    mayDelete_ = HasRight(rights_.del);
    mayPrint_ = HasRight(rights_.print);
    mayApprove_ = HasRight(rights_.approve);
    firstShown();
    UpdateButtons();
}

void ApprovalListForm::BtnQueryClick() {
    QueryListForm::BtnQueryClick();
    showCount();
    UpdateButtons();
}

void ApprovalListForm::showCount() {
    // While totals are still being counted, nothing is written; the totalsReady connection fills
    // the pane later.
    if (!GoodsInfo->isOpen() || GoodsInfo->totalsPending())
        return;
    StatusPaneNum->setText(u"合计："_s + QString::number(GoodsInfo->totalRows()) + u"条"_s);
}

QVariant ApprovalListForm::currentValue(const QString& field) const {
    const int row = currentRow();
    return row >= 0 ? GoodsInfo->value(row, field) : QVariant();
}

bool ApprovalListForm::hasCurrentRow() const {
    return GoodsInfo->isOpen() && GoodsInfo->rowCount() > 0 && currentRow() >= 0;
}

bool ApprovalListForm::currentApproved() const {
    return hasCurrentRow() && !currentValue(u"CheckDate"_s).isNull();
}

// For a printed, unapproved row with every right, all four row buttons are enabled; once CheckDate
// is set, only 打印 stays enabled.
void ApprovalListForm::UpdateButtons() {
    const bool rows = hasCurrentRow();
    const bool approved = currentApproved();
    const bool printed = rows && !currentValue(u"PrintDate"_s).isNull();
    TbPrint->setEnabled(rows && mayPrint_);
    TbEdit->setEnabled(rows && !approved && mayEdit_);
    TbDel->setEnabled(rows && !approved && mayDelete_);
    TbCheck->setEnabled(rows && !approved && printed && mayApprove_);
}

void ApprovalListForm::requery() {
    if (!GoodsInfo->isOpen())
        return;
    // The key is taken before the requery so the highlight can be restored afterwards.
    const QVariant key = currentKey();
    try {
        GoodsInfo->requery();
        GoodsInfo->waitForTotals();
        // Counted at once (no background count): the status panes still show the last totals.
        if (!GoodsInfo->totalsPending())
            emit GoodsInfo->totalsReady();
    } catch (const db::Error& e) {
        WriteErrorLog(e, objectName(), u"requery"_s, windowTitle());
        UpdateButtons();
        return;
    }
    showCount();
    // The highlight stays on the same row, by its key; a row no longer listed leaves none.
    const int row = GoodsInfo->rowOfKey(key);
    if (row >= 0)
        DBGrid1->setCurrentCell(row, std::max(DBGrid1->currentColumn(), 0));
    else
        DBGrid1->clearCurrentRow();
    UpdateButtons();
}

void ApprovalListForm::tell(const QString& text, ui::Icon icon) {
    ShowBox(u"系统提示"_s, text, icon);
}

bool ApprovalListForm::mayPrintNow() const {
    // Asks MayRun at the time of the action, while mayPrint_ holds the answer read at first show.
    return MayRun({rights_.print, kNoActionRight});
}

bool ApprovalListForm::mayApproveNow() const {
    return MayRun({rights_.approve, kNoActionRight});
}

// The highlighted row, by its key and as it was shown: a record changed at another workstation
// since is refused, never deleted unseen.
void ApprovalListForm::deleteCurrentRecord(int right, const QString& caption, const QString& numberField,
                                           const std::function<ApprovalOutcome(qint64 id)>& remove) {
    // Without a current row, nothing happens.
    const std::optional<ListRow> row = CurrentListRow(*GoodsInfo, currentRow());
    if (!row)
        return;
    // Rights are asked before the question and again through MayWrite after the operator answers
    // yes.
    if (!MayRun({right, u"你没有权限删除此单据！"}))
        return;
    const QString number = currentValue(numberField).toString().trimmed();
    // CheckDate is tested on the row as it was shown.
    if (!currentValue(u"CheckDate"_s).isNull()) {
        tell(u"该单已审核，不能删除！"_s);
        return;
    }
    if (!AskYes(u"确定要删除%1单号：%2 吗？删除后不能恢复！"_s.arg(caption, number))
        || !MayWrite({right, u"你没有权限删除此单据！"}))
        return;
    runRecordAction(*row, remove,
                    {u"该单已审核，不能删除！"_s, u"TbDelClick"_s, caption, u"删除出错！"_s, u"删除成功！"_s});
}

// The highlighted row, by its key and as it was shown: a record changed at another workstation
// since is refused, never approved unseen.
void ApprovalListForm::approveCurrentRecord(const std::function<ApprovalOutcome(qint64 id)>& approve) {
    const std::optional<ListRow> row = CurrentListRow(*GoodsInfo, currentRow());
    // An enabled 审核 button already implies a row that is printed, not approved and allowed by the
    // right read at first show.
    if (!row || !TbCheck->isEnabled() || !MayWrite({rights_.approve, kNoActionRight}))
        return;
    runRecordAction(*row, approve,
                    {u"该单已审核，不需再审核!"_s, u"TbCheckClick"_s, windowTitle(), u"审核出错！"_s, u"审核成功!"_s});
}

// One record's action through ActOnRows, as the list showed it; what happened is told, and the list
// is read again.
void ApprovalListForm::runRecordAction(const ListRow& row, const std::function<ApprovalOutcome(qint64 id)>& action,
                                       const RecordActionTexts& texts) {
    const QString missing = u"单据不存在，可能已被删除！"_s;
    bool failed = false;
    ListActionSpec spec;
    spec.rows = definition().rowsTable;
    // Done maps to no message, and the other outcomes map to their texts. A db::Error is written
    // to the error file, marked as failed and rethrown to ActOnRows.
    spec.act = [&](const ListRow& r) -> std::optional<QString> {
        try {
            switch (action(r.key.toLongLong())) {
            case ApprovalOutcome::Done:
                return std::nullopt;
            case ApprovalOutcome::AlreadyApproved:
                return texts.alreadyApproved;
            case ApprovalOutcome::Missing:
                return missing;
            }
        } catch (const db::Error& e) {
            WriteErrorFile(e, objectName(), texts.handler, texts.module);
            failed = true;
            throw;
        }
        // Reached only for a value outside the three listed outcomes.
        return std::nullopt;
    };
    const ListActionReport report = ActOnRows(GoodsInfo->connection(), {row}, spec);
    // A database failure gives a warning and full success gives the done text. Otherwise the first
    // reason is shown, with the gone text replaced by the missing message and a changed record
    // shown as a warning.
    if (failed)
        tell(texts.failed, ui::Icon::Warning);
    else if (report.allDone())
        tell(texts.done);
    else if (!report.notDone.isEmpty()) {
        const QString why = report.notDone.constFirst().why;
        tell(why == ListActionReport::goneText() ? missing : why,
             why == ListActionReport::changedText() ? ui::Icon::Warning : ui::Icon::Information);
    }
    // The list is read again in every case, including after a failure.
    requery();
}

} // namespace core
