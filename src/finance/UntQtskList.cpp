#include "finance/UntQtskList.h"

#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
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
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace finance {

namespace {

// Switch 30: nobody approves a document whose responsible person he is himself.
constexpr int kSwitchNoOwnApproval = 30;

void tell(const QString& text, ui::Icon icon = ui::Icon::Information) {
    core::ShowBox(u"系统提示"_s, text, icon);
}

// Books the document's money through the kind's dialog with `update` in the same transaction.
bool bookMoney(const QtskKindInfo& info, qint64 id, const QString& summary, const Money& preset,
               const DocumentUpdate& update) {
    Money amount;
    const bool saved = info.isReceipt()
                           ? ShowOntherSyInfoDoc(id, info.ledgerKind, amount, summary, false, preset, update)
                           : ShowFinFkInfoDoc(id, info.ledgerKind, amount, summary, false, preset, update);
    if (!saved)
        tell(info.moneyCancelled(), info.isReceipt() ? ui::Icon::Critical : ui::Icon::Information);
    return saved;
}

} // namespace

TFrmQtskList::TFrmQtskList(int kind, QWidget* parent)
    : core::QueryListForm(QtskListDefinition(kind), parent), kind_(qtskKind(kind).kind) {
    TbAdd = core::NewToolButton(ToolBar1, "TbAdd", u"新增"_s);
    TbEdit = core::NewToolButton(ToolBar1, "TbEdit", u"修改"_s);
    TbDel = core::NewToolButton(ToolBar1, "TbDel", u"删除"_s);
    TbPrint = core::NewToolButton(ToolBar1, "TbPrint", u"打印"_s);
    QList<QToolButton*> buttons{TbAdd, TbEdit, TbDel, TbPrint};
    if (qtskKind(kind_).hasDeduction) {
        TbBatchPrint = core::NewToolButton(ToolBar1, "TbBatchPrint", u"批量打印"_s);
        buttons << TbBatchPrint;
        connect(TbBatchPrint, &QToolButton::clicked, this, &TFrmQtskList::TbBatchPrintClick);
    }
    TbCheck = core::NewToolButton(ToolBar1, "TbCheck", u"审核"_s);
    TbHongChong = core::NewToolButton(ToolBar1, "TbHongChong", u"红冲"_s);
    buttons << TbCheck << TbHongChong;
    QAction* first = ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constFirst();
    for (QToolButton* b : buttons)
        ToolBar1->insertWidget(first, b);
    if (QAction* full = core::ToolBarActionOf(ToolBar1, TbFull))
        full->setVisible(false);
    connect(TbAdd, &QToolButton::clicked, this, &TFrmQtskList::TbAddClick);
    connect(TbEdit, &QToolButton::clicked, this, &TFrmQtskList::TbEditClick);
    connect(TbDel, &QToolButton::clicked, this, &TFrmQtskList::TbDelClick);
    connect(TbPrint, &QToolButton::clicked, this, &TFrmQtskList::TbPrintClick);
    connect(TbCheck, &QToolButton::clicked, this, &TFrmQtskList::TbCheckClick);
    connect(TbHongChong, &QToolButton::clicked, this, &TFrmQtskList::TbHongChongClick);
    for (QToolButton* b : buttons)
        if (b != TbAdd)
            b->setEnabled(false);

    disconnect(BtnQuery, nullptr, this, nullptr);
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmQtskList::BtnQueryClick);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFrmQtskList::UpdateButtons);
    connect(GoodsInfo, &core::ListModel::modelReset, this, &TFrmQtskList::UpdateButtons);
    connect(GoodsInfo, &core::ListModel::totalsReady, this, &TFrmQtskList::showCount);
}

TFrmQtskList::~TFrmQtskList() = default;

