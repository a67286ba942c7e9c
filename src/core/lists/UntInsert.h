#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace core {

// Checks the text on "确认": true closes the dialog; false (after the check told the operator
// why) keeps it open with the text for correction.
using InsertCheck = std::function<bool(const QString& text)>;

// "信息输入": asks for one line of text.
class TFrmInsert : public QDialog {
    Q_OBJECT
public:
    explicit TFrmInsert(QWidget* parent = nullptr);

    void BtnOkClick();
    InsertCheck check;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnCancel = nullptr;
    QString InsertText;
};

// Shows the input dialog with a title, a prompt and an initial text; `out` is the text as typed
// after "确认" (Enter in the field presses it), empty after "取消" or the close box.
void ShowInsertMsg(const QString& title, const QString& prompt, const QString& initial, QString& out,
                   const InsertCheck& check = {});

} // namespace core
