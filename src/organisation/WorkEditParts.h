#pragma once

#include <QString>
#include <QVariant>

class QComboBox;

namespace core {
class TDateEdit;
}

// Small pieces the two work record dialogs share: how their lists and date fields are read into
// column values and shown from stored ones.
namespace organisation::workedit {

// The number attached to the chosen item (dictionary order, department), NULL when none is
// chosen or it is 0.
QVariant comboIdValue(const QComboBox* combo);
// Chooses the item of a stored number, kept when the list no longer offers it; 0 or NULL chooses
// none.
void showComboId(QComboBox* combo, const QVariant& stored);
// The staff code of the item whose name is shown, empty when the text names no item.
QString staffCodeOf(const QComboBox* combo);
// Chooses the staff member of a stored code, kept when the list no longer offers him.
void showStaff(QComboBox* combo, const QString& code);
// The field's value, NULL when it holds none.
QVariant dateValue(const core::TDateEdit* edit);
// A stored value (NULL and dates before 1901-01-02 show empty).
void showDate(core::TDateEdit* edit, const QVariant& stored);
// Every editable list of the dialog offers its items without inserting typed text.
QComboBox* newCombo(QWidget* parent, const char* name, bool editable);

} // namespace organisation::workedit
