/*
 * Serves as the base of the work record dialogs. The constructor creates the read-only number
 * field, a subclass builds its grid and hands it to setFields, and FormShow ends in finishShow.
 * loadStored records the row version, and store passes it to SaveWorkRecord together with the
 * right chosen for the step. After a save, recnum_, rowVersion_ and the number field hold the
 * saved record.
 */
#include "organisation/WorkRecordDialog.h"

#include "core/base/ActionRight.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Rights.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/print/PrintBookkeeping.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "db/Error.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace organisation {

WorkRecordDialog::WorkRecordDialog(WorkKind kind, qint64 recnum, const char* objectName, const QString& caption,
                                   QWidget* parent)
    : QDialog(parent), recnum_(recnum), caption_(caption), kind_(kind) {
    const QString name = QString::fromLatin1(objectName);
    setObjectName(name);
    // name.mid(4) drops the four-letter prefix, so "TFrmWorkPanlEdit" gives "UntWorkPanlEdit".
    unit_ = QStringLiteral("Unt") + name.mid(4); // TFrmXxx lives in UntXxx
    setWindowTitle(caption_);
    number_ = core::NewLineEdit(this, workKind(kind).numberColumn);
    number_->setReadOnly(true);
}

// The exit row is written only when finishShow has written the entry row.
WorkRecordDialog::~WorkRecordDialog() {
    if (entryLogged_)
        core::LogFormLeft(caption_);
}

void WorkRecordDialog::setFields(QGridLayout* grid) {
    const core::SavePrintCloseButtons buttons = core::NewSavePrintCloseButtons(this);
    btnSave = buttons.save;
    BtnPrint = buttons.print;
    btnClose = buttons.close;
    core::LayOutFieldsAndButtons(this, grid, {btnSave, BtnPrint, btnClose});
    connect(btnSave, &QPushButton::clicked, this, &WorkRecordDialog::btnSaveClick);
    connect(BtnPrint, &QPushButton::clicked, this, &WorkRecordDialog::BtnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    core::AskBeforeDiscarding(this);
}

void WorkRecordDialog::finishShow() {
    BtnPrint->setEnabled(core::HasRight(workKind(kind_).rights.print));
    // The flag keeps a repeated finishShow from writing a second entry row.
    if (!entryLogged_) {
        entryLogged_ = true;
        core::LogFormEntered(caption_);
    }
    core::MarkInputSaved(this);
}

std::optional<QVariantHash> WorkRecordDialog::loadStored() {
    try {
        auto row = LoadWorkRecord(core::DM_data->conn(), kind_, recnum_);
        if (row)
            rowVersion_ = row->value(QStringLiteral("RowVersion")).toLongLong();
        return row;
    } catch (const db::Error& e) {
        core::WriteErrorLog(e, unit_, QStringLiteral("FormShow"), caption_);
        return std::nullopt;
    }
}

bool WorkRecordDialog::store(const WorkValues& values, WorkSaveStep step, const QString& procedure) {
    const WorkRights& rights = workKind(kind_).rights;
    // Completion needs the finish right, an existing record the edit right, and a new one the add
    // right. Once a save sets recnum_ to the new id, a later save in the same dialog needs the
    // edit right.
    const int right = step == WorkSaveStep::Completion ? rights.finish : recnum_ > 0 ? rights.edit : rights.add;
    if (!core::MayWrite({right, core::kNoActionRight}))
        return false;
    WorkSaveResult saved;
    try {
        saved = SaveWorkRecord(core::DM_data->conn(), kind_, recnum_, rowVersion_, values, step,
                               core::DM_data->LoginUserID);
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, unit_, procedure, caption_);
        core::ShowInfo(QStringLiteral("保存失败,请重新操作!"));
        return false;
    }
    // Only Saved goes on. Every other status shows its message and returns false, leaving the
    // input in place.
    switch (saved.status) {
    case WorkSaveResult::Saved:
        break;
    case WorkSaveResult::Approved:
        core::ShowInfo(QStringLiteral("该单已审核，不能修改！"));
        return false;
    case WorkSaveResult::NotApproved:
        core::ShowInfo(QStringLiteral("该单未审核，不能完成处理！"));
        return false;
    case WorkSaveResult::Completed:
    case WorkSaveResult::ChangedElsewhere:
        core::ShowInfo(core::ChangedElsewhere().text());
        return false;
    case WorkSaveResult::Missing:
        core::ShowInfo(QStringLiteral("单据不存在，可能已被删除！"));
        return false;
    }
    // Keeping the new id and row version makes a further save update this same record at its
    // current version.
    recnum_ = saved.id;
    rowVersion_ = saved.rowVersion;
    number_->setText(saved.number);
    core::write_sys_log(core::DM_data->LoginUserID, caption_,
                        QStringLiteral("保存 ") + QString::fromUtf16(workKind(kind_).numberCaption) + QStringLiteral("：") +
                            saved.number);
    core::ShowInfo(QStringLiteral("保存成功!"));
    core::MarkInputSaved(this);
    return true;
}

// Closes only on a successful save; otherwise the dialog stays open with what was typed.
void WorkRecordDialog::btnSaveClick() {
    if (save())
        accept();
}

// The print right is checked before anything is saved. Printing uses the number shown after the
// save, and the dialog closes only once printing has been started.
void WorkRecordDialog::BtnPrintClick() {
    if (!core::MayRun({workKind(kind_).rights.print, u"没有数据打印权限.."}))
        return;
    if (!save())
        return;
    core::InstallShippedReports();
    core::PrintDanju(number_->text().trimmed(), workKind(kind_).printKind);
    accept();
}

} // namespace organisation
