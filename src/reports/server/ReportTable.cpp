/*
 * Looks up a report table's fields by name with letter case ignored, and reads one cell or a whole
 * column's sum. A missing field or an out-of-range row gives an empty QVariant or a zero amount
 * instead of failing.
 */
#include "reports/server/ReportTable.h"

namespace reports {

int ReportTable::column(const QString& field) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant ReportTable::value(int row, const QString& field) const {
    const int c = column(field);
    // A row may hold fewer cells than there are fields, so the column is also checked against this
    // row's own size.
    if (row < 0 || row >= rows.size() || c < 0 || c >= rows[row].size())
        return {};
    return rows[row][c];
}

Money ReportTable::sum(const QString& field) const {
    Money total;
    const int c = column(field);
    if (c < 0)
        return total;
    for (const auto& row : rows)
        if (c < row.size())
            total += Money::fromDb(row[c]).value_or(Money());
    return total;
}

} // namespace reports
