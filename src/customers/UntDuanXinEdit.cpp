/*
 * Edits one manual message row of table dx in a modal dialog. The constructor reduces the mode to
 * "M" or "N". FormShow must run before the dialog is executed: it locks the fields, then either
 * loads the row and enters modify mode, or clears the form for a new message. It also logs the
 * entry once, and the destructor logs leaving only after that entry. Saving checks the phone, the
 * text and the write right, then writes through AddManualSms or UpdateManualSms using the
 * RowVersion that loadRow read, and reloads the row. The save button accepts the dialog only when
 * btnSaveClick returns true.
 */
#include "customers/UntDuanXinEdit.h"

#include "core/base/OperationLog.h"
#include "core/base/UiHooks.h"
#include "core/base/Ucommon.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/FieldCaption.h"
#include "core/widgets/FormControls.h"
#include "core/widgets/FormStyle.h"
#include "customers/SmsQueue.h"
#include "customers/SmsRights.h"
#include "db/Error.h"
#include "db/Query.h"

#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace customers {

namespace {

const QString kDuanXinEditUnit = QStringLiteral("UntDuanXinEdit");
const QString kInfoTitle = QStringLiteral("提示信息");
const QString kReadOnlyStyle = QStringLiteral("background-color: rgb(216, 216, 216);");

} // namespace

