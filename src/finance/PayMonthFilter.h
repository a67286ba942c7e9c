#pragma once

#include "core/lists/ListDefinition.h"

namespace core {
class QueryListForm;
}

namespace finance {

// The pay year and month of the commission lists: a year list from ten years before to ten years
// after the current one and a month list "01" to "12", both fixed (nothing typed), preset to the
// current month. With `conditions` each choice adds " and a.GzYear = ..." / " and a.GzMonth = ...".
core::TextFilter PayYearFilter(bool conditions);
core::TextFilter PayMonthFilter(bool conditions);
void PresetPayMonth(core::QueryListForm& form);
int ChosenPayYear(const core::QueryListForm& form);
int ChosenPayMonth(const core::QueryListForm& form);

} // namespace finance
