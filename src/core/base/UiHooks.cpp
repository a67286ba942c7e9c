#include "core/base/UiHooks.h"

#include <QApplication>
#include <QDialog>

namespace ui {

namespace {
MessageHook g_messageHook;
DialogHook g_dialogHook;

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

QMessageBox::StandardButton message(const MessageRequest& request) {
    if (g_messageHook)
        return g_messageHook(request);
    QMessageBox box(qtIcon(request.icon), request.title, request.text, request.buttons, QApplication::activeWindow());
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton message(Icon icon, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons) {
    return message(MessageRequest{icon, title, text, buttons, QMessageBox::NoButton});
}

int execDialog(QDialog& dialog) {
    if (g_dialogHook)
        return g_dialogHook(dialog);
    return dialog.exec();
}

void setMessageHook(MessageHook hook) {
    g_messageHook = std::move(hook);
}

void setDialogHook(DialogHook hook) {
    g_dialogHook = std::move(hook);
}

} // namespace ui
