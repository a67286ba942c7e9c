#pragma once

#include "core/lists/ListDefinition.h"

#include <QString>

// The lists of the vehicle event records: one declaration for the seven kinds, each kind
// giving its columns, date kinds, filters, status selectors and totals from one table.
namespace fleet {

// The docked list of a kind (0 to 6): form name ("TFrmCarYearCheck"), caption, the kind's
// records of the operator's stores newest first, its grid section and export title.
core::ListDefinition CarRecordListDefinition(int kind);

// The form name of the kind's list, its feature key.
QString CarRecordListName(int kind);

// The date kind the list shows first ("用车日期" for internal use), an index of dateKinds.
int CarRecordFirstDateKind(int kind);

} // namespace fleet
