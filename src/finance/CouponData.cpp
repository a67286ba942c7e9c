/*
 * Keeps cash coupons in CashCouponInfo through a record map, and each coupon's stores of use as
 * DataGuanxia rows tied to the coupon's code and kCouponScopeKind, so the scope follows DjCode,
 * not DjRecnum. Issuing, editing and removing each run in one transaction, so a refused store or a
 * failed condition leaves no coupon or scope half written. Edits put their DjFlag test in the
 * update itself. Voiding and unvoiding are single conditional UPDATEs whose changed-row count is
 * the result. The state text exists in C++ (CouponStateText) and in SQL for lists (CouponStateSql
 * with CouponStateParams).
 */
#include "finance/CouponData.h"

#include "core/base/Refusal.h"
#include "core/server/StoreScope.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RecordMap.h"

#include <QSet>

namespace finance {

namespace {

const db::RecordMap<CouponRecord>& couponMap() {
    using C = CouponRecord;
    // The map never writes DjFlag; setVoided and clearVoided set and clear the voided bit
    // directly.
    static const db::RecordMap<C> map = db::RecordMap<C>("CashCouponInfo", "DjRecnum")
        .integer("DjRecnum", &C::DjRecnum)
        .text("DjCode", &C::DjCode)
        .dateTime("FabuDate", &C::FabuDate)
        .money("Moneys", &C::Moneys)
        .integer("DepartID", &C::DepartID)
        .text("JsrMan", &C::JsrMan, db::EmptyAsNull)
        .text("Notes", &C::Notes, db::EmptyAsNull)
        .dateTime("BeginDate", &C::BeginDate)
        .dateTime("EndDate", &C::EndDate)
        .text("InputMan", &C::InputMan, db::EmptyAsNull)
        .integer("DjFlag", &C::DjFlag, db::ReadOnly)
        .rowVersion("RowVersion", &C::RowVersion);
    return map;
}

void writeScope(db::Connection& conn, const QString& code, const QVector<int>& scope) {
    // The QSet drops repeated stores, so no (code, store) pair is inserted twice; the scope's
    // order is not kept.
    for (int store : QSet<int>(scope.begin(), scope.end()))
        conn.exec(QStringLiteral("INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES (?, ?, ?)"),
                  {code, store, kCouponScopeKind});
}

// Changes a coupon none of whose `refusing` bits is set, as loaded; false when one is set. The
// update tests the bits itself, so a coupon another workstation used or voided after the editor
// read it is kept as it is.
bool updateUnless(db::Connection& conn, const CouponRecord& r, int refusing) {
    try {
        couponMap().update(conn, r,
                           {QStringLiteral("(COALESCE(DjFlag, 0) & ?) = 0"), {refusing}, QStringLiteral("该代金券已经使用..")});
    } catch (const db::NoLongerMet&) {
        return false;
    }
    return true;
}

// A coupon's stores of use: the issuing operator's own, or those the coupon holds already.
void refuseStoresNotGivable(db::Connection& conn, const QVector<int>& scope, const QVector<int>& held) {
    if (const std::optional<int> outside =
            core::server::firstStoreNotGivable(conn, conn.login().operatorId, scope, held))
        throw core::Refusal(core::server::storeOutsideText(conn, QStringLiteral("使用范围"), *outside));
}

void dropScope(db::Connection& conn, const QString& code) {
    conn.exec(QStringLiteral("DELETE FROM DataGuanxia WHERE C_code = ? AND Typeflag = ?"), {code, kCouponScopeKind});
}

} // namespace

// Used wins over voided, and both win over the dates. Both date texts can join, as "未开始已过期", when
// the begin is after today and the end before it. An invalid date skips its test, and a coupon
// within its dates gives an empty text.
QString CouponStateText(int flags, const QDateTime& begin, const QDateTime& end, const QDate& today) {
    if (flags & kCouponUsed)
        return QStringLiteral("已使用");
    if (flags & kCouponVoided)
        return QStringLiteral("已作废");
    QString text;
    if (begin.isValid() && today < begin.date())
        text += QStringLiteral("未开始");
    if (end.isValid() && today > end.date())
        text += QStringLiteral("已过期");
    return text;
}

QString CouponStateSql() {
    // The first ? takes the start of the day after today and the second the start of today,
    // matching the C++ day tests. With today day D, a begin of D+1 08:00 is >= D+1 00:00 and gives
    // 未开始; an end of D-1 23:59 is < D 00:00 and gives 已过期. The query must alias the coupons as a.
    return QStringLiteral("(CASE WHEN (COALESCE(a.DjFlag, 0) & 1) = 1 THEN '已使用' "
                          "WHEN (COALESCE(a.DjFlag, 0) & 2) = 2 THEN '已作废' "
                          "ELSE (CASE WHEN a.BeginDate >= ? THEN '未开始' ELSE '' END) "
                          "|| (CASE WHEN a.EndDate < ? THEN '已过期' ELSE '' END) END)");
}

QDateTime CouponDayAfter(const QDate& today) {
    return QDateTime(today.addDays(1), QTime(0, 0));
}

QDateTime CouponDayStart(const QDate& today) {
    return QDateTime(today, QTime(0, 0));
}

// The order matches the two ? of CouponStateSql.
QVariantList CouponStateParams(const QDate& today) {
    return {CouponDayAfter(today), CouponDayStart(today)};
}

std::optional<CouponRecord> CouponData::load(db::Connection& conn, int id) {
    return couponMap().load(conn, id);
}

QVector<int> CouponData::scopeStores(db::Connection& conn, const QString& code) {
    QVector<int> stores;
    db::Query q(conn, QStringLiteral("SELECT DepartID FROM DataGuanxia WHERE C_code = ? AND Typeflag = ? ORDER BY DepartID"));
    q.bind(code).bind(kCouponScopeKind).exec();
    while (q.next())
        stores << int(q.integer(0));
    return stores;
}

// exceptId leaves the coupon being edited out, so it can keep its own code.
bool CouponData::codeExists(db::Connection& conn, const QString& code, int exceptId) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CashCouponInfo WHERE DjCode = ? AND DjRecnum <> ?"), {code, exceptId})
               .toInt()
         > 0;
}

