/*
 * TFrmCarRecordList is one kind's docked list, built on core::ApprovalListForm. Its definition
 * comes from CarRecordListDefinition and its button rights from the kind's rightBase. Each toolbar
 * click works on the current row: add and edit open the modal editor and then requery, while
 * delete and approve run the RecordApproval functions with the program's connection and the
 * logged-in user. Accident lists also get a 图片 button for the record's pictures.
 */
#include "fleetrecords/RecordList.h"

#include "core/admin/UntFixImageInfo.h"
#include "core/base/OperationLog.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/lists/ListModel.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/FormControls.h"
#include "db/Error.h"
#include "fleetrecords/CarRecords.h"
#include "fleetrecords/RecordApproval.h"
#include "fleetrecords/RecordConditions.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace fleet {

namespace {

// The rights are rightBase + 1 to 5, in the order add, edit, delete, print, approve. For example,
// rightBase 100 gives 101 to 105.
core::RowButtonRights rowRights(const CarRecordKindInfo& info) {
    return {info.right(kRecordAdd), info.right(kRecordEdit), info.right(kRecordDelete), info.right(kRecordPrint),
            info.right(kRecordApprove)};
}

} // namespace

// kind_ takes the kind from the kind table row, not from the raw argument.
TFrmCarRecordList::TFrmCarRecordList(int kind, QWidget* parent)
    : core::ApprovalListForm(CarRecordListDefinition(kind), rowRights(carRecordKind(kind)), parent),
      kind_(carRecordKind(kind).kind) {
    // The accidents' 图片 before 退出.
    if (kind_ == CarRecordAccident) {
        TbPicture = core::NewToolButton(ToolBar1, "TbPicture", u"图片"_s);
        // Inserting before 退出's action puts 图片 just to its left.
        ToolBar1->insertWidget(core::ToolBarActionOf(ToolBar1, TbExit), TbPicture);
        connect(TbPicture, &QToolButton::clicked, this, &TFrmCarRecordList::TbPictureClick);
    }
    // The TbFull action is hidden on these lists.
    if (QAction* full = core::ToolBarActionOf(ToolBar1, TbFull))
        full->setVisible(false);
}

TFrmCarRecordList::~TFrmCarRecordList() = default;

// CBDate is checked first because it can be null when the list has no date selector.
void TFrmCarRecordList::firstShown() {
    if (CBDate)
        CBDate->setCurrentIndex(CarRecordFirstDateKind(kind_));
}

void TFrmCarRecordList::TbAddClick() {
    if (!TbAdd->isEnabled())
        return;
    try {
        ShowCarRecordEdit(kind_, 0, QString());
        // The list is requeried after the modal editor returns so that a saved record shows up.
        requery();
    } catch (const std::exception& e) {
        // The editor could not be set up: the operator is told and the error file keeps it.
        core::ReportException(e, objectName(), u"TbAddClick"_s);
    }
}

void TFrmCarRecordList::TbEditClick() {
    // The highlighted record by its key; the editor reads it as it is and guards its own save.
    const auto row = core::CurrentListRow(*GoodsInfo, currentRow());
    if (!row || !TbEdit->isEnabled())
        return;
    try {
        ShowCarRecordEdit(kind_, row->key.toLongLong(), QString());
        requery();
    } catch (const std::exception& e) {
        core::ReportException(e, objectName(), u"TbEditClick"_s);
    }
}

void TFrmCarRecordList::TbDelClick() {
    const CarRecordKindInfo& info = carRecordKind(kind_);
    // deleteCurrentRecord uses the delete right, the caption and the Danhao field. The lambda runs
    // DeleteCarRecord on the chosen id.
    deleteCurrentRecord(info.right(kRecordDelete), QString::fromUtf16(info.caption), u"Danhao"_s, [](qint64 id) {
        return DeleteCarRecord(core::DM_data->conn(), id, core::DM_data->LoginUserID);
    });
}

void TFrmCarRecordList::TbPrintClick() {
    const auto row = CurrentRowAsShown();
    if (!row || !TbPrint->isEnabled() || !mayPrintNow())
        return;
    // Prints by record number with the kind's print kind (kind + 3), then requeries so the new
    // print count and date show.
    core::PrintDanju(row->code, carRecordKind(kind_).printKind());
    requery();
}

void TFrmCarRecordList::TbCheckClick() {
    approveCurrentRecord([](qint64 id) {
        // The approval time comes from the server clock, not the client clock.
        return ApproveCarRecord(core::DM_data->conn(), id, core::DM_data->LoginUserID, core::GetServerDateTime());
    });
}

void TFrmCarRecordList::TbPictureClick() {
    if (currentRow() < 0)
        return;
    // Viewing pictures requires the edit right.
    if (!core::HasRight(carRecordKind(kind_).right(kRecordEdit))) {
        tell(u"没有数据修改权限不能查看图片.."_s);
        return;
    }
    const qint64 id = currentKey().toLongLong();
    int flags = 0;
    try {
        // DanjuFlag is read fresh from the table, so an approval made since the last requery
        // counts. An approved record passes 1 to the picture window.
        flags = core::DM_data->conn()
                    .scalar(u"SELECT DanjuFlag FROM CarFuzhuInfo WHERE Recnum = ?"_s, {id})
                    .toInt();
    } catch (const db::Error& e) {
        // A database error is logged and the picture window is not opened.
        core::WriteErrorLog(e, objectName(), u"TbPictureClick"_s, windowTitle());
        return;
    }
    core::ShowFixImageInfo(int(id), currentValue(u"Danhao"_s).toString().trimmed(), core::ImgOwnerAccident,
                           (flags & core::kApprovedBit) ? 1 : 0);
}

} // namespace fleet
