/*
 * Keeps at most one docked form per class key and passes forms to the DockHost given to
 * setDockHost, or shows them as windows of their own when no host is set. The registry holds
 * QPointers, so a form destroyed elsewhere reads as null and its key can be opened anew. DockForm
 * registers, CloseDockedForm unregisters and hands the form back to the host or deletes it.
 */
#include "core/widgets/DockForm.h"

#include <QApplication>
#include <QMap>
#include <QPointer>

namespace core {

namespace {
DockHost* g_host = nullptr;
QMap<QString, QPointer<QWidget>>& openForms() {
    static QMap<QString, QPointer<QWidget>> forms;
    return forms;
}
} // namespace

void setDockHost(DockHost* host) {
    g_host = host;
}

QWidget* FindDockedForm(const QString& classKey) {
    const auto it = openForms().constFind(classKey);
    // An entry whose form was destroyed gives nullptr, so DockForm builds a new form and insert
    // replaces the entry.
    return it == openForms().constEnd() ? nullptr : it->data();
}

QWidget* DockForm(const QString& classKey, const std::function<QWidget*()>& create) {
    if (QWidget* existing = FindDockedForm(classKey)) {
        if (g_host)
            g_host->activateDockedTab(existing);
        else
            existing->raise();
        return existing;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor however this function leaves, including when create
    // throws.
    struct CursorBack {
        ~CursorBack() { QApplication::restoreOverrideCursor(); }
    } cursorBack;
    QWidget* form = create();
    openForms().insert(classKey, form);
    if (g_host) {
        g_host->addDockedTab(form);
    } else {
        // Without a host, closing does not delete the form; CloseDockedForm deletes it instead.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
    }
    return form;
}

void CloseDockedForm(QWidget* form) {
    for (auto it = openForms().begin(); it != openForms().end(); ++it) {
        if (it->data() == form) {
            // The break is needed: erase invalidates the iterator the loop would advance.
            openForms().erase(it);
            break;
        }
    }
    if (g_host)
        g_host->releaseDockedTab(form);
    else
        form->deleteLater();
}

QList<QWidget*> DockedForms() {
    QList<QWidget*> forms;
    // std::as_const keeps the shared map from detaching during the loop.
    for (const QPointer<QWidget>& form : std::as_const(openForms()))
        if (form)
            forms << form.data();
    return forms;
}

} // namespace core
