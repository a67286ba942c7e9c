#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QToolBar;
class QToolButton;

namespace testsupport {

// Checks that a record editor asks before throwing input away. `open` builds the editor with its
// record loaded (no message boxes expected); `change` types into one of its fields. For each way
// of closing (Escape, the button named `closeButton`, the window's close box): the unchanged
// editor closes without a question; the changed one asks "是否放弃未保存的修改？", keeps its input
// and stays open on No, and closes as cancelled on Yes.
void ExpectAsksBeforeDiscarding(const std::function<std::unique_ptr<QDialog>()>& open, const QString& closeButton,
                                const std::function<void(QDialog&)>& change);

// The captions of the bar's buttons that can be seen (not pushed into the bar's overflow menu).
QStringList VisibleButtonTexts(const QToolBar* bar);
// The bar's button with a caption, nullptr when none.
QToolButton* ButtonWithText(const QToolBar* bar, const QString& text);

} // namespace testsupport
