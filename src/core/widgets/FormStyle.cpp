#include "core/widgets/FormStyle.h"

#include "core/base/Rights.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/FieldCaption.h"
#include "core/widgets/FieldKinds.h"
#include "core/widgets/FormLook.h"
#include "db/Connection.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>
#include <QVariant>
#include <QWidget>

namespace core {

namespace {

const char* const kTagProperty = "tag";
const char* const kIncSelectHooked = "dvIncSelect";
// The item the incremental selection picked and the text it searched for.
const char* const kIncPicked = "dvIncPicked";
const char* const kIncQuery = "dvIncQuery";

// Switches and colours of the operator logged in; a form built without a data module (a tool,
// a test) gets the defaults: switches 0 and the colours of the settings table.
int switchValue(int number) {
    return DM_data ? GetSysbaseValue(number) : 0;
}

UiColors currentColors() {
    UiColors colors;
    if (DM_data)
        colors = DM_data->Colors;
    for (int i = 0; i < kUiColorCount; ++i)
        if (!colors[i].isValid())
            colors[i] = colorFromIni(SysIni::defaultValue(QStringLiteral("ColorSetup"), SysIni::colorKey(static_cast<UiColor>(i))));
    return colors;
}

// Amounts and counts stand on the right, as in the lists: edits that take digits only and edits
// named after a numeric column. Edits inside drop-down lists and spin boxes are theirs.
bool holdsNumber(const QLineEdit* edit) {
    const QWidget* owner = edit->parentWidget();
    if (qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner))
        return false;
    if (const QValidator* v = edit->validator()) {
        // A number: digits pass, letters and a second point (an address "10.0.0.1") do not.
        const auto passes = [v](QString text) {
            int pos = 0;
            return v->validate(text, pos) != QValidator::Invalid;
        };
        if (passes(QStringLiteral("1")) && !passes(QStringLiteral("x")) && !passes(QStringLiteral("1.2.3")))
            return true;
    }
    // An edit with a picker shows the picked record's code and name, though its column keeps a
    // number (an account's id).
    if (!edit->actions().isEmpty())
        return false;
    return !edit->objectName().isEmpty() && isNumericKind(schemaFieldKind(ColumnOfControl(edit)));
}

// An edit named after a document, identity or phone number is wide enough for the longest such
// number, so that no character of it is scrolled out of sight.
void fitLongestNumber(QLineEdit* edit) {
    const QWidget* owner = edit->parentWidget();
    if (qobject_cast<const QComboBox*>(owner) || qobject_cast<const QAbstractSpinBox*>(owner))
        return;
    const QString longest = LongestNumberText(ColumnOfControl(edit));
    if (longest.isEmpty())
        return;
    edit->ensurePolished();
    const int need = edit->fontMetrics().horizontalAdvance(longest) + LineEditOverhead(edit);
    if (edit->minimumWidth() < need)
        edit->setMinimumWidth(need);
}

} // namespace

void setTag(QObject* object, int tag) {
    object->setProperty(kTagProperty, tag);
}

int tagOf(const QObject* object) {
    return object->property(kTagProperty).toInt();
}

void SetFormStyle(QWidget* form) {
    const bool comboHook = switchValue(22) != 0;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const QMetaObject* meta = w->metaObject();
        if (meta == &QFrame::staticMetaObject) {
            const int tag = tagOf(w);
            w->setProperty(kLookRole, tag >= 1 && tag <= 3 ? QStringLiteral("gradientPanel") : QStringLiteral("panel"));
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (tagOf(button) == 0 && !button->isFlat())
                button->setProperty(kLookRole, QStringLiteral("framedButton"));
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->isEditable() && combo->lineEdit() && !combo->property(kIncSelectHooked).toBool()) {
                combo->setProperty(kIncSelectHooked, true);
                if (comboHook) // a completer would fill the typed text in before the search sees it
                    combo->setCompleter(nullptr);
                QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [combo] { ComboIncSelect(combo); });
            }
        } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && holdsNumber(edit)) {
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    FormLook& look = FormLook::installed();
    look.setColors(currentColors(), switchValue(6) == 0);
    look.adopt(form);
    // Widths follow the frames and paddings of the look.
    for (QLineEdit* edit : form->findChildren<QLineEdit*>())
        fitLongestNumber(edit);
}

int LineEditOverhead(const QLineEdit* edit) {
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = QRect(0, 0, 400, 24);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
    // The edit keeps 2 pixels free on either side of its text and one more for the cursor.
    return option.rect.width() - contents.width() + 2 * 2 + 1;
}

void LimitToColumns(QWidget* form, db::Connection& conn, const QString& table) {
    const auto limit = [&](QLineEdit* edit, const QString& column) {
        if (const auto width = conn.columnWidth(table, column); width && *width < edit->maxLength())
            edit->setMaxLength(*width);
    };
    for (QLineEdit* edit : form->findChildren<QLineEdit*>())
        if (!edit->objectName().isEmpty())
            limit(edit, edit->objectName());
    for (QComboBox* combo : form->findChildren<QComboBox*>())
        if (combo->isEditable() && combo->lineEdit() && !combo->objectName().isEmpty())
            limit(combo->lineEdit(), combo->objectName());
}

int IncSelectIndex(const QStringList& items, int current, const QString& text) {
    if (text.trimmed().isEmpty())
        return -1;
    for (int i = current < 0 ? 0 : current + 1; i < items.size(); ++i)
        if (items[i].contains(text))
            return i;
    return -1;
}

// The list remembers the item it picked and what the operator typed toward it, so that keys
// typed one by one go on searching rather than being added to the item's text: after 李 has
// picked 李四, 四 keeps 李四; after 王 has picked 王五, 王 again moves on to the next 王.
void ComboIncSelect(QComboBox* combo) {
    if (switchValue(22) == 0)
        return;
    const QString text = combo->currentText();
    const int current = combo->currentIndex();
    const QString picked = combo->property(kIncPicked).toString();
    QString typed = text;
    QString query;
    if (!picked.isEmpty() && current >= 0 && combo->itemText(current) == picked) {
        // The picked text is shown selected: a key replaces it, or, with the cursor moved to
        // its end, follows it.
        typed = text.size() > picked.size() && text.startsWith(picked) ? text.mid(picked.size()) : text;
        query = combo->property(kIncQuery).toString();
    }
    combo->setProperty(kIncPicked, QVariant());
    combo->setProperty(kIncQuery, QVariant());
    if (typed.trimmed().isEmpty())
        return;
    QStringList items;
    items.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);

    int found = -1;
    QString searched;
    if (!query.isEmpty()) {
        searched = query + typed;
        found = items[current].contains(searched) ? current : IncSelectIndex(items, current, searched);
    }
    if (found < 0) {
        searched = typed;
        found = IncSelectIndex(items, current, searched);
    }
    if (found < 0)
        return; // the selection stays, the typed text with it
    if (found != current)
        combo->setCurrentIndex(found);
    combo->setEditText(items[found]);
    combo->lineEdit()->selectAll();
    combo->setProperty(kIncPicked, items[found]);
    combo->setProperty(kIncQuery, searched);
}

} // namespace core
