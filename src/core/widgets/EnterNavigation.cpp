/*
 * Makes Enter act as Tab in a form's single-line fields. InstallEnterNavigation puts one shared
 * filter on each line edit, drop-down list, spin box, check box, radio button, push button and
 * tool button present at that moment. On a plain Enter, the filter clicks a push or tool button,
 * leaves an open drop-down list alone, and otherwise swallows the key and sends a Tab press to the
 * same widget.
 */
#include "core/widgets/EnterNavigation.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace core {

namespace {

// A focused push or tool button is pressed by Enter, as by the space bar (check boxes and radio
// buttons are fields: Enter leaves them).
QAbstractButton* pressedByEnter(QWidget* w) {
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w))
        return static_cast<QAbstractButton*>(w);
    return nullptr;
}

class EnterMovesFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad Enter carries KeypadModifier, which is masked out so it counts as plain;
        // Shift, Ctrl or Alt with Enter pass through untouched.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        if (auto* button = pressedByEnter(widget)) {
            button->click();
            return true;
        }
        // A drop-down list's own line edit has the list as parent, so the list's popup is checked
        // for its edit too.
        QComboBox* combo = qobject_cast<QComboBox*>(widget);
        if (!combo && widget->parentWidget())
            combo = qobject_cast<QComboBox*>(widget->parentWidget());
        // While the popup is open, Enter goes on to pick the highlighted entry.
        if (combo && combo->view() && combo->view()->isVisible())
            return false;
        // The Tab press goes to the widget itself, so focus moves as a real Tab would; returning
        // true keeps the Enter from travelling on to the form.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(widget, &tab);
        return true;
    }
};

// Multi-line text edits are not in this list, so they keep Enter for new lines.
bool takesEnter(QWidget* w) {
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)
        || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || pressedByEnter(w);
}

} // namespace

void InstallEnterNavigation(QWidget* form) {
    // One filter for all fields, parented to the form so it is deleted with it.
    auto* filter = new EnterMovesFocus(form);
    for (QWidget* w : form->findChildren<QWidget*>())
        if (takesEnter(w))
            w->installEventFilter(filter);
}

} // namespace core
