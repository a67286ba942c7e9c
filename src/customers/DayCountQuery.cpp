#include "customers/DayCountQuery.h"

namespace customers {

QString DayCountStatement(const QString& rows, const QString& groupHead, const QString& totalHead,
                          const QString& groupBy) {
    QString days;
    for (int n = 1; n <= 31; ++n)
        days += QStringLiteral(", NULLIF(SUM(CASE t.dd WHEN %1 THEN 1 ELSE 0 END), 0) AS day%1").arg(n);
    return QStringLiteral("SELECT * FROM (") + groupHead + QStringLiteral("COUNT(*) AS SumDay") + days +
           QStringLiteral(" FROM (") + rows + QStringLiteral(") t") + groupBy + QStringLiteral(" UNION ALL ") + totalHead +
           QStringLiteral("COUNT(*) AS SumDay") + days + QStringLiteral(" FROM (") + rows +
           QStringLiteral(") t) s ORDER BY PXID, SumDay DESC, hj");
}

} // namespace customers
