#pragma once

#include "core/lists/ListDefinition.h"

#include <QString>
#include <QVector>

namespace customers {

// The statement of a statistics grid that counts rows per group and per day of the month:
// `rows` is a SELECT whose rows carry the day of the month as `dd`; `groupHead` and
// `totalHead` begin the group rows (PXID 0) and the total row "合计" (PXID 1) up to the counts;
// `groupBy` groups the rows (alias t). Days without rows are empty. The order: groups by count,
// largest first, then the total row. The values of `rows` are bound twice, once for each half.
QString DayCountStatement(const QString& rows, const QString& groupHead, const QString& totalHead,
                          const QString& groupBy);

// The grid columns of such a statement: the group `hj` under `groupCaption`, the count of the
// whole month and one column per day.
QVector<core::ListColumn> DayCountColumns(const QString& groupCaption);

} // namespace customers
