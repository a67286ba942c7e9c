/*
 * Helpers for testing record editors and tool bars. ExpectAsksBeforeDiscarding reopens an editor
 * for each way of closing it, closes it once unchanged, then changes it and closes it twice,
 * scripting the discard question's answers through ScriptedUi before each close. The two tool bar
 * helpers search every QToolButton under the bar by its caption.
 */
#include "support/FormChecks.h"

#include "core/widgets/DiscardGuard.h"
#include "support/ScriptedUi.h"

#include <QAbstractButton>
#include <QDialog>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace testsupport {

namespace {

enum class Way { Escape, Button, CloseBox };

const char* wayName(Way way) {
    switch (way) {
    case Way::Escape: return "Escape";
    case Way::Button: return "close button";
    case Way::CloseBox: return "close box";
    }
    return "";
}

void closeBy(QDialog& editor, Way way, const QString& closeButton) {
    switch (way) {
    case Way::Escape:
        // Escape goes to the focused widget when there is one, as a typed key would, else to the
        // dialog itself.
        QTest::keyClick(editor.focusWidget() ? editor.focusWidget() : &editor, Qt::Key_Escape);
        break;
    case Way::Button:
        // The button is looked up by object name; when it is missing, ADD_FAILURE records the
        // failure and the pass goes on without closing.
        if (auto* button = editor.findChild<QAbstractButton*>(closeButton))
            button->click();
        else
            ADD_FAILURE() << "no button " << closeButton.toStdString();
        break;
    case Way::CloseBox:
        editor.close();
        break;
    }
}

} // namespace

void ExpectAsksBeforeDiscarding(const std::function<std::unique_ptr<QDialog>()>& open, const QString& closeButton,
                                const std::function<void(QDialog&)>& change) {
    const QString question = QStringLiteral("是否放弃未保存的修改？");
    for (const Way way : {Way::Escape, Way::Button, Way::CloseBox}) {
        SCOPED_TRACE(wayName(way));
        {
            // The unchanged pass has its own scope, so its editor and ScriptedUi are destroyed
            // before the changed pass builds new ones.
            ScriptedUi ui;
            const std::unique_ptr<QDialog> editor = open();
            editor->show();
            closeBy(*editor, way, closeButton);
            EXPECT_FALSE(editor->isVisible()); // nothing typed: no question
        }
        ScriptedUi ui;
        const std::unique_ptr<QDialog> editor = open();
        editor->show();
        change(*editor);
        // ASSERT ends the check here when `change` left nothing unsaved, since the question would
        // never be asked.
        ASSERT_TRUE(core::HasUnsavedInput(editor.get()));
        // Each answer is scripted before the close that raises the box: No must keep the editor
        // open with its input, and Yes on the second close must reject it.
        ui.expectBox(QStringLiteral("询问"), question, QMessageBox::No);
        closeBy(*editor, way, closeButton);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(core::HasUnsavedInput(editor.get()));
        ui.expectBox(QStringLiteral("询问"), question, QMessageBox::Yes);
        closeBy(*editor, way, closeButton);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(editor->result(), int(QDialog::Rejected));
    }
}

QStringList VisibleButtonTexts(const QToolBar* bar) {
    QStringList out;
    for (const QToolButton* b : bar->findChildren<QToolButton*>())
        if (b->isVisible())
            out << b->text();
    return out;
}

QToolButton* ButtonWithText(const QToolBar* bar, const QString& text) {
    // The first button with exactly this caption, whether shown or not.
    for (QToolButton* b : bar->findChildren<QToolButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace testsupport
