#include "finance/FinSyInfoData.h"

#include "db/Connection.h"
#include "db/Query.h"

namespace finance {

std::optional<ReceiptBusiness> LoadReceiptBusiness(db::Connection& conn, int kind, qint64 businessId) {
    QString sql;
    if (kind >= -3 && kind <= 0)
        sql = QStringLiteral("SELECT CarCode, CustomCode, UserName, DepartID FROM CarRepInfo WHERE FixNum = ?");
    else if (kind == 1)
        sql = QStringLiteral("SELECT a.XFCode, c.CustomCode, c.CustomName, a.DepartID FROM CustomInfo_Xf a "
                             "LEFT JOIN CustomInfo c ON c.CustomID = a.CustomID WHERE a.XFRecnum = ?");
    else
        return std::nullopt;
    db::Query q(conn, sql);
    q.bind(businessId).exec();
    if (!q.next())
        return std::nullopt;
    ReceiptBusiness b;
    b.carCode = q.text(0).trimmed();
    b.customCode = q.text(1).trimmed();
    b.userName = q.text(2).trimmed();
    if (!q.isNull(3))
        b.departId = int(q.integer(3));
    return b;
}

} // namespace finance
