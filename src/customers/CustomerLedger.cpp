#include "customers/CustomerLedger.h"

#include "core/base/Numbering.h"
#include "core/base/Refusal.h"
#include "core/server/Numbering.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Query.h"

namespace customers {

PostedMovement PostCustomerMovement(db::Connection& conn, const CustomerMovement& m) {
    db::Transaction tx(conn);
    const QDateTime now = conn.serverNow();
    PostedMovement out;
    {
        // The increment, with the values it produced: the balances before are these minus it,
        // whatever another workstation wrote just before.
        const bool guarded = m.refuseOverdraw && m.money < Money();
        db::Query q(conn, QStringLiteral("UPDATE CustomInfo SET DanJifen = COALESCE(DanJifen, 0) + ?, "
                                         "DanMoneys = COALESCE(DanMoneys, 0) + ? WHERE CustomID = ? ")
                              + (guarded ? QStringLiteral("AND COALESCE(DanMoneys, 0) + ? > -0.00005 ") : QString())
                              + QStringLiteral("RETURNING DanJifen, DanMoneys"));
        q.bind(m.points.toDb()).bind(m.money.toDb()).bind(m.customId);
        if (guarded)
            q.bind(m.money.toDb()); // what is left may not fall below zero (engine rounding aside)
        q.exec();
        if (!q.next()) {
            if (guarded && conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CustomInfo WHERE CustomID = ?"),
                                       {m.customId}).toInt() > 0)
                throw core::Refusal(QStringLiteral("客户余额不足！"));
            throw db::Error(QStringLiteral("PostCustomerMovement"), QStringLiteral("no customer %1").arg(m.customId));
        }
        out.newPoints = Money::fromDb(q.value(0)).value_or(Money());
        out.newMoney = Money::fromDb(q.value(1)).value_or(Money());
    }
    out.oldPoints = out.newPoints - m.points;
    out.oldMoney = out.newMoney - m.money;
    out.code = m.code.trimmed();
    if (out.code.isEmpty())
        out.code = core::server::fn_GetDanCode(
            conn, now, m.kind == XfPointsExchange ? core::XuhaoPointsExchange : core::XuhaoRecharge);
    const QDateTime date = m.date.isValid() ? m.date : now;
    conn.exec(QStringLiteral("INSERT INTO CustomInfo_Xf (XFCode, XFtype, CustomID, XFDate, OldJifen, Jifen, "
                             "OldCzMoneys, CzMoneys, DhGoodsName, DhNumber, DepartID, JsrMan, Notes, InputMan, "
                             "Inputdate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {out.code, m.kind, m.customId, db::dateTimeToDb(date), out.oldPoints.toDb(), m.points.toDb(),
               out.oldMoney.toDb(), m.money.toDb(),
               m.giftName.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(m.giftName.trimmed()),
               m.giftCount ? QVariant(*m.giftCount) : QVariant(QMetaType(QMetaType::Int)),
               m.departId ? QVariant(*m.departId) : QVariant(QMetaType(QMetaType::Int)),
               m.handler.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(m.handler.trimmed()),
               m.notes, m.operatorId, db::dateTimeToDb(now)});
    tx.commit();
    return out;
}

} // namespace customers
