#include "core/server/Numbering.h"

#include "db/Connection.h"
#include "db/Query.h"

namespace core::server {

QString composeDanCode(const QString& prefix, const QDate& date, qint64 runningNumber) {
    return prefix.trimmed() + date.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('-')
         + QString::number(runningNumber).rightJustified(4, QLatin1Char('0'));
}

QString fn_GetDanCode(db::Connection& conn, const QDateTime& date, int series) {
    // One UPDATE takes the row lock (PostgreSQL) or the write lock (SQLite), so the number
    // read back is ours alone.
    db::Query q(conn, QStringLiteral(
        "UPDATE SetXuhaoNo SET CurrNo = "
        "  (CASE WHEN COALESCE(MaxNo, 0) > 0 AND COALESCE(CurrNo, COALESCE(MinNo, 1)) > MaxNo "
        "        THEN COALESCE(MinNo, 1) ELSE COALESCE(CurrNo, COALESCE(MinNo, 1)) END) + 1 "
        "WHERE XuNo = ? RETURNING CurrNo - 1, Qianzui"));
    q.bind(series).exec();
    if (!q.next())
        return {};
    const qint64 running = q.integer(0);
    const QString prefix = q.text(1);
    while (q.next()) {
    }
    return composeDanCode(prefix, date.date(), running);
}

} // namespace core::server
