/*
 * Converts between dialog widgets and column values in both directions. Empty input becomes a null
 * QVariant typed to match its column, and stored values are shown through the core selection
 * helpers.
 */
#include "organisation/WorkEditParts.h"

#include "core/base/Ucommon.h"
#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "db/DateTimeText.h"

#include <QComboBox>

namespace organisation::workedit {

// An id of 0 or below is saved as a NULL int. For example, a department combo with nothing chosen
// writes NULL.
QVariant comboIdValue(const QComboBox* combo) {
    const int id = core::GetComboID(combo);
    if (id <= 0)
        return QVariant(QMetaType(QMetaType::Int));
    return id;
}

void showComboId(QComboBox* combo, const QVariant& stored) {
    core::SelectStoredID(combo, stored.isNull() ? std::nullopt : std::optional<int>(stored.toInt()));
}

// Prefers the current item when its text matches what is shown. Otherwise it takes the first item
// whose trimmed text equals the shown text. Empty text, or text matching no item, gives an empty
// code.
QString staffCodeOf(const QComboBox* combo) {
    const QString shown = combo->currentText().trimmed();
    if (shown.isEmpty())
        return {};
    if (combo->currentIndex() >= 0 && combo->itemText(combo->currentIndex()).trimmed() == shown)
        return combo->itemData(combo->currentIndex(), core::kComboCodeRole).toString().trimmed();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed() == shown)
            return combo->itemData(i, core::kComboCodeRole).toString().trimmed();
    return {};
}

void showStaff(QComboBox* combo, const QString& code) {
    core::SelectStoredCode(combo, code);
}

// A Date-kind edit yields a QDate and a DateTime-kind edit a QDateTime. An empty edit gives a null
// QDateTime.
QVariant dateValue(const core::TDateEdit* edit) {
    if (!edit->hasValue())
        return QVariant(QMetaType(QMetaType::QDateTime));
    return edit->kind() == core::TDateEdit::Date ? QVariant(edit->date()) : QVariant(edit->dateTime());
}

void showDate(core::TDateEdit* edit, const QVariant& stored) {
    const QDateTime value = db::dateTimeFromDb(stored);
    // An invalid value or one before earliestDate clears the field instead of showing it.
    if (!value.isValid() || value.date() < core::TDateEdit::earliestDate()) {
        edit->clearValue();
        return;
    }
    if (edit->kind() == core::TDateEdit::Date)
        edit->setDate(value.date());
    else
        edit->setDateTime(value);
}

QComboBox* newCombo(QWidget* parent, const char* name, bool editable) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(editable);
    // NoInsert keeps typed text out of the items, so staffCodeOf resolves only items the list was
    // filled with.
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

} // namespace organisation::workedit
