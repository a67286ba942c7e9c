#include "core/widgets/FormStyle.h"

#include "core/base/Rights.h"
#include "core/base/UntDM_data.h"
#include "core/widgets/FieldCaption.h"
#include "core/widgets/FieldKinds.h"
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
const char* const kRoleProperty = "dvRole";
const char* const kFormProperty = "dvForm";
const char* const kIncSelectHooked = "dvIncSelect";

QString css(const QColor& c) {
    return c.name(QColor::HexRgb);
}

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

QString FormStyleSheet(const UiColors& colors, bool flat) {
    const auto c = [&](UiColor which) { return css(colors[static_cast<int>(which)]); };
    const QString set = c(UiColor::SetColor);
    const QString jianbian = c(UiColor::JianbianColor);
    const QString edit = c(UiColor::EditColor);
    const QString ds = c(UiColor::DSColor);
    const QString fs = c(UiColor::FsColor);
    const QString editFrame = flat ? QStringLiteral("1px solid transparent")
                                   : QStringLiteral("1px solid ") + c(UiColor::EditFrameColor);
    const QString gridLines = c(UiColor::SetGridLinsColor);
    const QString gridFixed = c(UiColor::SetGridFixedColor);

    QString s;
    s += QStringLiteral("*[dvForm=\"true\"] { background-color: %1; }\n").arg(set);
    s += QStringLiteral("QFrame[dvRole=\"panel\"], QGroupBox, QCheckBox, QRadioButton { background-color: %1; }\n").arg(set);
    s += QStringLiteral("QFrame[dvRole=\"gradientPanel\"] { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                        "stop:0 %1, stop:1 %2); }\n").arg(set, jianbian);
    s += QStringLiteral("QLabel { background: transparent; }\n");
    s += QStringLiteral("QPushButton[dvRole=\"framedButton\"] { border: 1px solid %1; border-radius: 3px; "
                        "padding: 4px 14px; min-height: 20px; background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                        "stop:0 #ffffff, stop:1 %2); }\n")
             .arg(c(UiColor::BtnFrameColor), set);
    s += QStringLiteral("QPushButton[dvRole=\"framedButton\"]:hover { background-color: qlineargradient(x1:0, y1:0, "
                        "x2:0, y2:1, stop:0 #ffffff, stop:1 %1); }\n").arg(jianbian);
    s += QStringLiteral("QPushButton[dvRole=\"framedButton\"]:pressed { background-color: %1; }\n").arg(jianbian);
    s += QStringLiteral("QPushButton[dvRole=\"framedButton\"]:disabled { color: #909090; background-color: %1; }\n").arg(ds);
    s += QStringLiteral("QLineEdit, QComboBox, QTextEdit, QPlainTextEdit { background-color: %1; "
                        "border: %2; border-radius: 2px; }\n").arg(edit, editFrame);
    s += QStringLiteral("QLineEdit, QComboBox { padding: 2px 4px; min-height: 20px; }\n");
    s += QStringLiteral("QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; "
                        "width: 18px; border: none; }\n"
                        "QComboBox::down-arrow { image: url(:/core/images/arrow-down.png); width: 10px; height: 6px; }\n"
                        "QComboBox::down-arrow:disabled { image: url(:/core/images/arrow-down-disabled.png); }\n");
    // Spin boxes keep the style's own frame and arrows; only their colours change.
    s += QStringLiteral("QAbstractSpinBox { background-color: %1; }\n").arg(edit);
    s += QStringLiteral("QLineEdit:focus, QAbstractSpinBox:focus, QComboBox:focus, QTextEdit:focus, "
                        "QPlainTextEdit:focus { background-color: %1; }\n").arg(fs);
    s += QStringLiteral("QLineEdit:read-only, QLineEdit:disabled, QAbstractSpinBox:read-only, QAbstractSpinBox:disabled, "
                        "QComboBox:disabled, QTextEdit:read-only, QTextEdit:disabled, QPlainTextEdit:read-only, "
                        "QPlainTextEdit:disabled { background-color: %1; }\n").arg(ds);
    s += QStringLiteral("QComboBox QAbstractItemView { background-color: %1; border: 1px solid %2; }\n")
             .arg(edit, c(UiColor::EditFrameColor));
    s += QStringLiteral("QTreeView, QListView { border: %1; }\n").arg(flat ? QStringLiteral("none") : editFrame);
    s += QStringLiteral("QTableView { gridline-color: %1; border: 1px solid %1; }\n").arg(gridLines);
    s += QStringLiteral("QHeaderView::section, QTableCornerButton::section { background-color: %1; border: none; "
                        "border-right: 1px solid %2; border-bottom: 1px solid %2; padding: 3px 4px; }\n")
             .arg(set, gridFixed);
    s += QStringLiteral("QToolBar { background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); "
                        "border: none; spacing: 4px; padding: 2px; }\n")
             .arg(c(UiColor::DaohangBenginColor), c(UiColor::DaohangEndColor));
    s += QStringLiteral("QStatusBar { background-color: %1; }\n").arg(set);
    s += QStringLiteral("QTabWidget::pane { background-color: %1; border: 1px solid %2; }\n").arg(set, gridFixed);
    return s;
}

void SetFormStyle(QWidget* form) {
    form->setProperty(kFormProperty, true);
    form->setAttribute(Qt::WA_StyledBackground, true);
    const bool comboHook = switchValue(22) != 0;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const QMetaObject* meta = w->metaObject();
        if (meta == &QFrame::staticMetaObject) {
            const int tag = tagOf(w);
            w->setProperty(kRoleProperty, tag >= 1 && tag <= 3 ? QStringLiteral("gradientPanel") : QStringLiteral("panel"));
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            if (tagOf(button) == 0 && !button->isFlat())
                button->setProperty(kRoleProperty, QStringLiteral("framedButton"));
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
    form->setStyleSheet(FormStyleSheet(currentColors(), switchValue(6) == 0));
    // Widths follow the frames and paddings of the style just set.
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

void ComboIncSelect(QComboBox* combo) {
    if (switchValue(22) == 0)
        return;
    QStringList items;
    items.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    const int found = IncSelectIndex(items, combo->currentIndex(), combo->currentText());
    if (found >= 0)
        combo->setCurrentIndex(found);
}

} // namespace core
