/*
 * Writes one points-only movement row for a customer. It returns early on zero points, marks the
 * caller's transaction as a sanctioned writer, reads the points the customer holds under
 * LockCustomerBalances, and inserts the row with those points as OldJifen and the increment as
 * Jifen.
 */
#include "customers/server/PointsMovement.h"
#include "customers/server/CustomerBalances.h"

#include "db/Connection.h"
#include "db/WriteGuard.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Query.h"

namespace customers::server {

void PostPointsMovement(db::Connection& conn, const PointsMovement& m) {
    // Zero points make no row at all, so no lock is taken and no mark is set.
    if (m.points.isZero())
        return;
    db::SanctionedWrites mark(conn); // a sanctioned writer of the customers' movements
    // The server's clock stamps Inputdate, and XFDate as well when the movement's date is invalid.
    const QDateTime now = conn.serverNow();
    // The points before, under the customer's lock: the row adds the increment to them.
    const auto stored = LockCustomerBalances(conn, m.customId);
    if (!stored)
        throw db::Error(QStringLiteral("PostPointsMovement"), QStringLiteral("no customer %1").arg(m.customId));
    // A blank operator leaves JsrMan NULL but writes the empty trimmed text to InputMan. A missing
    // department goes in as an Int-typed NULL, and Flags is always 0.
    const QString handler = m.operatorId.trimmed();
    conn.exec(QStringLiteral("INSERT INTO CustomInfo_Xf (XFCode, XFtype, CustomID, XFDate, OldJifen, Jifen, DepartID, "
                             "JsrMan, Notes, InputMan, Inputdate, Flags) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
              {m.code.trimmed(), m.kind, m.customId, db::dateTimeToDb(m.date.isValid() ? m.date : now),
               stored->points.toDb(), m.points.toDb(),
               m.departId ? QVariant(*m.departId) : QVariant(QMetaType(QMetaType::Int)),
               handler.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(handler), m.notes, handler,
               db::dateTimeToDb(now)});
}

} // namespace customers::server
