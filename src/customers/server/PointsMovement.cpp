#include "customers/server/PointsMovement.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Query.h"

namespace customers::server {

void PostPointsMovement(db::Connection& conn, const PointsMovement& m) {
    if (m.points.isZero())
        return;
    const QDateTime now = conn.serverNow();
    // The increment, with the value it produced: the points before are that less the increment,
    // whatever another workstation wrote just before.
    db::Query q(conn, QStringLiteral("UPDATE CustomInfo SET DanJifen = COALESCE(DanJifen, 0) + ? WHERE CustomID = ? "
                                     "RETURNING DanJifen"));
    q.bind(m.points.toDb()).bind(m.customId).exec();
    if (!q.next())
        throw db::Error(QStringLiteral("PostPointsMovement"), QStringLiteral("no customer %1").arg(m.customId));
    const Money before = Money::fromDb(q.value(0)).value_or(Money()) - m.points;
    const QString handler = m.operatorId.trimmed();
    conn.exec(QStringLiteral("INSERT INTO CustomInfo_Xf (XFCode, XFtype, CustomID, XFDate, OldJifen, Jifen, DepartID, "
                             "JsrMan, Notes, InputMan, Inputdate, Flags) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
              {m.code.trimmed(), m.kind, m.customId, db::dateTimeToDb(m.date.isValid() ? m.date : now), before.toDb(),
               m.points.toDb(), m.departId ? QVariant(*m.departId) : QVariant(QMetaType(QMetaType::Int)),
               handler.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(handler), m.notes, handler,
               db::dateTimeToDb(now)});
}

} // namespace customers::server
