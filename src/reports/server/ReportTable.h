#pragma once

#include "db/Money.h"

#include <QMetaType>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace reports {

// What a report procedure returns: its fields in order and one row of values per group. Amounts
// are exact decimal text (Money::toDb), counts integers (or halves, as doubles, for shares),
// rates doubles rounded to two decimals, dates QDateTime; an empty figure is NULL.
struct ReportTable {
    QStringList fields;
    QVector<QVector<QVariant>> rows;

    // The position of a field (letter case ignored); -1 when the table has none.
    int column(const QString& field) const;
    QVariant value(int row, const QString& field) const;
    // The field summed over every row as an amount (NULL counts 0).
    Money sum(const QString& field) const;
};

} // namespace reports

Q_DECLARE_METATYPE(reports::ReportTable)
