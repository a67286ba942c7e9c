/*
 * Keeps a customer's 租车消费 points in step with an order's settlement. readOrder reads the order
 * once, and pointsDue computes what its customer earns from the amount collected and the customer
 * type's per-yuan rate (PointsEarned). bringPointsTo then posts, per customer, only the difference
 * from what the ledger already holds, through PostPointsMovement. TakeBackSettlementPoints uses
 * the same path with nothing due, so everything given is reversed even after the order row is
 * gone.
 */
#include "documents/server/SettlementPoints.h"

#include "customers/server/PointsMovement.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "documents/server/DocumentFlags.h"

#include <map>
#include <optional>

namespace documents::server {

namespace {

constexpr int kConsumption = 0; // CustomInfo_Xf.XFtype 租车消费

// The order as its points depend on it.
struct PointsOrder {
    QString number;
    QString customCode;
    std::optional<int> departId;
    QDateTime settled; // invalid: not settled
    bool counts = false; // a rental or long-term order, settled and not void
    // SumShoukMoney, or zero when it is NULL.
    Money collected;
};

// No value when no row has this FixNum, and the caller then posts nothing.
std::optional<PointsOrder> readOrder(db::Connection& conn, qint64 fixNum) {
    db::Query q(conn, QStringLiteral("SELECT CarCode, CustomCode, DepartID, JiesuanDate, COALESCE(FixType, 0), "
                                     "COALESCE(DanjuFlags, 0), SumShoukMoney FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(fixNum).exec();
    if (!q.next())
        return std::nullopt;
    PointsOrder o;
    o.number = q.text(0).trimmed();
    o.customCode = q.text(1).trimmed();
    if (!q.isNull(2))
        o.departId = int(q.integer(2));
    if (!q.isNull(3))
        o.settled = q.dateTime(3);
    const int kind = int(q.integer(4));
    // FixType and DanjuFlags come through COALESCE, so NULL means kind 0 and no flags.
    o.counts = (kind == KindRental || kind == KindLongTerm) && o.settled.isValid() && !(q.integer(5) & FlagVoid);
    o.collected = q.money(6).value_or(Money());
    return o;
}

// The points each customer holds from the order's 租车消费 rows, by CustomID.
std::map<qint64, Money> pointsGiven(db::Connection& conn, const QString& number) {
    std::map<qint64, Money> given;
    db::Query q(conn, QStringLiteral("SELECT CustomID, SUM(COALESCE(Jifen, 0)) FROM CustomInfo_Xf "
                                     "WHERE XFtype = ? AND XFCode = ? GROUP BY CustomID"));
    q.bind(kConsumption).bind(number).exec();
    while (q.next())
        given[q.integer(0)] = q.money(1).value_or(Money());
    return given;
}

// The points the order's customer earns now, by CustomID: none when the order does not count or
// names no customer.
std::map<qint64, Money> pointsDue(db::Connection& conn, const PointsOrder& o) {
    if (!o.counts || o.customCode.isEmpty())
        return {};
    db::Query q(conn, QStringLiteral("SELECT c.CustomID, t.TypeJifen FROM CustomInfo c LEFT JOIN CustomInfo_Type t "
                                     "ON t.CustomType = c.CustomType AND t.TypeFlag = 0 WHERE c.CustomCode = ?"));
    q.bind(o.customCode).exec();
    // A customer code with no customer row earns nothing, so whatever was given is taken back.
    if (!q.next())
        return {};
    // A customer type without a TypeFlag = 0 row leaves TypeJifen NULL through the LEFT JOIN,
    // which reads as zero and so gives no points.
    return {{q.integer(0), PointsEarned(o.collected, q.money(1).value_or(Money()))}};
}

// Brings the order's 租车消费 rows to `due`, customer by customer in ascending CustomID.
void bringPointsTo(db::Connection& conn, const PointsOrder& o, const std::map<qint64, Money>& due,
                   const QString& operatorId) {
    // The change starts as minus what is held, then what is due is added. For example, 30 held and
    // 45 due posts +15, and 30 held with nothing due posts -30. A customer who held points but is
    // no longer due any gets only the minus.
    std::map<qint64, Money> change = pointsGiven(conn, o.number);
    for (auto& [customId, points] : change)
        points = -points;
    for (const auto& [customId, points] : due)
        change[customId] += points;
    for (const auto& [customId, points] : change) {
        // Held equal to due nets to zero, so saving an unchanged settlement again writes no row.
        if (points.isZero())
            continue;
        customers::server::PointsMovement m;
        m.customId = customId;
        m.kind = kConsumption;
        m.code = o.number;
        const bool earned = points > Money();
        // A negative movement is posted with an invalid date; a positive one is dated at the
        // settlement.
        m.date = earned ? o.settled : QDateTime();
        m.points = points;
        m.departId = o.departId;
        m.operatorId = operatorId;
        m.notes = earned ? QStringLiteral("结算积分") : QStringLiteral("扣回积分");
        customers::server::PostPointsMovement(conn, m);
    }
}

} // namespace

Money PointsEarned(const Money& collected, const Money& perYuan) {
    // Nothing collected, or a rate of zero or below, gives zero points.
    if (collected <= Money() || perYuan <= Money())
        return {};
    // Both in ten-thousandths: the product is in (1/10000)² of a point.
    const __int128 product = static_cast<__int128>(collected.raw()) * perYuan.raw();
    // For example, 123.4567 collected at 2 per yuan gives 1234567 × 20000 = 24691340000, divided
    // by 10000² gives 246. Integer division of positive values rounds down, and __int128 keeps the
    // product from overflowing 64 bits.
    const __int128 whole = product / (static_cast<__int128>(Money::Scale) * Money::Scale);
    return Money::fromUnits(static_cast<std::int64_t>(whole));
}

void GrantSettlementPoints(db::Connection& conn, qint64 fixNum, const QString& operatorId) {
    const auto order = readOrder(conn, fixNum);
    // The ledger rows are matched by the order number, so an order without one posts nothing.
    if (!order || order->number.isEmpty())
        return;
    bringPointsTo(conn, *order, pointsDue(conn, *order), operatorId);
}

void TakeBackSettlementPoints(db::Connection& conn, const QString& orderNumber, const QString& operatorId) {
    // Built without the order's row, which may be gone: only the number and the store are filled
    // in.
    PointsOrder order;
    order.number = orderNumber.trimmed();
    if (order.number.isEmpty())
        return;
    // The store the points were given in.
    const QVariant store = conn.scalar(QStringLiteral("SELECT MAX(DepartID) FROM CustomInfo_Xf WHERE XFtype = ? AND "
                                                      "XFCode = ?"),
                                       {kConsumption, order.number});
    if (store.isValid() && !store.isNull())
        order.departId = store.toInt();
    // With nothing due, each customer's held sum is posted back negated.
    bringPointsTo(conn, order, {}, operatorId);
}

} // namespace documents::server
