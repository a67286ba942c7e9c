#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace core {

// Docked feature forms: list and query forms live as tabs of the main window's page control,
// one instance per class. Opening one again activates the existing tab. Without a main
// window (tests) the form is shown as a window of its own.
//
// The docked close rule: a docked form that closes logs "退出" + its caption and calls
// CloseDockedForm(this); the tab is hidden at once and freed by the main window's TimerClose
// 100 ms later. A form opened as a modal picker does neither.
QWidget* DockForm(const QString& classKey, const std::function<QWidget*()>& create);

template <class T>
T* DockForm() {
    return static_cast<T*>(DockForm(QString::fromLatin1(T::staticMetaObject.className()), [] { return new T; }));
}

// The docked form currently open for a class key, or nullptr.
QWidget* FindDockedForm(const QString& classKey);

void CloseDockedForm(QWidget* form);

// The docked forms open now, in no particular order.
QList<QWidget*> DockedForms();

} // namespace core

namespace core {

// The main window implements this to host docked forms as tabs.
class DockHost {
public:
    virtual ~DockHost() = default;
    virtual void addDockedTab(QWidget* form) = 0;
    virtual void activateDockedTab(QWidget* form) = 0;
    // Hides the form's tab now; the host frees it shortly afterwards (TimerClose).
    virtual void releaseDockedTab(QWidget* form) = 0;
};

void setDockHost(DockHost* host);

} // namespace core
