/*
 * Watches the input fields of a record editor dialog and asks the operator before closing it when
 * any of them changed. AskBeforeDiscarding makes a DiscardGuard a child of the dialog, and guardOf
 * finds it again among the dialog's children for the other entry points. The guard records one
 * text per field: when it is built, on the dialog's first Show, and on each MarkInputSaved. As the
 * dialog's event filter it turns a plain Escape into close(), then compares the fields with that
 * record on the Close event. Buttons wired to reject are rewired to close, so they also pass
 * through that check.
 */
#include "core/widgets/DiscardGuard.h"

#include "core/base/Ucommon.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <vector>

namespace core {

namespace {

// The dynamic property that NotInput sets; fieldValue checks it on every call, so a marked widget
// yields an empty value and is never recorded.
const char* const kNotInput = "discardGuardNotInput";
const QString kDiscardQuestion = QStringLiteral("是否放弃未保存的修改？");

// What the operator can change in one field, as text; empty for widgets that are not fields.
QString fieldValue(const QWidget* w) {
    if (w->property(kNotInput).toBool())
        return {};
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        // The edit inside a drop-down list or a spin box belongs to it.
        const QWidget* owner = edit->parentWidget();
        if (qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner))
            return {};
        // Each kind adds a prefix letter, so an empty field still gives a non-empty value ("e" for
        // an empty line edit) and is recorded; markSaved takes an empty value to mean "not a
        // field".
        return QStringLiteral("e") + edit->text();
    }
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w))
        return QStringLiteral("m") + memo->toPlainText();
    if (const auto* memo = qobject_cast<const QTextEdit*>(w))
        return QStringLiteral("m") + memo->toPlainText();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return QStringLiteral("c%1|").arg(combo->currentIndex()) + combo->currentText();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(w))
        return QStringLiteral("s") + spin->text();
    // Plain push buttons give an empty value and are not recorded; only checkable ones count.
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->isCheckable() ? (button->isChecked() ? QStringLiteral("b1") : QStringLiteral("b0")) : QString();
    if (const auto* list = qobject_cast<const QListWidget*>(w)) {
        QString ticks = QStringLiteral("l");
        for (int i = 0; i < list->count(); ++i)
            ticks += QChar(u'0' + int(list->item(i)->checkState()));
        return ticks;
    }
    return {};
}

class DiscardGuard : public QObject {
public:
    // Parented to the editor, the guard is deleted with it, and guardOf can find it among the
    // editor's children.
    explicit DiscardGuard(QDialog* editor) : QObject(editor), editor_(editor) {
        // Buttons that close without saving go through the close event, where the guard asks.
        for (QAbstractButton* b : editor->findChildren<QAbstractButton*>())
            if (QObject::disconnect(b, &QAbstractButton::clicked, editor, &QDialog::reject))
                QObject::connect(b, &QAbstractButton::clicked, editor, &QWidget::close);
        editor->installEventFilter(this);
        // Recording at once lets changed() answer before the first Show.
        markSaved();
    }

    void markSaved() {
        saved_.clear();
        // findChildren covers all descendants present now; fields added later are not in the
        // record and never count as changed.
        for (QWidget* w : editor_->findChildren<QWidget*>()) {
            const QString value = fieldValue(w);
            if (!value.isEmpty())
                saved_.push_back({w, value});
        }
    }

    bool changed() const {
        for (const auto& [field, value] : saved_)
            if (field && fieldValue(field) != value)
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != editor_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Only the first Show records again; hiding and showing the editor later keeps the
            // earlier record.
            if (!shown_) {
                shown_ = true;
                markSaved(); // the record is loaded before the editor is shown
            }
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Consuming the key keeps QDialog's own Escape handling, which rejects without a Close
            // event, from running; Escape with any modifier passes on.
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                editor_->close();
                return true;
            }
            break;
        }
        case QEvent::Close:
            // A hidden editor closes without asking. Ignoring the event keeps the dialog open, and
            // returning true stops it there.
            if (editor_->isVisible() && changed() && !AskYes(kDiscardQuestion)) {
                event->ignore();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QDialog* editor_;
    bool shown_ = false;
    // Pairs of field and recorded value; the QPointer turns null when its field is destroyed.
    std::vector<std::pair<QPointer<QWidget>, QString>> saved_;
};

DiscardGuard* guardOf(const QDialog* editor) {
    if (editor)
        for (QObject* child : editor->children())
            if (auto* guard = dynamic_cast<DiscardGuard*>(child))
                return guard;
    return nullptr;
}

} // namespace

void AskBeforeDiscarding(QDialog* editor) {
    // At most one guard per editor: a second call finds the first guard and does nothing.
    if (!guardOf(editor))
        new DiscardGuard(editor);
}

// Without a guard this does nothing.
void MarkInputSaved(QDialog* editor) {
    if (DiscardGuard* guard = guardOf(editor))
        guard->markSaved();
}

bool HasUnsavedInput(const QDialog* editor) {
    const DiscardGuard* guard = guardOf(editor);
    return guard && guard->changed();
}

bool MayDiscardInput(const QDialog* editor) {
    // The question is asked only when some field differs.
    return !HasUnsavedInput(editor) || AskYes(kDiscardQuestion);
}

bool MayDiscardInputOf(const QList<QDialog*>& editors) {
    // The first editor with changes triggers one question whose answer covers them all; a null
    // entry counts as unchanged.
    for (const QDialog* editor : editors)
        if (HasUnsavedInput(editor))
            return AskYes(kDiscardQuestion);
    return true;
}

// Set after the guard is installed, the field's current value turns empty, differs from its
// recorded one and counts as changed until the next MarkInputSaved.
void NotInput(QWidget* field) {
    field->setProperty(kNotInput, true);
}

} // namespace core