QStringList CouponData::issue(db::Connection& conn, const QStringList& numbers, const CouponRecord& tmpl,
                              const QVector<int>& scope) {
    QStringList issued;
    QSet<QString> seen;
    db::Transaction tx(conn);
    // The stores are checked once, before any insert, so a refusal issues nothing.
    refuseStoresNotGivable(conn, scope, {});
    for (const QString& number : numbers) {
        const QString code = number.trimmed();
        // Blank codes, codes repeated in the batch and codes already stored are skipped without
        // error. The returned list holds only the codes actually inserted.
        if (code.isEmpty() || seen.contains(code) || codeExists(conn, code))
            continue;
        seen.insert(code);
        CouponRecord r = tmpl;
        // A zero id makes the insert take a new one; save treats 0 as new too.
        r.DjRecnum = 0;
        r.DjCode = code;
        couponMap().insert(conn, r);
        // Clears any scope rows already under this code; otherwise the new ones would be added to
        // them.
        dropScope(conn, code);
        writeScope(conn, code, scope);
        issued << code;
    }
    tx.commit();
    return issued;
}

// Trims the code, then inserts when DjRecnum is 0. Otherwise it updates, refused only by the used
// bit (update also refuses voided coupons). The scope is left as it is.
bool CouponData::save(db::Connection& conn, CouponRecord& record) {
    record.DjCode = record.DjCode.trimmed();
    if (record.DjRecnum == 0) {
        couponMap().insert(conn, record);
        return true;
    }
    return updateUnless(conn, record, kCouponUsed);
}

bool CouponData::update(db::Connection& conn, const CouponRecord& record, const QVector<int>& scope) {
    db::Transaction tx(conn);
    // The old code is read first because the scope rows hang on it. A changed code must drop the
    // old rows, and the stores held so far are found under the old code.
    const QVariant old = conn.scalar(QStringLiteral("SELECT DjCode FROM CashCouponInfo WHERE DjRecnum = ?"), {record.DjRecnum});
    if (!old.isValid())
        throw db::RowGone(QStringLiteral("save CashCouponInfo"));
    CouponRecord r = record;
    r.DjCode = record.DjCode.trimmed();
    refuseStoresNotGivable(conn, scope, scopeStores(conn, old.toString().trimmed()));
    // A used or voided coupon returns false before commit, so the scope is not touched.
    if (!updateUnless(conn, r, kCouponUsed | kCouponVoided))
        return false;
    dropScope(conn, old.toString().trimmed());
    dropScope(conn, r.DjCode);
    writeScope(conn, r.DjCode, scope);
    tx.commit();
    return true;
}

bool CouponData::setVoided(db::Connection& conn, int id) {
    // Sets bit 2 only when bits 1 and 2 are both clear. True only when exactly one row changed, so
    // a used, already voided or missing coupon gives false.
    return conn.exec(QStringLiteral("UPDATE CashCouponInfo SET DjFlag = COALESCE(DjFlag, 0) | 2 "
                                    "WHERE DjRecnum = ? AND (COALESCE(DjFlag, 0) & 3) = 0"),
                     {id})
         == 1;
}

bool CouponData::clearVoided(db::Connection& conn, int id) {
    // 253 is every bit of a byte but 2, so only the voided bit is cleared. Only a voided coupon
    // matches.
    return conn.exec(QStringLiteral("UPDATE CashCouponInfo SET DjFlag = COALESCE(DjFlag, 0) & 253 "
                                    "WHERE DjRecnum = ? AND (COALESCE(DjFlag, 0) & 2) = 2"),
                     {id})
         == 1;
}

bool CouponData::remove(db::Connection& conn, int id) {
    db::Transaction tx(conn);
    const QVariant code = conn.scalar(QStringLiteral("SELECT DjCode FROM CashCouponInfo WHERE DjRecnum = ?"), {id});
    if (!code.isValid())
        return false;
    // A used coupon is not deleted. The scope is dropped only after its row is gone.
    if (conn.exec(QStringLiteral("DELETE FROM CashCouponInfo WHERE DjRecnum = ? AND (COALESCE(DjFlag, 0) & 1) = 0"), {id}) != 1)
        return false;
    dropScope(conn, code.toString().trimmed());
    tx.commit();
    return true;
}

// The width comes from `to`: prefix "A", from "8", to "010" gives A008, A009, A010. A first above
// the last gives an empty list; a non-number gives nullopt.
std::optional<QStringList> CouponRangeNumbers(const QString& prefix, const QString& from, const QString& to) {
    bool okFrom = false;
    bool okTo = false;
    const int first = from.trimmed().toInt(&okFrom);
    const int last = to.trimmed().toInt(&okTo);
    if (!okFrom || !okTo)
        return std::nullopt;
    const int width = int(to.trimmed().length());
    QStringList numbers;
    for (int n = first; n <= last; ++n)
        numbers << prefix.trimmed() + QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
    return numbers;
}

} // namespace finance