TDuanXinEdit::TDuanXinEdit(const QString& mode, qint64 recnum, QWidget* parent)
    : QDialog(parent), mode_(mode == QStringLiteral("M") ? mode : QStringLiteral("N")), recnum_(recnum) {
    setObjectName(QStringLiteral("TDuanXinEdit"));
    setWindowTitle(QStringLiteral("短信--编辑"));
    edtBh = core::NewLineEdit(this, "edtBh");
    edtBh->setReadOnly(true);
    edtBh->setStyleSheet(kReadOnlyStyle);
    edtHaoma = core::NewLineEdit(this, "edtHaoma");
    memNr = new QPlainTextEdit(this);
    memNr->setObjectName(QStringLiteral("memNr"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("编号"), edtBh);
    form->addRow(QStringLiteral("手机号码"), edtHaoma);
    form->addRow(QStringLiteral("短信内容"), memNr);
    btnAdd = core::NewPushButton(this, "btnAdd", QStringLiteral("新增"));
    btnEdit = core::NewPushButton(this, "btnEdit", QStringLiteral("修改"));
    btnCancel = core::NewPushButton(this, "btnCancel", QStringLiteral("取消"));
    btnSave = core::NewPushButton(this, "btnSave", QStringLiteral("保存"));
    btnClose = core::NewPushButton(this, "btnClose", QStringLiteral("关闭"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(core::RightButtonRow({btnAdd, btnEdit, btnCancel, btnSave, btnClose}));
    connect(btnAdd, &QPushButton::clicked, this, &TDuanXinEdit::btnAddClick);
    connect(btnEdit, &QPushButton::clicked, this, &TDuanXinEdit::btnEditClick);
    connect(btnCancel, &QPushButton::clicked, this, &TDuanXinEdit::btnCancelClick);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        if (btnSaveClick())
            accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the phone field moves to the text.
    connect(edtHaoma, &QLineEdit::returnPressed, memNr, [this] { memNr->setFocus(); });
    core::SetFormStyle(this);
}

TDuanXinEdit::~TDuanXinEdit() {
    if (entryLogged_)
        core::LogFormLeft(windowTitle());
}

// Only the phone and the text are toggled; the number field stays read-only and grey at all times.
// Save and cancel are usable only while the fields are editable.
void TDuanXinEdit::setEditable(bool editable) {
    for (QWidget* w : std::initializer_list<QWidget*>{edtHaoma, memNr}) {
        w->setStyleSheet(editable ? QString() : kReadOnlyStyle);
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->setReadOnly(!editable);
        else
            static_cast<QPlainTextEdit*>(w)->setReadOnly(!editable);
    }
    btnSave->setEnabled(editable);
    btnCancel->setEnabled(editable);
}

// Every field and the RowVersion are cleared first. A key of 0, a missing row or a database error
// therefore leaves an empty form with RowVersion 0.
void TDuanXinEdit::loadRow() {
    edtBh->clear();
    edtHaoma->clear();
    memNr->clear();
    rowVersion_ = 0;
    if (recnum_ == 0)
        return;
    try {
        db::Query q(core::DM_data->conn(), QStringLiteral("SELECT bh, haoma, nr, RowVersion FROM dx WHERE Recnum = ?"));
        q.bind(recnum_).exec();
        if (!q.next())
            return;
        // A null bh shows as an empty number rather than 0.
        edtBh->setText(q.value(0).isNull() ? QString() : QString::number(q.integer(0)));
        edtHaoma->setText(q.text(1));
        memNr->setPlainText(q.text(2));
        // Kept for UpdateManualSms, which receives the version as it was loaded.
        rowVersion_ = q.integer(3);
    } catch (const db::Error& e) {
        // The error is only logged with no box, and the fields stay cleared.
        core::WriteErrorLog(e, kDuanXinEditUnit, QStringLiteral("loadRow"), windowTitle());
    }
}

void TDuanXinEdit::FormShow() {
    // Locking first matters: in "M" mode with key 0, btnEditClick returns early, so the form stays
    // read-only and empty.
    setEditable(false);
    if (mode_ == QStringLiteral("M")) {
        loadRow();
        btnEditClick();
    } else {
        btnAddClick();
    }
    // The guard keeps a second FormShow from logging a second entry.
    if (!entryLogged_) {
        entryLogged_ = true;
        core::LogFormEntered(windowTitle());
    }
}

void TDuanXinEdit::btnAddClick() {
    mode_ = QStringLiteral("N");
    // The key is reset so loadRow only clears the fields; the number is issued when the message is
    // saved.
    recnum_ = 0;
    loadRow();
    setWindowTitle(QStringLiteral("短信--新增"));
    setEditable(true);
    edtHaoma->setFocus();
}

void TDuanXinEdit::btnEditClick() {
    // With no loaded key there is nothing to modify, so the click does nothing.
    if (recnum_ == 0)
        return;
    mode_ = QStringLiteral("M");
    setWindowTitle(QStringLiteral("短信--修改"));
    setEditable(true);
}

void TDuanXinEdit::btnCancelClick() {
    setEditable(false);
    // Reloading the stored row discards typed input. In new mode the key is 0, so this just
    // empties the form.
    loadRow();
}

bool TDuanXinEdit::btnSaveClick() {
    // The phone is saved trimmed. The text is saved as typed, but it must contain at least one
    // non-blank character.
    const QString phone = edtHaoma->text().trimmed();
    const QString text = memNr->toPlainText();
    if (phone.isEmpty()) {
        core::ShowBox(kInfoTitle, QStringLiteral("手机号码不能为空！"), ui::Icon::Information);
        edtHaoma->setFocus();
        return false;
    }
    if (text.trimmed().isEmpty()) {
        core::ShowBox(kInfoTitle, QStringLiteral("发送内容不能为空！"), ui::Icon::Information);
        memNr->setFocus();
        return false;
    }
    // The right checked depends on the mode: kSmsAdd for a new message, kSmsEdit for a change.
    if (!core::MayWrite(mode_ == QStringLiteral("N") ? kSmsAdd : kSmsEdit))
        return false;
    db::Connection& conn = core::DM_data->conn();
    try {
        if (mode_ == QStringLiteral("N")) {
            // The returned key makes the next 修改 act on the row just saved, and lets loadRow show
            // the issued number.
            recnum_ = AddManualSms(conn, phone, text, core::DM_data->LoginUserID);
        } else {
            UpdateManualSms(conn, recnum_, rowVersion_, phone, text);
        }
    } catch (const db::Refused& refused) {
        // Sent, changed or deleted meanwhile: nothing saved, the input stays.
        core::ShowBox(QStringLiteral("系统提示"), core::RefusalText(this, refused), ui::Icon::Information);
        return false;
    } catch (const db::Error& e) {
        core::WriteErrorFile(e, kDuanXinEditUnit, QStringLiteral("btnSaveClick"), windowTitle());
        core::ShowBox(kInfoTitle, QStringLiteral("保存失败,请重新操作!"), ui::Icon::Warning);
        return false;
    }
    // The reload refreshes edtBh and rowVersion_ before any further edit. If the number loads as
    // 15 in new mode, the log text reads "短信--新增ID:15".
    loadRow();
    core::write_sys_log(core::DM_data->LoginUserID, windowTitle(), windowTitle() + QStringLiteral("ID:") + edtBh->text());
    setEditable(false);
    core::ShowBox(kInfoTitle, QStringLiteral("保存成功!"), ui::Icon::Information);
    return true;
}

// The editor lives on the stack. FormShow fills it before it is executed, and its destructor
// writes the leave log when the call returns.
void ShowDuanXinEdit(const QString& mode, qint64 recnum) {
    TDuanXinEdit editor(mode, recnum);
    editor.FormShow();
    ui::execDialog(editor);
}

} // namespace customers
