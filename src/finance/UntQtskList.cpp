/*
 * The docked list of one income or expense document kind: the kind's rights go to the row buttons,
 * and each row action works on the stored document behind the current row. Add and edit open the
 * modal edit dialog and then requery. Delete, approve and reverse take the row's key and the
 * version the list showed. Approve and reverse read the stored state again and refuse if that
 * version has changed. They then either book money through bookMoney, with the document change as
 * the update in the same transaction, or call the plain approve or reverse. Refusals show their
 * text; database errors go to the error file.
 */
#include "finance/UntQtskList.h"

#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListModel.h"
#include "core/widgets/FormControls.h"
#include "db/Error.h"
#include "finance/QtskApproval.h"
#include "finance/QtskKinds.h"
#include "finance/QtskLists.h"
#include "finance/QtskPrint.h"
#include "finance/UntFinFkInfo.h"
#include "finance/UntOntherSyInfo.h"
#include "finance/UntQtskEdit.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace finance {

namespace {

// Switch 30: nobody approves a document whose responsible person he is himself.
constexpr int kSwitchNoOwnApproval = 30;

// The five rights go in the order the row-button rights take them: add, edit, delete, print,
// approve.
core::RowButtonRights rowRights(const QtskKindInfo& info) {
    return {info.right(kQtskAdd), info.right(kQtskEdit), info.right(kQtskDelete), info.right(kQtskPrint),
            info.right(kQtskApprove)};
}

// Books the document's money through the kind's dialog with `update` in the same transaction.
bool bookMoney(const QtskKindInfo& info, qint64 id, const QString& summary, const Money& preset,
               const DocumentUpdate& update) {
    Money amount;
    // Receipt kinds book through the other-receipt dialog and all other kinds through the payment
    // dialog. Both get the same id, ledger kind, summary, preset amount and update.
    const bool saved = info.isReceipt()
                           ? ShowOntherSyInfoDoc(id, info.ledgerKind, amount, summary, false, preset, update)
                           : ShowFinFkInfoDoc(id, info.ledgerKind, amount, summary, false, preset, update);
    // A booking that is not saved shows the kind's cancel text, with a critical icon for receipts
    // and an information icon otherwise. The false result stops the caller before anything is
    // approved or reversed.
    if (!saved)
        core::ShowBox(u"系统提示"_s, info.moneyCancelled(), info.isReceipt() ? ui::Icon::Critical : ui::Icon::Information);
    return saved;
}

} // namespace

TFrmQtskList::TFrmQtskList(int kind, QWidget* parent)
    : core::ApprovalListForm(QtskListDefinition(kind), rowRights(qtskKind(kind)), parent), kind_(qtskKind(kind).kind) {
    // Only kinds with a deduction get 批量打印. For other kinds TbBatchPrint stays null, so
    // UpdateButtons and TbBatchPrintClick test it first.
    if (qtskKind(kind_).hasDeduction) {
        TbBatchPrint = addRowButton("TbBatchPrint", u"批量打印"_s, TbCheck);
        connect(TbBatchPrint, &QToolButton::clicked, this, &TFrmQtskList::TbBatchPrintClick);
    }
    TbHongChong = addRowButton("TbHongChong", u"红冲"_s);
    // The full-view toolbar action is hidden for these lists.
    if (QAction* full = core::ToolBarActionOf(ToolBar1, TbFull))
        full->setVisible(false);
    connect(TbHongChong, &QToolButton::clicked, this, &TFrmQtskList::TbHongChongClick);
}

TFrmQtskList::~TFrmQtskList() = default;

void TFrmQtskList::firstShown() {
    // The reversal right is read once, on first show, and UpdateButtons uses the cached flag from
    // then on.
    mayReverse_ = core::HasRight(qtskKind(kind_).right(kQtskReverse));
}

void TFrmQtskList::UpdateButtons() {
    core::ApprovalListForm::UpdateButtons();
    const bool rows = hasCurrentRow();
    // Tests the reversed bit of the row's InOutFlags; the result is false when there is no current
    // row.
    const bool reversed = rows && (currentValue(u"InOutFlags"_s).toInt() & QtskReversed) != 0;
    if (TbBatchPrint)
        TbBatchPrint->setEnabled(rows && mayPrint_);
    // 红冲 is enabled only on an approved row that is not yet reversed, and only when the operator
    // holds the reversal right.
    TbHongChong->setEnabled(currentApproved() && !reversed && mayReverse_);
}

void TFrmQtskList::TbAddClick() {
    // A call made while the button is disabled does nothing.
    if (!TbAdd->isEnabled())
        return;
    try {
        // Id 0 opens a new document. The dialog is modal, so the requery runs after it closes and
        // shows what was saved.
        ShowQtskEdit(kind_, 0);
        requery();
    } catch (const std::exception& e) {
        // The editor could not be set up: the operator is told and the error file keeps it.
        core::ReportException(e, objectName(), u"TbAddClick"_s);
    }
}

