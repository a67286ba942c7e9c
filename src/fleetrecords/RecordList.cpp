#include "fleetrecords/RecordList.h"

#include "core/admin/UntFixImageInfo.h"
#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/FormControls.h"
#include "db/Error.h"
#include "fleetrecords/CarRecords.h"
#include "fleetrecords/RecordApproval.h"
#include "fleetrecords/RecordConditions.h"

#include <QComboBox>
#include <algorithm>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace fleet {

namespace {

constexpr int kApprovedBit = 2;

void tell(const QString& text, ui::Icon icon = ui::Icon::Information) {
    core::ShowBox(u"系统提示"_s, text, icon);
}

} // namespace

TFrmCarRecordList::TFrmCarRecordList(int kind, QWidget* parent)
    : core::QueryListForm(CarRecordListDefinition(kind), parent), kind_(carRecordKind(kind).kind) {
    // 新增 修改 删除 打印 审核 ahead of the frame's buttons; the accidents' 图片 before 退出.
    TbAdd = core::NewToolButton(ToolBar1, "TbAdd", u"新增"_s);
    TbEdit = core::NewToolButton(ToolBar1, "TbEdit", u"修改"_s);
    TbDel = core::NewToolButton(ToolBar1, "TbDel", u"删除"_s);
    TbPrint = core::NewToolButton(ToolBar1, "TbPrint", u"打印"_s);
    TbCheck = core::NewToolButton(ToolBar1, "TbCheck", u"审核"_s);
    QAction* first = ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constFirst();
    for (QToolButton* b : {TbAdd, TbEdit, TbDel, TbPrint, TbCheck})
        ToolBar1->insertWidget(first, b);
    if (kind_ == CarRecordAccident) {
        TbPicture = core::NewToolButton(ToolBar1, "TbPicture", u"图片"_s);
        ToolBar1->insertWidget(core::ToolBarActionOf(ToolBar1, TbExit), TbPicture);
        connect(TbPicture, &QToolButton::clicked, this, &TFrmCarRecordList::TbPictureClick);
    }
    if (QAction* full = core::ToolBarActionOf(ToolBar1, TbFull))
        full->setVisible(false);
    connect(TbAdd, &QToolButton::clicked, this, &TFrmCarRecordList::TbAddClick);
    connect(TbEdit, &QToolButton::clicked, this, &TFrmCarRecordList::TbEditClick);
    connect(TbDel, &QToolButton::clicked, this, &TFrmCarRecordList::TbDelClick);
    connect(TbPrint, &QToolButton::clicked, this, &TFrmCarRecordList::TbPrintClick);
    connect(TbCheck, &QToolButton::clicked, this, &TFrmCarRecordList::TbCheckClick);
    for (QToolButton* b : {TbEdit, TbDel, TbPrint, TbCheck})
        b->setEnabled(false);

    // 查询 runs this list's query.
    disconnect(BtnQuery, nullptr, this, nullptr);
    connect(BtnQuery, &QPushButton::clicked, this, &TFrmCarRecordList::BtnQueryClick);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFrmCarRecordList::UpdateButtons);
    connect(GoodsInfo, &core::ListModel::modelReset, this, &TFrmCarRecordList::UpdateButtons);
    connect(GoodsInfo, &core::ListModel::totalsReady, this, &TFrmCarRecordList::showCount);
}

TFrmCarRecordList::~TFrmCarRecordList() = default;

void TFrmCarRecordList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TFrmCarRecordList::FormShow() {
    core::QueryListForm::FormShow();
    if (recordListShown_)
        return;
    recordListShown_ = true;
    if (CBDate)
        CBDate->setCurrentIndex(CarRecordFirstDateKind(kind_));
    const CarRecordKindInfo& info = carRecordKind(kind_);
    TbAdd->setEnabled(core::HasRight(info.right(kRecordAdd)));
    mayEdit_ = core::HasRight(info.right(kRecordEdit));
    mayDelete_ = core::HasRight(info.right(kRecordDelete));
    mayPrint_ = core::HasRight(info.right(kRecordPrint));
    mayApprove_ = core::HasRight(info.right(kRecordApprove));
    UpdateButtons();
}

void TFrmCarRecordList::BtnQueryClick() {
    core::QueryListForm::BtnQueryClick();
    showCount();
    UpdateButtons();
}

void TFrmCarRecordList::showCount() {
    if (!GoodsInfo->isOpen() || GoodsInfo->totalsPending())
        return;
    StatusPaneNum->setText(u"合计："_s + QString::number(GoodsInfo->totalRows()) + u"条"_s);
}

