/*
 * Builds the pay year and month filters of the commission lists and presets or reads their combo
 * boxes on a query form. The filters and the lookups share the control names kYear and kMonth;
 * these names are the only link between a filter built here and the combo box the form later
 * creates for it.
 */
#include "finance/PayMonthFilter.h"

#include "core/lists/QueryListForm.h"
#include "db/Clock.h"

#include <QComboBox>
#include <QDate>

namespace finance {

namespace {

const QString kYear = QStringLiteral("CBYear");
const QString kMonth = QStringLiteral("CBMonth");

QComboBox* combo(const core::QueryListForm& form, const QString& name) {
    return qobject_cast<QComboBox*>(form.filterControl(name));
}

} // namespace

core::TextFilter PayYearFilter(bool conditions) {
    core::TextFilter f(kYear, QStringLiteral("年份"), {}, core::FilterMatch::Equals, core::FilterControl::FixedList);
    const int now = db::localToday().year();
    // Twenty-one years centred on today: in 2024 the list runs from 2014 to 2034, and with
    // `conditions` each item gets a condition at the same index.
    for (int y = now - 10; y <= now + 10; ++y) {
        f.items << QString::number(y);
        if (conditions)
            f.conditions << QStringLiteral(" and a.GzYear = %1 ").arg(y);
    }
    return f;
}

core::TextFilter PayMonthFilter(bool conditions) {
    core::TextFilter f(kMonth, QStringLiteral("月份"), {}, core::FilterMatch::Equals, core::FilterControl::FixedList);
    for (int m = 1; m <= 12; ++m) {
        // Zero-padded, so month 3 is listed as "03"; ChosenPayMonth's toInt turns "03" back into
        // 3.
        f.items << QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        if (conditions)
            f.conditions << QStringLiteral(" and a.GzMonth = %1 ").arg(m);
    }
    return f;
}

void PresetPayMonth(core::QueryListForm& form) {
    const QDate today = db::localToday();
    if (QComboBox* year = combo(form, kYear)) {
        year->setEditable(false);
        // The year list is built around the current year, so that year's text is normally found
        // among the items.
        year->setCurrentIndex(year->findText(QString::number(today.year())));
    }
    if (QComboBox* month = combo(form, kMonth)) {
        month->setEditable(false);
        // Items run "01" to "12" in order, so May (month 5) is index 4, which shows "05".
        month->setCurrentIndex(today.month() - 1);
    }
}

int ChosenPayYear(const core::QueryListForm& form) {
    const QComboBox* year = combo(form, kYear);
    // Gives 0 when the form has no such control, and likewise for the month below.
    return year ? year->currentText().toInt() : 0;
}

int ChosenPayMonth(const core::QueryListForm& form) {
    const QComboBox* month = combo(form, kMonth);
    return month ? month->currentText().toInt() : 0;
}

} // namespace finance
