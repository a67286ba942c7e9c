#pragma once

#include "db/Money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <optional>

namespace db {
class Connection;
}

namespace finance {

// DjFlag bits of a cash coupon.
inline constexpr int kCouponUsed = 1;
inline constexpr int kCouponVoided = 2;
// DataGuanxia rows of this kind list the stores a coupon may be used in (C_code the coupon
// number); kind 0 rows are the staff's store jurisdiction and never a coupon's.
inline constexpr int kCouponScopeKind = 1;

// One row of CashCouponInfo as the issue dialog reads and writes it. The use columns are kept by
// the receipt only.
struct CouponRecord {
    int DjRecnum = 0;
    QString DjCode;
    QDateTime FabuDate;
    std::optional<Money> Moneys;
    std::optional<int> DepartID;
    QString JsrMan;
    QString Notes;
    QDateTime BeginDate;
    QDateTime EndDate;
    QString InputMan;
    int DjFlag = 0;
    qint64 RowVersion = 0; // as read; a save of a row changed or deleted since is refused
};

// The state text of a coupon on a day: "已使用", else "已作废", else "未开始" while the day is
// before the first valid day, followed by "已过期" once it is after the last one; empty when the
// coupon may be taken (as far as its dates and bits tell).
QString CouponStateText(int flags, const QDateTime& begin, const QDateTime& end, const QDate& today);

// The same text as an SQL expression over the row "a"; its "?" take the values of
// CouponStateParams(today), in order.
QString CouponStateSql();
QVariantList CouponStateParams(const QDate& today);
// The first moment of the day after `today`, and of `today`: a coupon whose BeginDate is at or
// after the first has not started; one whose EndDate is before the second has expired.
QDateTime CouponDayAfter(const QDate& today);
QDateTime CouponDayStart(const QDate& today);

class CouponData {
public:
    static std::optional<CouponRecord> load(db::Connection& conn, int id);
    // The stores of a coupon's scope, by id.
    static QVector<int> scopeStores(db::Connection& conn, const QString& code);
    // Whether another coupon (not `exceptId`) has this number.
    static bool codeExists(db::Connection& conn, const QString& code, int exceptId = 0);

    // Issues one coupon per number from the template (its number ignored), each with the scope,
    // in one transaction; numbers that exist already are skipped. Returns the numbers issued.
    static QStringList issue(db::Connection& conn, const QStringList& numbers, const CouponRecord& tmpl,
                             const QVector<int>& scope);
    // Adds the coupon (DjRecnum 0; its key is put into the record) or changes its columns while
    // it is unused, leaving its scope; false when the coupon is used. A coupon deleted or
    // changed since it was read is refused (db::RowGone, db::ChangedElsewhere), nothing written.
    static bool save(db::Connection& conn, CouponRecord& record);
    // Saves an edited coupon and its scope in one transaction, as loaded (db::updateLoadedRow);
    // a new number takes the scope along. False when the coupon has been used or voided
    // meanwhile; one deleted or changed since it was read is refused (db::RowGone,
    // db::ChangedElsewhere), nothing written.
    static bool update(db::Connection& conn, const CouponRecord& record, const QVector<int>& scope);

    // Sets the voided bit of a coupon neither used nor voided; false when it is not such a one.
    static bool setVoided(db::Connection& conn, int id);
    // Clears the voided bit of a voided coupon; false when it is not voided.
    static bool clearVoided(db::Connection& conn, int id);
    // Deletes an unused coupon with its scope; false when it is used or gone.
    static bool remove(db::Connection& conn, int id);
};

// The numbers of the issue dialog's range: every whole number from `from` to `to`, padded with
// "0" on the left to the length of the trimmed end text, behind the trimmed prefix. Nothing when a
// bound is not a whole number.
std::optional<QStringList> CouponRangeNumbers(const QString& prefix, const QString& from, const QString& to);

} // namespace finance