void TFrmQtskList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFrmQtskList::FormShow() {
    core::QueryListForm::FormShow();
    if (listShown_)
        return;
    listShown_ = true;
    const QtskKindInfo& info = qtskKind(kind_);
    TbAdd->setEnabled(core::HasRight(info.right(kQtskAdd)));
    mayEdit_ = core::HasRight(info.right(kQtskEdit));
    mayDelete_ = core::HasRight(info.right(kQtskDelete));
    mayPrint_ = core::HasRight(info.right(kQtskPrint));
    mayApprove_ = core::HasRight(info.right(kQtskApprove));
    mayReverse_ = core::HasRight(info.right(kQtskReverse));
    UpdateButtons();
}

void TFrmQtskList::BtnQueryClick() {
    core::QueryListForm::BtnQueryClick();
    showCount();
    UpdateButtons();
}

void TFrmQtskList::showCount() {
    if (!GoodsInfo->isOpen() || GoodsInfo->totalsPending())
        return;
    StatusPaneNum->setText(u"合计："_s + QString::number(GoodsInfo->totalRows()) + u"条"_s);
}

QVariant TFrmQtskList::currentValue(const QString& field) const {
    const int row = currentRow();
    return row >= 0 ? GoodsInfo->value(row, field) : QVariant();
}

void TFrmQtskList::UpdateButtons() {
    const bool rows = GoodsInfo->isOpen() && GoodsInfo->rowCount() > 0 && currentRow() >= 0;
    const bool approved = rows && !currentValue(u"CheckDate"_s).isNull();
    const bool printed = rows && !currentValue(u"PrintDate"_s).isNull();
    const bool reversed = rows && (currentValue(u"InOutFlags"_s).toInt() & QtskReversed) != 0;
    TbEdit->setEnabled(rows && !approved && mayEdit_);
    TbDel->setEnabled(rows && !approved && mayDelete_);
    TbPrint->setEnabled(rows && mayPrint_);
    if (TbBatchPrint)
        TbBatchPrint->setEnabled(rows && mayPrint_);
    TbCheck->setEnabled(rows && !approved && printed && mayApprove_);
    TbHongChong->setEnabled(rows && approved && !reversed && mayReverse_);
}

void TFrmQtskList::requery() {
    if (!GoodsInfo->isOpen())
        return;
    const int row = currentRow();
    try {
        GoodsInfo->requery();
        // Counted at once (no background count): the status panes still show the last totals.
        if (!GoodsInfo->totalsPending())
            emit GoodsInfo->totalsReady();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, objectName(), u"requery"_s, windowTitle());
        UpdateButtons();
        return;
    }
    showCount();
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(std::clamp(row, 0, GoodsInfo->rowCount() - 1), std::max(DBGrid1->currentColumn(), 0));
    UpdateButtons();
}

void TFrmQtskList::TbAddClick() {
    if (!TbAdd->isEnabled())
        return;
    try {
        ShowQtskEdit(kind_, 0);
        requery();
    } catch (const std::exception&) {
        // The dialog has told the operator; the list stays as it is.
    }
}

void TFrmQtskList::TbEditClick() {
    if (!TbEdit->isEnabled() || currentRow() < 0)
        return;
    try {
        ShowQtskEdit(kind_, currentKey().toLongLong());
        requery();
    } catch (const std::exception&) {
    }
}

void TFrmQtskList::TbDelClick() {
    if (!TbDel->isEnabled() || currentRow() < 0)
        return;
    const QtskKindInfo& info = qtskKind(kind_);
    if (!core::MayRun({info.right(kQtskDelete), u"你没有权限删除此单据！"}))
        return;
    const QString number = currentValue(u"Skcode"_s).toString().trimmed();
    if (!core::AskYes(u"确定要删除%1单号：%2 吗？删除后不能恢复！"_s.arg(info.captionText(), number)))
        return;
    try {
        DeleteQtsk(core::DM_data->conn(), currentKey().toLongLong(), core::DM_data->LoginUserID);
        tell(u"删除成功！"_s);
    } catch (const core::Refusal& r) {
        tell(r.text());
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, objectName(), u"TbDelClick"_s, number);
        tell(u"删除出错！"_s);
    }
    requery();
}

