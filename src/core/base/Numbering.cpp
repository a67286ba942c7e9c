#include "core/base/Numbering.h"

#include "core/base/UntDM_data.h"
#include "core/server/Numbering.h"
#include "db/Error.h"

namespace core {

qint64 RunningNumberOf(const QString& number) {
    const int dash = number.indexOf(QLatin1Char('-'));
    const QString part = dash >= 0 ? number.mid(dash + 1) : number.right(8);
    bool ok = false;
    const qint64 value = part.trimmed().toLongLong(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("NewDanCode"), QStringLiteral("'%1' is not a valid integer value").arg(part));
    return value;
}

void NewDanCode(int series, QString& code) {
    db::Connection& conn = DM_data->conn();
    const QString number = server::fn_GetDanCode(conn, conn.serverNow(), series);
    if (number.trimmed().isEmpty())
        return;
    const qint64 next = RunningNumberOf(number) + 1;
    // The server function has already advanced the counter; this write never moves it back,
    // so a workstation that numbered in between keeps its place.
    conn.exec(QStringLiteral("UPDATE SetXuhaoNo SET CurrNo = ? WHERE XuNo = ? AND COALESCE(CurrNo, 0) < ?"),
              {next, series, next});
    code = number;
}

} // namespace core
