/*
 * Keeps a car's affiliation block in CarListInfo in step with the affiliation contracts in
 * CarRepInfo. MirrorGuakaoOnCar reads one contract and clears its number from cars it no longer
 * names, or from every car when it is void. It then stops if the plate has another running
 * contract, and otherwise writes the flag bits, term and prices onto the car with that plate. Each
 * write first opens a db::SanctionedWrites mark on the connection, and all of it runs in the
 * caller's transaction.
 */
#include "documents/server/AffiliationBlock.h"
#include "documents/server/DocumentKinds.h"

#include "db/Connection.h"
#include "db/WriteGuard.h"
#include "db/DateTimeText.h"
#include "db/Money.h"
#include "db/Query.h"

namespace documents::server {

QString RunningGuakaoOf(db::Connection& conn, const QString& plate, qint64 ownId) {
    // Both the terminated bit and the void bit must be clear; of several such contracts, the
    // lowest FixNum is returned.
    db::Query q(conn, QStringLiteral("SELECT CarCode FROM CarRepInfo WHERE FixType = ? AND CarCPH = ? AND FixNum <> ? "
                                     "AND (GuakaoFlag & ?) = 0 AND (DanjuFlags & ?) = 0 ORDER BY FixNum LIMIT 1"));
    q.bind(kAffiliationKind).bind(plate.trimmed()).bind(ownId).bind(kContractTerminated).bind(kVoid).exec();
    return q.next() ? q.text(0).trimmed() : QString();
}

void ClearGuakaoOnCars(db::Connection& conn, const QString& number, const QString& keptPlate) {
    // A blank contract number writes nothing.
    if (number.trimmed().isEmpty())
        return;
    db::SanctionedWrites mark(conn);
    // The negated mask clears only the three affiliation bits and keeps any other bits of
    // GuakaoFlag. With the default empty keptPlate, every car with a nonempty plate that names the
    // contract is cleared. A car whose CarCPH is NULL or empty never matches the inequality.
    conn.exec(QStringLiteral("UPDATE CarListInfo SET GuakaoFlag = GuakaoFlag & ?, GuakaoCode = NULL, "
                             "GuakaBeginDate = NULL, GuakaEndDate = NULL, GuakaoBl = NULL, GuakaoCxPrice = NULL, "
                             "GuakaoFee = NULL WHERE GuakaoCode = ? AND CarCPH <> COALESCE(?, '')"),
              {~int(CarAffiliated | CarFixedPrice | CarAffiliationEnded), number.trimmed(), keptPlate.trimmed()});
}

void MirrorGuakaoOnCar(db::Connection& conn, qint64 fixNum) {
    db::Query c(conn, QStringLiteral("SELECT CarCode, CarCPH, QixianType, CarBeginDate, CarEndDate, GuakaoBl, "
                                     "GuakaoCxPrice, CarDayPrice, GuakaoFlag, DanjuFlags FROM CarRepInfo WHERE FixNum = ?"));
    c.bind(fixNum).exec();
    // An unknown fixNum changes nothing.
    if (!c.next())
        return;
    const QString number = c.text(0).trimmed();
    const QString plate = c.text(1).trimmed();
    // A void contract holds no car.
    if (c.integer(9) & kVoid) {
        ClearGuakaoOnCars(conn, number);
        return;
    }
    // A car this contract no longer names keeps nothing of it.
    ClearGuakaoOnCars(conn, number, plate);
    // An old contract of a car that runs another leaves the car's block alone.
    if (!RunningGuakaoOf(conn, plate, fixNum).isEmpty())
        return;
    // For example, a terminated contract with 固定结算价 gives bits 1 | 2 | 4 = 7, while a running
    // contract without it gives 1.
    const bool terminated = c.integer(8) & kContractTerminated;
    int bits = CarAffiliated;
    if (c.text(2).trimmed() == QStringLiteral("固定结算价"))
        bits |= CarFixedPrice;
    if (terminated)
        bits |= CarAffiliationEnded;
    db::SanctionedWrites mark(conn);
    // The order follows the placeholders: mask, bits, number, begin, end, share, over-mileage
    // price, then CarDayPrice as GuakaoFee, then the plate. The dates go through dateTimeFromDb
    // and dateTimeToDb so they are written in the connection's own form.
    QVariantList values{~int(CarAffiliated | CarFixedPrice | CarAffiliationEnded), bits, number,
                        db::dateTimeToDb(db::dateTimeFromDb(c.value(3))), db::dateTimeToDb(db::dateTimeFromDb(c.value(4))),
                        moneyToDb(c.money(5)), moneyToDb(c.money(6)), moneyToDb(c.money(7)), plate};
    // A terminated contract writes only onto a car that still shows its ended block: once 挂靠转自有
    // cleared the block the car is its owner's again, and the old contract gives it nothing back.
    if (terminated)
        values << number;
    conn.exec(QStringLiteral("UPDATE CarListInfo SET GuakaoFlag = (GuakaoFlag & ?) | ?, GuakaoCode = ?, "
                             "GuakaBeginDate = ?, GuakaEndDate = ?, GuakaoBl = ?, GuakaoCxPrice = ?, GuakaoFee = ? "
                             "WHERE CarCPH = ?")
                  + (terminated ? QStringLiteral(" AND GuakaoCode = ?") : QString()),
              values);
}

// Only the ended bit is added; the other bits and columns stay as they are.
void MarkGuakaoEndedOnCar(db::Connection& conn, const QString& plate, const QString& number) {
    db::SanctionedWrites mark(conn);
    conn.exec(QStringLiteral("UPDATE CarListInfo SET GuakaoFlag = GuakaoFlag | ? WHERE CarCPH = ? AND GuakaoCode = ?"),
              {int(CarAffiliationEnded), plate.trimmed(), number.trimmed()});
}

} // namespace documents::server
