#include "core/base/UiHooks.h"

#include "core/base/ScreenFit.h"
#include "db/Error.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>

namespace ui {

namespace {
MessageHook g_messageHook;
DialogHook g_dialogHook;
ShowObserver g_showObserver;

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

std::unique_ptr<QMessageBox> newMessageBox(const MessageRequest& request, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(qtIcon(request.icon), request.title, request.text, request.buttons, parent);
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    // The title bar also holds the window's icon and close button; title bars often use a bold
    // font. An empty row under the buttons keeps the box that wide (the box sizes itself to its
    // layout when shown).
    constexpr int kTitleBarExtra = 120;
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(request.title) + kTitleBarExtra;
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    return box;
}

QMessageBox::StandardButton message(const MessageRequest& incoming) {
    MessageRequest request = incoming;
    // A box that tells of a failure after the database server was lost says so in the operator's
    // words, whatever the form made of it (the engine's text, "保存出错"); the engine's text is in
    // the error file.
    if (request.buttons == QMessageBox::Ok && db::takeUntoldConnectionLoss())
        request.text = db::ConnectionLost::text();
    if (g_showObserver)
        g_showObserver(QStringLiteral("box [") + request.title + QStringLiteral("] ") + request.text);
    if (g_messageHook)
        return g_messageHook(request);
    const std::unique_ptr<QMessageBox> box = newMessageBox(request, QApplication::activeWindow());
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

QMessageBox::StandardButton message(Icon icon, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons) {
    return message(MessageRequest{icon, title, text, buttons, QMessageBox::NoButton});
}

int execDialog(QDialog& dialog) {
    // No window goes without a caption: one that has none of its own takes the caption of the
    // window it was opened from, else the system's prompt caption.
    if (dialog.windowTitle().trimmed().isEmpty()) {
        const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : QApplication::activeWindow();
        const QString ownerTitle = owner && owner != &dialog ? owner->windowTitle().trimmed() : QString();
        dialog.setWindowTitle(ownerTitle.isEmpty() ? QStringLiteral("系统提示") : ownerTitle);
    }
    if (g_showObserver)
        g_showObserver(QStringLiteral("dialog ") + QString::fromLatin1(dialog.metaObject()->className()) + QLatin1Char(' ')
                       + dialog.windowTitle());
    core::FitToScreen(&dialog);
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

void setShowObserver(ShowObserver observer) {
    g_showObserver = std::move(observer);
}

} // namespace ui
