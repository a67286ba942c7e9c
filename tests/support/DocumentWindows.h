#pragma once

// Helpers of the document window tests: an operator's rights as ids, the windows of one kind open
// on screen, and the pickers an edit drops.

#include "core/base/Rights.h"

#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <initializer_list>
#include <vector>

namespace testsupport {

// The ids of these rights, as addOperator and login take them.
inline std::vector<int> ids(std::initializer_list<core::RightFlag> flags) {
    std::vector<int> out;
    for (core::RightFlag f : flags)
        out.push_back(core::rightFlagId(f));
    return out;
}

// The visible window of this kind (the one a menu or a button just opened), or null.
template <class Window>
Window* shownWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(w); window && window->isVisible())
            return window;
    return nullptr;
}

// Double-clicks the edit and counts the windows that dropped down (a picker), closing them.
inline int pickersDroppedByDoubleClick(QLineEdit* edit) {
    const QWidgetList before = QApplication::topLevelWidgets();
    QTest::mouseDClick(edit, Qt::LeftButton);
    QList<QPointer<QWidget>> dropped;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!before.contains(top) && top->isVisible())
            dropped << top;
    for (const QPointer<QWidget>& top : dropped)
        if (top)
            top->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return int(dropped.size());
}

// Deletes every window of this kind still there, shown or not (a window frees itself only when
// closed).
template <class Window>
void deleteWindows() {
    QList<QPointer<Window>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(w))
            windows << window;
    qDeleteAll(windows);
}

} // namespace testsupport