void TFrmQtskList::TbEditClick() {
    const std::optional<core::ListRow> row = core::CurrentListRow(*GoodsInfo, currentRow());
    if (!row || !TbEdit->isEnabled())
        return;
    try {
        ShowQtskEdit(kind_, row->key.toLongLong());
        requery();
    } catch (const std::exception& e) {
        core::ReportException(e, objectName(), u"TbEditClick"_s);
    }
}

void TFrmQtskList::TbDelClick() {
    const std::optional<core::ListRow> row = core::CurrentListRow(*GoodsInfo, currentRow());
    if (!row || !TbDel->isEnabled())
        return;
    const QtskKindInfo& info = qtskKind(kind_);
    if (!core::MayRun({info.right(kQtskDelete), u"你没有权限删除此单据！"}))
        return;
    const QString number = currentValue(u"Skcode"_s).toString().trimmed();
    if (!core::AskYes(u"确定要删除%1单号：%2 吗？删除后不能恢复！"_s.arg(info.captionText(), number)))
        return;
    // The document as the list showed it: one changed or deleted elsewhere since is named.
    std::optional<QString> refused;
    bool failed = false;
    // The callback returns nullopt when the delete succeeds and an empty string when it is refused
    // or fails. The refusal text and the failure flag are kept in captures, so the message
    // afterwards is the success text, the refusal text or the generic error, in that order.
    const bool deleted = ActOnCurrentRow([&](const core::ListRow& r) -> std::optional<QString> {
        try {
            DeleteQtsk(core::DM_data->conn(), r.key.toLongLong(), core::DM_data->LoginUserID);
        } catch (const core::Refusal& e) {
            refused = e.text();
            return QString();
        } catch (const db::Error& e) {
            core::WriteErrorFile(e, objectName(), u"TbDelClick"_s, number);
            failed = true;
            return QString();
        }
        return std::nullopt;
    });
    if (deleted)
        tell(u"删除成功！"_s);
    else if (refused)
        tell(*refused);
    else if (failed)
        tell(u"删除出错！"_s);
    // Requeries in every outcome, so the list shows the stored state.
    requery();
}

void TFrmQtskList::TbPrintClick() {
    const std::optional<core::ListRow> row = core::CurrentListRow(*GoodsInfo, currentRow());
    if (!row || !TbPrint->isEnabled() || !mayPrintNow())
        return;
    PrintQtskDocument(row->key.toLongLong());
    requery();
}

void TFrmQtskList::TbBatchPrintClick() {
    if (!TbBatchPrint || !TbBatchPrint->isEnabled() || !mayPrintNow())
        return;
    // The documents the list shows, each as shown: one saved since the query is not printed, one
    // changed or deleted meanwhile is named.
    const std::vector<core::ListRow> rows = GoodsInfo->allRows();
    // An empty result asks nothing. With 12 rows the question reads "全部 12 张".
    if (rows.empty() || !core::AskYes(u"确定要打印当前查询结果中的全部 %1 张单据吗？"_s.arg(rows.size())))
        return;
    core::ListActionSpec spec;
    spec.rows = definition().rowsTable;
    spec.asksWhileActing = true;
    // Each row that does not print returns a short text, which RunListAction collects into the
    // report.
    spec.act = [](const core::ListRow& row) -> std::optional<QString> {
        if (!PrintQtskDocument(row.key.toLongLong()))
            return u"未能打印"_s;
        return std::nullopt;
    };
    const core::ListActionReport report = RunListAction(rows, spec, u"批量打印"_s);
    // The list is not requeried here; only the count and the buttons are refreshed.
    showCount();
    UpdateButtons();
    if (!report.allDone())
        tell(report.message());
}

