#pragma once

#include <QList>

class QDialog;
class QWidget;

namespace core {

// Asks before a record editor throws away what the operator typed. Installed at the end of the
// editor's constructor, it keeps the values of the editor's fields as they were when the editor
// was shown or marked saved, and when the operator closes the editor (Escape, the close box, or a
// button that closes without saving) with other values, asks "是否放弃未保存的修改？"; No keeps the
// editor open. Closing by saving (accept) never asks.
void AskBeforeDiscarding(QDialog* editor);

// The fields' present values count as saved: after loading another record, after a save that
// keeps the editor open, after clearing it for a new record.
void MarkInputSaved(QDialog* editor);

// Whether a field differs from its saved value (false without the guard).
bool HasUnsavedInput(const QDialog* editor);

// True when nothing would be lost, or the operator answered Yes to "是否放弃未保存的修改？": for
// commands that replace the shown record while the editor stays open (stepping, a look-up).
bool MayDiscardInput(const QDialog* editor);

// For closing several editors at once (the end of the session): true when none holds unsaved
// input, or the operator answered Yes to "是否放弃未保存的修改？", asked once for all of them.
bool MayDiscardInputOf(const QList<QDialog*>& editors);

// A field whose text is no input of the record (the number a look-up searches for): the guard
// does not watch it. Call before the guard is installed.
void NotInput(QWidget* field);

} // namespace core
