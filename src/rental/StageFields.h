#pragma once

#include "db/Money.h"

#include <QDateTime>
#include <QStringList>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace core {
class TDateEdit;
class TMoneyEdit;
} // namespace core

namespace rental {

// The controls the stage dialogs build their forms from. `name` is the control's objectName.
// A shown-only control displays the order's data and takes no input (disabled).

// The six billing modes of QixianType, in their order.
const QStringList& BillingModes();

QLineEdit* NewStageText(QWidget* owner, const char* name, bool shownOnly = false);
core::TDateEdit* NewStageDateTime(QWidget* owner, const char* name, bool shownOnly = false);
core::TMoneyEdit* NewStageAmount(QWidget* owner, const char* name, bool shownOnly = false);
// An editable staff combo (names with their staff codes) of a staff class; -1 for all classes.
QComboBox* NewStageStaffCombo(QWidget* owner, const char* name, int staffClass = -1);
// A shown-only list of the billing modes.
QComboBox* NewBillingModeCombo(QWidget* owner, const char* name);
// A check list of dictionary values, ticked as stored.
QListWidget* NewStageCheckList(QWidget* owner, const char* name);

// Two date-time edits of a period side by side: "from 至 to".
QWidget* NewStagePeriod(QWidget* owner, QWidget* from, QWidget* to);

// Selects the billing mode of the stored text; none when it is no mode.
void ShowBillingMode(QComboBox* combo, const QString& mode);
// A stored value as the column holds it ("33.3333", "150"); empty for NULL and zero.
void ShowStoredValue(QLineEdit* edit, const std::optional<Money>& value);

} // namespace rental
