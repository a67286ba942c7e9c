/*
 * Builds the form controls that the stage dialogs share, and shows stored values in them. Every
 * factory passes its new control through named, which sets the objectName and, for a shown-only
 * control, disables it. The billing-mode combo is always created shown-only, while the staff combo
 * and the check list never are. BillingModes is a single static list, so the combo's items and
 * ShowBillingMode's index lookup always agree on the order of the modes.
 */
#include "rental/StageFields.h"

#include "core/widgets/ComboFillers.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/MoneyEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace rental {

namespace {

// Returns the pointer it was given, so each factory can create, name and return a control in one
// expression. The name is read as Latin-1.
template <typename Control>
Control* named(Control* control, const char* name, bool shownOnly) {
    control->setObjectName(QString::fromLatin1(name));
    if (shownOnly)
        control->setEnabled(false);
    return control;
}

} // namespace

const QStringList& BillingModes() {
    // This list is a function-local static: it is built on the first call and shared afterwards,
    // so the reference callers hold stays valid for the life of the program.
    static const QStringList modes{QStringLiteral("按天短租"), QStringLiteral("按天中租"), QStringLiteral("按天长租"),
                                   QStringLiteral("按时"),     QStringLiteral("按分"),     QStringLiteral("按次")};
    return modes;
}

QLineEdit* NewStageText(QWidget* owner, const char* name, bool shownOnly) {
    return named(new QLineEdit(owner), name, shownOnly);
}

core::TDateEdit* NewStageDateTime(QWidget* owner, const char* name, bool shownOnly) {
    return named(new core::TDateEdit(core::TDateEdit::DateTime, owner), name, shownOnly);
}

core::TMoneyEdit* NewStageAmount(QWidget* owner, const char* name, bool shownOnly) {
    return named(new core::TMoneyEdit(owner), name, shownOnly);
}

QComboBox* NewStageStaffCombo(QWidget* owner, const char* name, int staffClass) {
    auto* combo = named(new QComboBox(owner), name, false);
    combo->setEditable(true);
    core::FillPensonCombo(combo, staffClass);
    return combo;
}

QComboBox* NewBillingModeCombo(QWidget* owner, const char* name) {
    auto* combo = named(new QComboBox(owner), name, true);
    combo->addItems(BillingModes());
    // An index of -1 leaves no mode selected until ShowBillingMode picks one.
    combo->setCurrentIndex(-1);
    return combo;
}

QListWidget* NewStageCheckList(QWidget* owner, const char* name) {
    auto* list = named(new QListWidget(owner), name, false);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setFixedHeight(64);
    return list;
}

QWidget* NewStagePeriod(QWidget* owner, QWidget* from, QWidget* to) {
    auto* box = new QWidget(owner);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(from, 1);
    row->addWidget(new QLabel(QStringLiteral("至"), box));
    row->addWidget(to, 1);
    return box;
}

void ShowBillingMode(QComboBox* combo, const QString& mode) {
    // Trimming lets padded stored text still match: " 按时 " selects index 3. Text that is no mode
    // gives -1 from indexOf, which clears the selection.
    combo->setCurrentIndex(BillingModes().indexOf(mode.trimmed()));
}

void ShowStoredValue(QLineEdit* edit, const std::optional<Money>& value) {
    // A NULL value and a zero value both show as empty text, so in this field a stored 0 looks the
    // same as a missing value.
    edit->setText(value && !value->isZero() ? value->toPlainText() : QString());
}

} // namespace rental