void TFrmQtskList::TbCheckClick() {
    // The highlighted document by its key, as the list showed it.
    const std::optional<core::ListRow> row = core::CurrentListRow(*GoodsInfo, currentRow());
    if (!row || !TbCheck->isEnabled() || !mayApproveNow())
        return;
    const QtskKindInfo& info = qtskKind(kind_);
    const qint64 id = row->key.toLongLong();
    // When the row has no version, shown is nullopt and every version check below is skipped.
    const std::optional<qint64> shown =
        row->version == db::KeySnapshot::kNoVersion ? std::nullopt : std::optional<qint64>(row->version);
    auto& dm = *core::DM_data;
    const QString operatorId = dm.LoginUserID.trimmed();
    try {
        // The stored state, not the row as last queried: another workstation may have acted.
        const auto state = ReadQtskState(dm.conn(), id);
        if (!state) {
            tell(u"单据不存在，可能已被删除！"_s);
            requery();
            return;
        }
        // Changed since it was shown: refused before any money is asked for (and again, under the
        // lock, in the transaction that approves and books).
        if (shown && state->rowVersion != *shown) {
            tell(core::ListActionReport::changedText(), ui::Icon::Warning);
            requery();
            return;
        }
        // An unprinted document cannot be approved.
        if (!(state->flags & QtskPrinted)) {
            tell(u"该单未打印!"_s);
            return;
        }
        // Either the approved flag or a check date counts as approved.
        if ((state->flags & QtskApproved) || state->checkDate.isValid()) {
            tell(u"该单已审核，不需再审核!"_s);
            requery();
            return;
        }
        const bool refuseOwn = core::GetSysbaseValue(kSwitchNoOwnApproval) == 1;
        // An empty responsible person never matches the operator, so the own-approval rule cannot
        // refuse it.
        if (refuseOwn && !state->sellMan.isEmpty() && state->sellMan == operatorId) {
            tell(QString::fromUtf16(info.selfApproval));
            return;
        }
        // A zero amount books nothing.
        if (core::GetSysbaseValue(info.approvalSwitch) == 1 && !state->amount.isZero()) {
            // Captures are taken by value because the lambda runs later, inside the dialog's
            // transaction.
            const DocumentUpdate update = [id, operatorId, refuseOwn, shown](db::Connection& c, const WrittenReceipt& written) {
                ApproveQtskInside(c, id, operatorId, c.serverNow(), refuseOwn, written.amount, shown);
            };
            if (!bookMoney(info, id, info.summary(false), state->amount, update))
                return;
        } else {
            // Otherwise the document is approved directly, with the server time.
            ApproveQtsk(dm.conn(), id, operatorId, core::GetServerDateTime(), refuseOwn, shown);
        }
    } catch (const core::Refusal& r) {
        tell(r.text());
        requery();
        return;
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, objectName(), u"TbCheckClick"_s, currentValue(u"Skcode"_s).toString());
        tell(u"审核出错！"_s);
        return;
    }
    tell(u"审核成功!"_s);
    requery();
}

void TFrmQtskList::TbHongChongClick() {
    // The highlighted document by its key, as the list showed it.
    const std::optional<core::ListRow> row = core::CurrentListRow(*GoodsInfo, currentRow());
    if (!row || !TbHongChong->isEnabled())
        return;
    const QtskKindInfo& info = qtskKind(kind_);
    if (!core::MayRun({info.right(kQtskReverse), core::kNoActionRight}))
        return;
    const qint64 id = row->key.toLongLong();
    const std::optional<qint64> shown =
        row->version == db::KeySnapshot::kNoVersion ? std::nullopt : std::optional<qint64>(row->version);
    auto& dm = *core::DM_data;
    const QString operatorId = dm.LoginUserID.trimmed();
    try {
        const auto state = ReadQtskState(dm.conn(), id);
        if (!state) {
            tell(u"单据不存在，可能已被删除！"_s);
            requery();
            return;
        }
        // Changed since it was shown: refused before any money is asked for (and again, under the
        // lock, in the transaction that reverses and books).
        if (shown && state->rowVersion != *shown) {
            tell(core::ListActionReport::changedText(), ui::Icon::Warning);
            requery();
            return;
        }
        // An unapproved document cannot be reversed; the operator is told it can simply be
        // deleted.
        if (!(state->flags & QtskApproved) && !state->checkDate.isValid()) {
            tell(u"该单未审核，可以直接删除!"_s);
            return;
        }
        if (state->flags & QtskReversed) {
            tell(u"该单已经是红冲单据!"_s);
            requery();
            return;
        }
        // The counter-entry follows what the approval booked, whatever the switch says now.
        if (state->flags & QtskBooked) {
            const DocumentUpdate update = [id, operatorId, shown](db::Connection& c, const WrittenReceipt& written) {
                ReverseQtskInside(c, id, operatorId, std::pair{written.syRecnum, written.amount}, shown);
            };
            // The preset is the negated amount: if the approval booked 500.00, the dialog is
            // preset to −500.00. The update hands the new ledger row id and the amount written to
            // ReverseQtskInside.
            if (!bookMoney(info, id, info.summary(true), -state->amount, update))
                return;
        } else {
            // Nothing was booked at approval, so the reversal changes only the document.
            ReverseQtsk(dm.conn(), id, operatorId, shown);
        }
    } catch (const core::Refusal& r) {
        tell(r.text());
        requery();
        return;
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, objectName(), u"TbHongChongClick"_s, currentValue(u"Skcode"_s).toString());
        tell(u"红冲出错！"_s);
        return;
    }
    tell(u"红冲成功!"_s);
    requery();
}

} // namespace finance
