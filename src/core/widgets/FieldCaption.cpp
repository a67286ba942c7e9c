/*
 * Maps database columns to form controls and controls to the captions beside them, so a refusal of
 * the database layer can name the field the operator sees. RefusalText goes from a too-long
 * refusal's column to its control (FieldForColumn), then to that control's caption (FieldCaption).
 * FieldCaption prefers a label whose buddy is the field and otherwise walks up the ancestors,
 * asking labelBeside about each one's layout.
 */
#include "core/widgets/FieldCaption.h"

#include "db/Error.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

namespace core {

namespace {

QLabel* labelAt(QLayoutItem* item) {
    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
}

// The label left of `field` in `layout` or in one of its nested layouts.
QLabel* labelBeside(QLayout* layout, const QWidget* field) {
    if (!layout)
        return nullptr;
    // indexOf only sees the layout's direct items; nested layouts are searched further down.
    const int index = layout->indexOf(const_cast<QWidget*>(field));
    if (index >= 0) {
        if (auto* form = qobject_cast<QFormLayout*>(layout))
            return qobject_cast<QLabel*>(form->labelForField(const_cast<QWidget*>(field)));
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            // The label must sit in the cell just left in the same row: a field at (2, 1) takes
            // the label at (2, 0), and one in column 0 has none.
            return column > 0 ? labelAt(grid->itemAtPosition(row, column - 1)) : nullptr;
        }
        // In a row of controls the caption comes first; a column holds no captions beside.
        auto* box = qobject_cast<QBoxLayout*>(layout);
        // Only a left-to-right row has a caption before the field; right-to-left rows and columns
        // give none.
        const bool row = box && box->direction() == QBoxLayout::LeftToRight;
        return row && index > 0 ? labelAt(layout->itemAt(index - 1)) : nullptr;
    }
    // Items that are widgets have no layout; labelBeside returns null for them, so only nested
    // layouts are searched.
    for (int i = 0; i < layout->count(); ++i)
        if (QLabel* label = labelBeside(layout->itemAt(i)->layout(), field))
            return label;
    return nullptr;
}

} // namespace

QString ColumnOfControl(const QWidget* control) {
    // The lookahead needs a capital after the prefix: "edtCarCode" gives "CarCode", while "chkbox"
    // stays whole.
    static const QRegularExpression prefix(QStringLiteral("^(edt|cb|mem|dt|chk)(?=[A-Z])"));
    QString name = control->objectName();
    name.remove(prefix);
    return name;
}

QWidget* FieldForColumn(const QWidget* form, const QString& column) {
    if (!form || column.isEmpty())
        return nullptr;
    // The first match in findChildren order wins, by the bare name or by the name without its
    // prefix.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->objectName().compare(column, Qt::CaseInsensitive) == 0
            || ColumnOfControl(w).compare(column, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

QString FieldCaption(const QWidget* field) {
    if (!field)
        return {};
    const QLabel* label = nullptr;
    // No break: when several labels name the field as buddy, the last one found wins; the search
    // covers the whole window.
    for (const QLabel* l : field->window()->findChildren<QLabel*>())
        if (l->buddy() == field)
            label = l;
    // A drop-down list's caption sits beside the list, not its edit.
    const QWidget* placed = field;
    if (auto* combo = qobject_cast<QComboBox*>(field->parentWidget()); combo && combo->lineEdit() == field)
        placed = combo;
    // The walk stops at the first ancestor whose layout places a label left of the field; a buddy
    // label found above skips it.
    for (const QWidget* w = placed->parentWidget(); !label && w; w = w->parentWidget())
        label = labelBeside(w->layout(), placed);
    if (!label)
        return {};
    static const QRegularExpression marks(QStringLiteral("[\\s*:：]"));
    // Whitespace, asterisks and ASCII or full-width colons are dropped: "* Name :" gives "Name".
    return label->text().remove(marks);
}

QString RefusalText(const QWidget* form, const db::Refused& refusal) {
    // Only a too-long refusal names a field; any other keeps its own message.
    const auto* tooLong = dynamic_cast<const db::TooLong*>(&refusal);
    if (!tooLong)
        return refusal.message();
    const QString caption = FieldCaption(FieldForColumn(form, tooLong->column()));
    // No control or no caption found: the refusal's own message.
    return caption.isEmpty() ? refusal.message() : tooLong->messageNaming(caption);
}

} // namespace core