void TFrmQtskList::TbPrintClick() {
    if (!TbPrint->isEnabled() || currentRow() < 0)
        return;
    PrintQtskDocument(currentKey().toLongLong());
    requery();
}

void TFrmQtskList::TbBatchPrintClick() {
    if (!TbBatchPrint || !TbBatchPrint->isEnabled())
        return;
    GoodsInfo->waitForTotals();
    std::vector<qint64> ids;
    GoodsInfo->forEachRow([&](const core::RowRecord& r) {
        ids.push_back(r.value(u"SkRecnum"_s).toLongLong());
        return true;
    });
    if (ids.empty() || !core::AskYes(u"确定要打印当前查询结果中的全部 %1 张单据吗？"_s.arg(ids.size())))
        return;
    int failed = 0;
    for (const qint64 id : ids)
        if (!PrintQtskDocument(id))
            ++failed;
    if (failed > 0)
        tell(u"共 %1 张单据，其中 %2 张未能打印！"_s.arg(ids.size()).arg(failed));
    if (GoodsInfo->rowCount() > 0)
        DBGrid1->setCurrentCell(0, std::max(DBGrid1->currentColumn(), 0));
    requery();
}

void TFrmQtskList::TbCheckClick() {
    if (!TbCheck->isEnabled() || currentRow() < 0)
        return;
    const QtskKindInfo& info = qtskKind(kind_);
    const qint64 id = currentKey().toLongLong();
    auto& dm = *core::DM_data;
    const QString operatorId = dm.LoginUserID.trimmed();
    try {
        // The stored state, not the row as last queried: another workstation may have acted.
        const auto state = ReadQtskState(dm.conn(), id);
        if (!state) {
            tell(u"单据不存在，可能已被删除！"_s);
            return;
        }
        if (!(state->flags & QtskPrinted)) {
            tell(u"该单未打印!"_s);
            return;
        }
        if ((state->flags & QtskApproved) || state->checkDate.isValid()) {
            tell(u"该单已审核，不需再审核!"_s);
            requery();
            return;
        }
        const bool refuseOwn = core::GetSysbaseValue(kSwitchNoOwnApproval) == 1;
        if (refuseOwn && !state->sellMan.isEmpty() && state->sellMan == operatorId) {
            tell(QString::fromUtf16(info.selfApproval));
            return;
        }
        // A zero amount books nothing.
        if (core::GetSysbaseValue(info.approvalSwitch) == 1 && !state->amount.isZero()) {
            const DocumentUpdate update = [id, operatorId, refuseOwn](db::Connection& c, const WrittenReceipt& written) {
                ApproveQtskInside(c, id, operatorId, c.serverNow(), refuseOwn, written.amount);
            };
            if (!bookMoney(info, id, info.summary(false), state->amount, update))
                return;
        } else {
            ApproveQtsk(dm.conn(), id, operatorId, core::GetServerDateTime(), refuseOwn);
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
    if (!TbHongChong->isEnabled() || currentRow() < 0)
        return;
    const QtskKindInfo& info = qtskKind(kind_);
    const qint64 id = currentKey().toLongLong();
    auto& dm = *core::DM_data;
    const QString operatorId = dm.LoginUserID.trimmed();
    try {
        const auto state = ReadQtskState(dm.conn(), id);
        if (!state) {
            tell(u"单据不存在，可能已被删除！"_s);
            return;
        }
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
            const DocumentUpdate update = [id, operatorId](db::Connection& c, const WrittenReceipt& written) {
                ReverseQtskInside(c, id, operatorId, std::pair{written.syRecnum, written.amount});
            };
            if (!bookMoney(info, id, info.summary(true), -state->amount, update))
                return;
        } else {
            ReverseQtsk(dm.conn(), id, operatorId);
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
