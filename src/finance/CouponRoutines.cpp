/*
 * Checks and takes cash coupons given as a typed list of numbers. couponProblem reads one coupon's
 * bits, dates, value and store scope and builds the reason it cannot pay. GetCouponState runs it
 * over each distinct number, keeps the first problem and sums the face values. UseCoupons marks
 * each number used with one conditional update and calls couponProblem only when that update
 * fails, to name why. A repeated number is a problem in the check and an error in the use.
 */
#include "finance/CouponRoutines.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "finance/CouponData.h"

#include <QSet>

namespace finance {

namespace {

const QString kCoupon = QStringLiteral("代金券");

// Why one coupon may not pay in the store today; empty when it may. `faceValue` gets its value.
QString couponProblem(db::Connection& conn, const QString& code, std::optional<int> storeId, const QDate& today,
                      Money& faceValue) {
    db::Query q(conn, QStringLiteral("SELECT DjFlag, BeginDate, EndDate, Moneys FROM CashCouponInfo WHERE DjCode = ?"));
    q.bind(code).exec();
    if (!q.next())
        return kCoupon + code + QStringLiteral("不存在");
    // A NULL amount counts as zero, so it adds nothing to the sum.
    faceValue = q.money(3).value_or(Money());
    QStringList reasons;
    const QString state = CouponStateText(int(q.integer(0)), q.dateTime(1), q.dateTime(2), today);
    if (!state.isEmpty())
        reasons << state;
    db::Query scope(conn, QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN DepartID = ? THEN 1 ELSE 0 END), 0) "
                                         "FROM DataGuanxia WHERE C_code = ? AND Typeflag = ?"));
    // With no store, -1 keeps the bound values the same; the test below refuses a scoped coupon in
    // that case anyway.
    scope.bind(storeId ? QVariant(*storeId) : QVariant(-1)).bind(code).bind(kCouponScopeKind).exec();
    // A coupon with no scope rows may pay in any store; with rows it needs one for this store.
    // Example: rows for stores 3 and 5 with storeId 4 give counts 2 and 0, so it is refused.
    if (scope.next() && scope.integer(0) > 0 && (!storeId || scope.integer(1) == 0))
        reasons << QStringLiteral("非本店使用范围");
    // The reasons follow the coupon name, joined by the full-width comma, state text first and
    // then the scope reason.
    return reasons.isEmpty() ? QString() : kCoupon + code + reasons.join(QStringLiteral("，"));
}

} // namespace

QStringList SplitCouponCodes(const QString& list) {
    QStringList codes;
    for (const QString& part : QString(list).replace(QStringLiteral("，"), QStringLiteral(",")).split(QLatin1Char(',')))
        if (!part.trimmed().isEmpty())
            codes << part.trimmed();
    return codes;
}

CouponState GetCouponState(db::Connection& conn, const QString& codes, std::optional<int> storeId, const QDateTime& now) {
    CouponState state;
    QSet<QString> seen;
    for (const QString& code : SplitCouponCodes(codes)) {
        // A repeat keeps any earlier problem, and its value is not summed a second time.
        if (seen.contains(code)) {
            if (state.problem.isEmpty())
                state.problem = kCoupon + code + QStringLiteral("重复");
            continue;
        }
        seen.insert(code);
        Money value;
        const QString problem = couponProblem(conn, code, storeId, now.date(), value);
        // Values are summed even for coupons with a problem; a missing coupon leaves `value` as a
        // default Money.
        state.faceValue += value;
        if (state.problem.isEmpty())
            state.problem = problem;
    }
    return state;
}

void UseCoupons(db::Connection& conn, const QString& codes, const QString& receiptNumber, std::optional<int> storeId,
                const QDateTime& now) {
    const QDate today = now.date();
    // No store is bound as a NULL int, so g.DepartID = ? matches no row and only a coupon without
    // scope is taken.
    const QVariant store = storeId ? QVariant(*storeId) : QVariant(QMetaType(QMetaType::Int));
    // Only a coupon still unused, in date and valid for the store is taken; the condition is
    // tested by the update itself, so of two workstations only the first can take it.
    const QString sql = QStringLiteral(
        "UPDATE CashCouponInfo SET DjFlag = COALESCE(DjFlag, 0) | 1, SyDate = ?, SyDepartID = ?, SyDanCode = ?, "
        "SyMoneys = Moneys "
        "WHERE DjCode = ? AND (COALESCE(DjFlag, 0) & 3) = 0 "
        "AND (BeginDate IS NULL OR BeginDate < ?) AND (EndDate IS NULL OR EndDate >= ?) "
        "AND (NOT EXISTS (SELECT 1 FROM DataGuanxia g WHERE g.C_code = ? AND g.Typeflag = ?) "
        "OR EXISTS (SELECT 1 FROM DataGuanxia g WHERE g.C_code = ? AND g.Typeflag = ? AND g.DepartID = ?))");
    QSet<QString> seen;
    for (const QString& code : SplitCouponCodes(codes)) {
        if (seen.contains(code))
            throw db::Error(QStringLiteral("UseCoupons"), kCoupon + code + QStringLiteral("重复"));
        seen.insert(code);
        // The values follow the placeholders in order: use date, store, receipt, number, the two
        // day bounds, then number, scope kind and store for the two scope subqueries.
        const int changed = conn.exec(sql, {now, store, receiptNumber, code, CouponDayAfter(today), CouponDayStart(today), code,
                                            kCouponScopeKind, code, kCouponScopeKind, store});
        // Exactly one changed row means this coupon was taken; any other count falls through to
        // explain why.
        if (changed == 1)
            continue;
        Money ignored;
        QString problem = couponProblem(conn, code, storeId, today, ignored);
        // When the re-check finds nothing against the coupon, the failed update is still reported
        // as used.
        if (problem.isEmpty())
            problem = kCoupon + code + QStringLiteral("已使用");
        // Coupons earlier in the list are already marked at this point; the caller's transaction
        // is what undoes them.
        throw db::Error(QStringLiteral("UseCoupons"), problem);
    }
}

} // namespace finance
