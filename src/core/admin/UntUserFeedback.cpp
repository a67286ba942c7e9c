/*
 * Collects a feedback entry and appends it as one UserFeedback row. The OK handler checks the two
 * required fields, then inserts. Only after a successful insert does it mark the workstation in
 * the ini file (Self_Set/FeedbackFlag) and in DM_data->FeedbackFlag, thank the user and close.
 * sent_ keeps a second click from inserting again.
 */
#include "core/admin/UntUserFeedback.h"

#include "core/widgets/EnterNavigation.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "core/base/OperationLog.h"
#include "core/base/SysIni.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

// Each call inserts a new row; there is no duplicate check. Every value is trimmed.
void SaveFeedback(db::Connection& conn, const FeedbackValues& v) {
    conn.exec(QStringLiteral("INSERT INTO UserFeedback (ClientName, Lianxiren, TelePhone, QQ, Notes) VALUES (?, ?, ?, ?, ?)"),
              {v.clientName.trimmed(), v.lianxiren.trimmed(), v.telePhone.trimmed(), v.qq.trimmed(), v.notes.trimmed()});
}

TFrmUserFeedback::TFrmUserFeedback(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmUserFeedback"));
    setWindowTitle(QStringLiteral("意见反馈"));
    resize(460, 380);
    edtClientName = NewLineEdit(this, "edtClientName");
    edtLianxiren = NewLineEdit(this, "edtLianxiren");
    edtTelePhone = NewLineEdit(this, "edtTelePhone");
    edtQQ = NewLineEdit(this, "edtQQ");
    memNotes = new QPlainTextEdit(this);
    memNotes->setObjectName(QStringLiteral("memNotes"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("公司名称"), edtClientName);
    form->addRow(QStringLiteral("联 系 人"), edtLianxiren);
    form->addRow(QStringLiteral("联系电话"), edtTelePhone);
    form->addRow(QStringLiteral("QQ或微信"), edtQQ);
    form->addRow(QStringLiteral("意见内容"), memNotes);

    btnOK = NewPushButton(this, "btnOK", QStringLiteral("确定"));
    btnClose = NewPushButton(this, "btnClose", QStringLiteral("关闭"));
    QHBoxLayout* buttons = RightButtonRow({btnOK, btnClose});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form, 1);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TFrmUserFeedback::btnOKClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    SetFormStyle(this);
    InstallEnterNavigation(this);
    // Caps on what can be typed per field; the notes box has no limit.
    edtClientName->setMaxLength(80);
    edtLianxiren->setMaxLength(50);
    edtTelePhone->setMaxLength(50);
    edtQQ->setMaxLength(20);
}

void TFrmUserFeedback::btnOKClick() {
    if (sent_)
        return; // stored already: a second 确定 stores nothing more
    // Whitespace-only input counts as empty because the text is trimmed first.
    if (edtClientName->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("公司名称不能为空"));
        edtClientName->setFocus();
        return;
    }
    if (edtTelePhone->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("联系电话不能为空"));
        edtTelePhone->setFocus();
        return;
    }
    // A database error is written to the error log, not shown in a box, and the handler returns
    // before any flag is set.
    try {
        SaveFeedback(DM_data->conn(), {edtClientName->text(), edtLianxiren->text(), edtTelePhone->text(), edtQQ->text(),
                                       memNotes->toPlainText()});
    } catch (const db::Error& e) {
        // The form stays open with what was typed; the failure is not passed off as sent.
        WriteErrorLog(e, QStringLiteral("UntUserFeedback"), QStringLiteral("btnOKClick"), QStringLiteral("保存意见反馈"));
        return;
    }
    // Stored: the form is done with before the thanks are shown.
    sent_ = true;
    btnOK->setEnabled(false);
    // The flag goes both to the ini file, for later starts, and to the in-memory copy, for the
    // running session.
    SysIni().setValue(QStringLiteral("Self_Set"), QStringLiteral("FeedbackFlag"), QStringLiteral("1"));
    DM_data->FeedbackFlag = QStringLiteral("1");
    ShowInfo(QStringLiteral("非常感谢您的意见，我们将尽快联系您.."));
    accept();
}

void ShowUserFeedback() {
    TFrmUserFeedback dialog;
    ui::execDialog(dialog);
}

} // namespace core
