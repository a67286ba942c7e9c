/*
 * Shows or edits the properties of one department in a modal dialog whose behaviour depends on the
 * mode given to the constructor. FormShow fills the 部门属性 list and then does one of two things. For
 * a new department (mode 0) it clears the fields. Otherwise it loads the stored department and
 * enables the controls only in mode 1. BtnOKClick validates the input, builds a DepartmentRecord
 * and either inserts it under departId_ or updates it with the RowVersion that was loaded.
 * ShowDepartmentSX runs FormShow before exec and reports whether the dialog was accepted.
 */
#include "organisation/UntDepartmentSX.h"

#include "core/base/ActionRight.h"
#include "core/base/DepartmentData.h"
#include "core/base/OperationLog.h"
#include "core/base/Refusal.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FieldCaption.h"
#include "core/widgets/FormStyle.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace organisation {

namespace {
QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
} // namespace

TFrmDepartmentSX::TFrmDepartmentSX(int mode, int departId, QWidget* parent)
    : QDialog(parent), mode_(mode), departId_(departId) {
    setObjectName(QStringLiteral("TFrmDepartmentSX"));
    setWindowTitle(QStringLiteral("部门信息"));

    EdtCode = lineEdit(this, "EdtCode");
    EdtName = lineEdit(this, "EdtName");
    EdtFzr = lineEdit(this, "EdtFzr");
    EdtTel = lineEdit(this, "EdtTel");
    CBDepartFlag = new QComboBox(this);
    CBDepartFlag->setObjectName(QStringLiteral("CBDepartFlag"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("部门编码"), EdtCode);
    form->addRow(QStringLiteral("部门名称"), EdtName);
    form->addRow(QStringLiteral("负 责 人"), EdtFzr);
    form->addRow(QStringLiteral("联系方式"), EdtTel);
    form->addRow(QStringLiteral("部门属性"), CBDepartFlag);

    BtnOK = new QPushButton(QStringLiteral("确认"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAutoDefault(false);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(BtnOK, &QPushButton::clicked, this, &TFrmDepartmentSX::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    core::SetFormStyle(this);
    core::InstallEnterNavigation(this);
    core::AskBeforeDiscarding(this);
}

void TFrmDepartmentSX::FormShow() {
    // Filled before any record is loaded, so SelectStoredID below can find the stored 部门属性; a new
    // department starts on the first entry.
    core::FillSBCombo(CBDepartFlag, 0);
    if (CBDepartFlag->count() > 0)
        CBDepartFlag->setCurrentIndex(0);
    if (mode_ == 0) {
        for (QLineEdit* e : {EdtCode, EdtName, EdtFzr, EdtTel})
            e->clear();
        // Mode 0 returns here, leaving every control enabled.
        return;
    }
    try {
        // A missing department or a read error leaves the fields empty and rowVersion_ at 0, and
        // mode 1 still enables the controls.
        if (const auto r = DepartmentData::load(core::DM_data->conn(), departId_)) {
            rowVersion_ = r->RowVersion;
            EdtCode->setText(r->DepartCode);
            EdtName->setText(r->DepartName);
            EdtFzr->setText(r->PersonFZR);
            EdtTel->setText(r->Telephone);
            core::SelectStoredID(CBDepartFlag, r->DepartFlag);
        }
    } catch (const db::Error&) {
        // The dialog then shows empty fields.
    }
    const bool editable = mode_ == 1;
    for (QLineEdit* e : {EdtCode, EdtName, EdtFzr, EdtTel})
        e->setEnabled(editable);
    CBDepartFlag->setEnabled(editable);
    BtnOK->setEnabled(editable);
}

void TFrmDepartmentSX::BtnOKClick() {
    // 确认 is disabled in mode 2; this guard also stops a direct call.
    if (mode_ == 2)
        return;
    if (EdtCode->text().trimmed().isEmpty()) {
        core::ShowInfo(QStringLiteral("部门编码不能为空"));
        return;
    }
    if (EdtName->text().trimmed().isEmpty()) {
        core::ShowInfo(QStringLiteral("部门名称不能为空"));
        return;
    }
    // Both an empty caption and an id below zero count as no choice.
    if (CBDepartFlag->currentText().isEmpty() || core::GetComboID(CBDepartFlag) < 0) {
        core::ShowInfo(QStringLiteral("请选择部门属性"));
        return;
    }
    DepartmentRecord r;
    // In mode 0, departId_ is the parent, not the new department's id; insert receives it
    // separately as the parent, -1 making a root.
    r.DepartID = departId_;
    r.DepartCode = EdtCode->text().trimmed();
    r.DepartName = EdtName->text().trimmed();
    r.PersonFZR = EdtFzr->text().trimmed();
    r.Telephone = EdtTel->text().trimmed();
    r.DepartFlag = core::GetComboID(CBDepartFlag);
    r.RowVersion = rowVersion_;
    // Only changes to an existing department re-check the edit right here; adding is not checked
    // again.
    if (mode_ != 0 && !core::MayWrite(core::kEditBaseData))
        return;
    try {
        if (mode_ == 0)
            DepartmentData::insert(core::DM_data->conn(), r, departId_);
        else
            DepartmentData::update(core::DM_data->conn(), r);
    } catch (const core::Refusal& refusal) {
        // A core::Refusal carries its own text, and the cursor goes back to the code.
        core::ShowInfo(refusal.text());
        EdtCode->setFocus();
        return;
    } catch (const db::Refused& refused) {
        // Deleted or changed elsewhere: nothing saved, the input stays.
        core::ShowInfo(core::RefusalText(this, refused));
        return;
    } catch (const db::Error& e) {
        core::AppendErrorBlock(e.text(), core::ErrorKind(e), QStringLiteral("UntDepartmentSX"),
                               QStringLiteral("BtnOKClick"), QStringLiteral("保存部门信息"));
        core::ShowInfo(QStringLiteral("数据保存失败!"));
        return;
    }
    core::ShowInfo(QStringLiteral("数据保存成功!"));
    // Accepting makes ShowDepartmentSX return true, which is what reloads the department tree.
    accept();
}

bool ShowDepartmentSX(int mode, int departId) {
    TFrmDepartmentSX dlg(mode, departId);
    dlg.FormShow();
    return ui::execDialog(dlg) == QDialog::Accepted;
}

} // namespace organisation