QVariant TFrmCarRecordList::currentValue(const QString& field) const {
    const int row = currentRow();
    return row >= 0 ? GoodsInfo->value(row, field) : QVariant();
}

void TFrmCarRecordList::UpdateButtons() {
    const bool rows = GoodsInfo->isOpen() && GoodsInfo->rowCount() > 0;
    const bool approved = rows && !currentValue(u"CheckDate"_s).isNull();
    const bool printed = rows && !currentValue(u"PrintDate"_s).isNull();
    TbPrint->setEnabled(rows && mayPrint_);
    TbEdit->setEnabled(rows && !approved && mayEdit_);
    TbDel->setEnabled(rows && !approved && mayDelete_);
    TbCheck->setEnabled(rows && !approved && printed && mayApprove_);
}

void TFrmCarRecordList::requery() {
    if (!GoodsInfo->isOpen())
        return;
    const int row = currentRow();
    try {
        GoodsInfo->requery();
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

void TFrmCarRecordList::TbAddClick() {
    if (!TbAdd->isEnabled())
        return;
    try {
        ShowCarRecordEdit(kind_, 0, QString());
        requery();
    } catch (const std::exception&) {
        // The editor has told the operator; the list stays as it is.
    }
}

void TFrmCarRecordList::TbEditClick() {
    if (!TbEdit->isEnabled() || currentRow() < 0)
        return;
    try {
        ShowCarRecordEdit(kind_, currentKey().toLongLong(), QString());
        requery();
    } catch (const std::exception&) {
    }
}

void TFrmCarRecordList::TbDelClick() {
    if (currentRow() < 0)
        return;
    const CarRecordKindInfo& info = carRecordKind(kind_);
    const QString caption = QString::fromUtf16(info.caption);
    if (!core::MayRun({info.right(kRecordDelete), u"你没有权限删除此单据！"}))
        return;
    const QString number = currentValue(u"Danhao"_s).toString().trimmed();
    if (!currentValue(u"CheckDate"_s).isNull()) {
        tell(u"该单已审核，不能删除！"_s);
        return;
    }
    if (!core::AskYes(u"确定要删除%1单号：%2 吗？删除后不能恢复！"_s.arg(caption, number)))
        return;
    try {
        switch (DeleteCarRecord(core::DM_data->conn(), currentKey().toLongLong(), core::DM_data->LoginUserID)) {
        case RecordActionResult::Done:
            tell(u"删除成功！"_s);
            break;
        case RecordActionResult::AlreadyApproved:
            tell(u"该单已审核，不能删除！"_s);
            break;
        case RecordActionResult::Missing:
            tell(u"单据不存在，可能已被删除！"_s);
            break;
        }
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, objectName(), u"TbDelClick"_s, caption);
        core::ShowBox(u"系统提示"_s, u"删除出错！"_s, ui::Icon::Warning);
    }
    requery();
}

void TFrmCarRecordList::TbPrintClick() {
    if (!TbPrint->isEnabled() || currentRow() < 0)
        return;
    core::PrintDanju(currentValue(u"Danhao"_s).toString(), carRecordKind(kind_).printKind());
    requery();
}

void TFrmCarRecordList::TbCheckClick() {
    if (!TbCheck->isEnabled() || currentRow() < 0)
        return;
    const qint64 id = currentKey().toLongLong();
    try {
        const RecordActionResult r = ApproveCarRecord(core::DM_data->conn(), id, core::DM_data->LoginUserID, core::GetServerDateTime());
        if (r == RecordActionResult::Done) {
            tell(u"审核成功!"_s);
            requery();
            return;
        }
        tell(r == RecordActionResult::AlreadyApproved ? u"该单已审核，不需再审核!"_s : u"单据不存在，可能已被删除！"_s);
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, objectName(), u"TbCheckClick"_s, windowTitle());
        tell(u"审核出错！"_s);
    }
    requery();
}

void TFrmCarRecordList::TbPictureClick() {
    if (currentRow() < 0)
        return;
    if (!core::HasRight(carRecordKind(kind_).right(kRecordEdit))) {
        tell(u"没有数据修改权限不能查看图片.."_s);
        return;
    }
    const qint64 id = currentKey().toLongLong();
    int flags = 0;
    try {
        flags = core::DM_data->conn()
                    .scalar(u"SELECT DanjuFlag FROM CarFuzhuInfo WHERE Recnum = ?"_s, {id})
                    .toInt();
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, objectName(), u"TbPictureClick"_s, windowTitle());
        return;
    }
    core::ShowFixImageInfo(int(id), currentValue(u"Danhao"_s).toString().trimmed(), core::ImgOwnerAccident,
                           (flags & kApprovedBit) ? 1 : 0);
}

} // namespace fleet
