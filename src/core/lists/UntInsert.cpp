/*
 * Implements the one-line input dialog and its helper. BtnOkClick refuses text that is blank after
 * trimming, then runs the optional check, then keeps the text as typed in InsertText and accepts.
 * ShowInsertMsg builds the dialog on the stack and puts the title in both the window title and
 * Label1. It fills the prompt and the initial text, runs the dialog through ui::execDialog and
 * copies the result into out.
 */
#include "core/lists/UntInsert.h"

#include "core/widgets/FormStyle.h"
#include "core/base/Ucommon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace core {

TFrmInsert::TFrmInsert(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFrmInsert"));
    setWindowTitle(QStringLiteral("信息输入"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(280);
    BtnOk = new QPushButton(QStringLiteral("确认"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    BtnOk->setDefault(true); // Enter in the one field confirms
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addWidget(Label2);
    layout->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &TFrmInsert::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    SetFormStyle(this);
}

void TFrmInsert::BtnOkClick() {
    // Only whitespace is refused. For example, "  " is refused, while " a " passes and is stored
    // with its spaces.
    if (Edit1->text().trimmed().isEmpty()) {
        ShowBox(QStringLiteral("系统提示"), QStringLiteral("请输入内容后保存！"), ui::Icon::Information);
        return;
    }
    // An empty std::function skips the check. A false result keeps the dialog open with the text
    // in place.
    if (check && !check(Edit1->text())) {
        Edit1->setFocus();
        return;
    }
    // The text is stored untrimmed, exactly as it was checked.
    InsertText = Edit1->text();
    accept();
}

void ShowInsertMsg(const QString& title, const QString& prompt, const QString& initial, QString& out,
                   const InsertCheck& check) {
    TFrmInsert dialog;
    dialog.check = check;
    dialog.setWindowTitle(title);
    dialog.Label1->setText(title);
    dialog.Label2->setText(prompt);
    dialog.Edit1->setText(initial);
    dialog.Edit1->setFocus();
    // Because blank text is never accepted, an empty out means the dialog was cancelled or closed.
    out = ui::execDialog(dialog) == QDialog::Accepted ? dialog.InsertText : QString();
}

} // namespace core
