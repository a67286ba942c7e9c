/*
 * A dialog that edits the code and name of one region. In mode 0 it inserts a new region under id_
 * through addRegion. In mode 1, FormShow loads region id_ into loaded_, and the save writes back
 * through updateRegion, which checks the RowVersion held in loaded_. That load happens only when
 * FormShow runs before the dialog is executed, which ShowDiquSX does. Enter moves between the
 * fields, and unsaved input is confirmed before the dialog is discarded.
 */
#include "core/admin/UntDiquSX.h"

#include "core/base/ActionRight.h"
#include "core/widgets/DiscardGuard.h"
#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FieldCaption.h"
#include "core/widgets/FormStyle.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/admin/UntDiqu.h"
#include "db/Error.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

TFrmDiquSX::TFrmDiquSX(int mode, int id, QWidget* parent) : QDialog(parent), mode_(mode), id_(id) {
    setObjectName(QStringLiteral("TFrmDiquSX"));
    setWindowTitle(QStringLiteral("地址信息"));
    edtAddCode = new QLineEdit(this);
    edtAddCode->setObjectName(QStringLiteral("edtAddCode"));
    edtAddName = new QLineEdit(this);
    edtAddName->setObjectName(QStringLiteral("edtAddName"));
    btnOK = new QPushButton(QStringLiteral("确认"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("区域编码: "), edtAddCode);
    form->addRow(QStringLiteral("区域名称: "), edtAddName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TFrmDiquSX::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetFormStyle(this);
    InstallEnterNavigation(this);
    AskBeforeDiscarding(this);
}

// Mode 0 loads nothing. When no region has the id, the fields stay empty.
void TFrmDiquSX::FormShow() {
    if (mode_ != 1)
        return;
    try {
        if (const auto region = diqu::findRegion(DM_data->conn(), id_)) {
            loaded_ = *region;
            edtAddCode->setText(region->code);
            edtAddName->setText(region->name);
        }
    } catch (const db::Error& e) {
        ShowBox(QStringLiteral("错误"), e.message(), ui::Icon::Critical);
    }
}

// Both fields are trimmed and must not be empty; the first empty field gets the focus. The write
// right is checked only when editing. A refusal or a database error keeps the dialog and its
// input. Only a successful save accepts the dialog, which is what makes ShowDiquSX return true.
void TFrmDiquSX::btnOKClick() {
    const QString code = edtAddCode->text().trimmed();
    const QString name = edtAddName->text().trimmed();
    if (code.isEmpty()) {
        ShowInfo(QStringLiteral("区域编码不能为空"));
        edtAddCode->setFocus();
        return;
    }
    if (name.isEmpty()) {
        ShowInfo(QStringLiteral("区域名称不能为空"));
        edtAddName->setFocus();
        return;
    }
    if (mode_ != 0 && !MayWrite(kEditBaseData))
        return;
    try {
        if (mode_ == 0)
            diqu::addRegion(DM_data->conn(), id_, code, name);
        else
            diqu::updateRegion(DM_data->conn(), loaded_, code, name);
    } catch (const db::Refused& refused) {
        // Changed or deleted elsewhere: nothing saved, the input stays.
        ShowInfo(RefusalText(this, refused));
        return;
    } catch (const db::Error&) {
        ShowInfo(QStringLiteral("数据保存失败!"));
        return;
    }
    ShowInfo(QStringLiteral("数据保存成功!"));
    accept();
}

// Returns true only when the dialog was accepted, which btnOKClick does after a successful save.
bool ShowDiquSX(int mode, int id) {
    TFrmDiquSX dlg(mode, id);
    dlg.FormShow();
    return ui::execDialog(dlg) == QDialog::Accepted;
}

} // namespace core
