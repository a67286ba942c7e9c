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
    const Money points = m.pointsGiven ? m.points : Money();
    const Money money = m.moneyGiven ? m.money : Money();
    {
        // The increment, with the values it produced: the balances before are these minus it,
        // whatever another workstation wrote just before.
        const bool guarded = m.refuseOverdraw && money < Money();
        const bool pointsGuarded = m.refusePointsOverdraw && points < Money();
        QString sql = QStringLiteral("UPDATE CustomInfo SET DanJifen = COALESCE(DanJifen, 0) + ?, "
                                     "DanMoneys = COALESCE(DanMoneys, 0) + ? WHERE CustomID = ? ");
        // What is left may not fall below zero (engine rounding aside).
        if (guarded)
            sql += QStringLiteral("AND COALESCE(DanMoneys, 0) + ? > -0.00005 ");
        if (pointsGuarded)
            sql += QStringLiteral("AND COALESCE(DanJifen, 0) + ? > -0.00005 ");
        db::Query q(conn, sql + QStringLiteral("RETURNING DanJifen, DanMoneys"));
        q.bind(points.toDb()).bind(money.toDb()).bind(m.customId);
        if (guarded)
            q.bind(money.toDb());
        if (pointsGuarded)
            q.bind(points.toDb());
        q.exec();
        if (!q.next()) {
            if (guarded || pointsGuarded) {
                db::Query now(conn, QStringLiteral("SELECT COALESCE(DanJifen, 0), COALESCE(DanMoneys, 0) FROM CustomInfo "
                                                   "WHERE CustomID = ?"));
                now.bind(m.customId).exec();
                if (now.next()) {
                    if (guarded && (!pointsGuarded || now.money(1).value_or(Money()) + money < Money()))
                        throw core::Refusal(QStringLiteral("客户余额不足！"));
                    throw core::Refusal(m.pointsRefusal);
                }
            }
            throw db::Error(QStringLiteral("PostCustomerMovement"), QStringLiteral("no customer %1").arg(m.customId));
        }
        out.newPoints = Money::fromDb(q.value(0)).value_or(Money());
        out.newMoney = Money::fromDb(q.value(1)).value_or(Money());
    }
    out.oldPoints = out.newPoints - points;
    out.oldMoney = out.newMoney - money;
    out.code = m.code.trimmed();
    if (out.code.isEmpty())
        out.code = core::server::fn_GetDanCode(
            conn, now, m.kind == XfPointsExchange ? core::XuhaoPointsExchange : core::XuhaoRecharge);
    const QDateTime date = m.date.isValid() ? m.date : now;
    const QVariant noMoney{QMetaType(QMetaType::QString)};
    out.recnum = conn.scalar(QStringLiteral("INSERT INTO CustomInfo_Xf (XFCode, XFtype, CustomID, XFDate, OldJifen, Jifen, "
                             "OldCzMoneys, CzMoneys, DhGoodsName, DhNumber, DepartID, JsrMan, Notes, InputMan, "
                             "Inputdate, Flags) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING XFRecnum"),
              {out.code, m.kind, m.customId, db::dateTimeToDb(date), out.oldPoints.toDb(),
               m.pointsGiven ? m.points.toDb() : noMoney, out.oldMoney.toDb(), m.moneyGiven ? m.money.toDb() : noMoney,
               m.giftName.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(m.giftName.trimmed()),
               m.giftCount ? QVariant(*m.giftCount) : QVariant(QMetaType(QMetaType::Int)),
               m.departId ? QVariant(*m.departId) : QVariant(QMetaType(QMetaType::Int)),
               m.handler.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(m.handler.trimmed()),
               m.notes, m.operatorId, db::dateTimeToDb(now), m.flags})
                     .toLongLong();
    tx.commit();
    return out;
}

} // namespace customers
