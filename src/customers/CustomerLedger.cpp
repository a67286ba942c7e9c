#include "customers/CustomerLedger.h"

#include "core/base/Numbering.h"
#include "core/base/Refusal.h"
#include "core/server/Numbering.h"
#include "customers/server/CustomerBalances.h"
#include "db/Connection.h"
#include "db/WriteGuard.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Query.h"

namespace customers {

PostedMovement PostCustomerMovement(db::Connection& conn, const CustomerMovement& m) {
    db::Transaction tx(conn);
    db::SanctionedWrites mark(conn); // the customers' ledger is one of the sanctioned writers
    const QDateTime now = conn.serverNow();
    PostedMovement out;
    const Money points = m.pointsGiven ? m.points : Money();
    const Money money = m.moneyGiven ? m.money : Money();
    // The balances under the customer's lock: the movement row adds to them as it is inserted
    // (server::CustomerBalances), so what is read here is what it adds to, whatever another
    // workstation wrote just before, and two workstations never spend one balance twice.
    const auto stored = server::LockCustomerBalances(conn, m.customId);
    if (!stored)
        throw db::Error(QStringLiteral("PostCustomerMovement"), QStringLiteral("no customer %1").arg(m.customId));
    // What is left may not fall below zero.
    if (m.refuseOverdraw && money < Money() && stored->money + money < Money())
        throw core::Refusal(QStringLiteral("客户余额不足！"));
    if (m.refusePointsOverdraw && points < Money() && stored->points + points < Money())
        throw core::Refusal(m.pointsRefusal);
    out.oldPoints = stored->points;
    out.oldMoney = stored->money;
    out.newPoints = out.oldPoints + points;
    out.newMoney = out.oldMoney + money;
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
