/*
 * Builds one statement from two halves joined by UNION ALL: the grouped counts and a single total
 * over the same `rows`, with columns matching DayCountColumns.
 */
#include "customers/DayCountQuery.h"

namespace customers {

QString DayCountStatement(const QString& rows, const QString& groupHead, const QString& totalHead,
                          const QString& groupBy) {
    QString days;
    // For n = 3 this appends ", NULLIF(SUM(CASE t.dd WHEN 3 THEN 1 ELSE 0 END), 0) AS day3";
    // NULLIF turns a zero count into NULL, so empty days show blank.
    for (int n = 1; n <= 31; ++n)
        days += QStringLiteral(", NULLIF(SUM(CASE t.dd WHEN %1 THEN 1 ELSE 0 END), 0) AS day%1").arg(n);
    // The outer SELECT wraps the union so that ORDER BY can sort on PXID first and keep the total
    // row last.
    return QStringLiteral("SELECT * FROM (") + groupHead + QStringLiteral("COUNT(*) AS SumDay") + days +
           QStringLiteral(" FROM (") + rows + QStringLiteral(") t") + groupBy + QStringLiteral(" UNION ALL ") + totalHead +
           QStringLiteral("COUNT(*) AS SumDay") + days + QStringLiteral(" FROM (") + rows +
           QStringLiteral(") t) s ORDER BY PXID, SumDay DESC, hj");
}

QVector<core::ListColumn> DayCountColumns(const QString& groupCaption) {
    QVector<core::ListColumn> columns = {
        {QStringLiteral("hj"), groupCaption, 90},
        {QStringLiteral("SumDay"), QStringLiteral("总数量"), 56, core::FieldKind::Unknown, Qt::AlignRight | Qt::AlignVCenter},
    };
    for (int n = 1; n <= 31; ++n)
        columns.push_back({QStringLiteral("day%1").arg(n), QStringLiteral("%1日").arg(n), 34, core::FieldKind::Unknown,
                           Qt::AlignRight | Qt::AlignVCenter});
    return columns;
}

} // namespace customers
