#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

class QDialog;
class QWidget;

// Every message box and every modal dialog of the program goes through these two routines,
// so tests can script what the operator sees and answers.
namespace ui {

enum class Icon { None, Information, Question, Warning, Critical };

struct MessageRequest {
    Icon icon = Icon::None;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

using MessageHook = std::function<QMessageBox::StandardButton(const MessageRequest&)>;
using DialogHook = std::function<int(QDialog&)>;
// Told of every box and dialog before it is shown, hooked or not, with its title.
using ShowObserver = std::function<void(const QString& what)>;

// Shows a modal box owned by the active window; returns the button pressed.
QMessageBox::StandardButton message(const MessageRequest& request);
// The box `message` shows: a dialog with a title and a close button only (no minimise or
// maximise), wide enough for its title on the window manager's title bar as well as its text.
std::unique_ptr<QMessageBox> newMessageBox(const MessageRequest& request, QWidget* parent = nullptr);
QMessageBox::StandardButton message(Icon icon, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok);
// Runs a dialog modally; returns its result code (QDialog::Accepted / Rejected / custom). A dialog
// without a caption takes the caption of the window it was opened from, else "系统提示".
int execDialog(QDialog& dialog);

// Replaces the routines (tests); an empty hook restores the real boxes and dialogs.
void setMessageHook(MessageHook hook);
void setDialogHook(DialogHook hook);
// Tests: checks that hold for every box and dialog (none waits inside a transaction).
void setShowObserver(ShowObserver observer);

} // namespace ui
