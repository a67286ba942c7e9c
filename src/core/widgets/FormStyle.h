#pragma once

#include "core/base/SysIni.h"
#include "core/widgets/FormLook.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

namespace db {
class Connection;
}

class QComboBox;
class QLineEdit;
class QObject;
class QWidget;

namespace core {

// The tag of a control: right ids on menu entries and buttons (only tags above 99 are right
// ids), look variants on panels and buttons. Kept as the dynamic property "tag"; 0 when unset.
void setTag(QObject* object, int tag);
int tagOf(const QObject* object);

// Gives a form and its controls the interface colours of the data module and the look of
// switch 6, hooks every editable drop-down list to the incremental selection, and puts amounts
// and counts on the right (spin boxes, edits that take numbers only, edits named after a numeric
// column). Called by every form when it is created, after its controls exist. Length limits are
// left as the form set them. Controls of kinds it does not know keep their own look.
// Edits named after a document, identity or phone number get the width of the longest such
// number.
void SetFormStyle(QWidget* form);

// The pixels a line edit takes beside its text: frame, padding and margins in its style.
int LineEditOverhead(const QLineEdit* edit);

// Limits every line edit (and editable drop-down list) named after a column of `table` to that
// column's declared width from the catalog; a smaller limit the form set stays.
void LimitToColumns(QWidget* form, db::Connection& conn, const QString& table);

// The incremental selection of a drop-down list: with switch 22 set and a non-blank text, the
// first item after the selected one (from the first when none is selected) whose text
// contains the typed text becomes selected; when none does, the selection stays.
void ComboIncSelect(QComboBox* combo);
// The index ComboIncSelect selects, or -1 to leave the selection as it is.
int IncSelectIndex(const QStringList& items, int current, const QString& text);

} // namespace core
