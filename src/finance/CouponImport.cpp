/*
 * Writes one worksheet row into CashCouponInfo. Modify mode loads the coupon with the row's number
 * and refuses a used one. Add mode refuses a number that exists and starts a record dated today,
 * valid 365 days, with the operator as handler and maker. Filled columns then overwrite the
 * record, both stores are checked against the operator's, and CouponData::save writes it; each
 * refusal throws RowRefused naming the number.
 */
#include "finance/CouponImport.h"

#include "db/Connection.h"
#include "finance/CouponData.h"

namespace finance {

namespace {

using core::excelimport::ImportRow;
using core::excelimport::RowRefused;

const QString kTable = QStringLiteral("CashCouponInfo");

} // namespace

void WriteImportedCoupon(db::Connection& conn, const ImportRow& row, const core::excelimport::Options& options) {
    const QString code = row.text(QStringLiteral("DjCode"));
    if (code.isEmpty())
        throw RowRefused(QStringLiteral("请输入代金券号!"));
    // An invalid QVariant means no coupon has this number, and both modes decide on it.
    const QVariant existing = conn.scalar(QStringLiteral("SELECT DjRecnum FROM CashCouponInfo WHERE DjCode = ?"), {code});
    CouponRecord r;
    std::optional<int> storedStore;
    if (options.mode == core::excelimport::ImportMode::Modify) {
        if (!existing.isValid())
            throw RowRefused(QStringLiteral("无此代金券：") + code);
        // The loaded record keeps its RowVersion, so save refuses a coupon changed between this
        // read and the write.
        r = *CouponData::load(conn, existing.toInt());
        if (r.DjFlag & kCouponUsed)
            throw RowRefused(QStringLiteral("该代金券已经使用..") + code);
        // Kept before a DepartID column can replace it, so an operator cannot move a coupon out of
        // another store either.
        storedStore = r.DepartID;
    } else {
        if (existing.isValid())
            throw RowRefused(QStringLiteral("代金券号信息重复!") + code);
        const QDate today = options.now.date();
        r.DjCode = code;
        r.FabuDate = QDateTime(today, QTime(0, 0));
        r.BeginDate = QDateTime(today, QTime(0, 0));
        r.EndDate = QDateTime(today.addDays(365), QTime(0, 0));
        r.JsrMan = options.operatorId;
        r.InputMan = options.operatorId;
    }
    core::excelimport::RecordFiller<CouponRecord> filler(row);
    filler.fill(r, {{"Moneys", filler.money(&CouponRecord::Moneys)},
                    {"JsrMan", filler.text(&CouponRecord::JsrMan)},
                    {"Notes", filler.text(&CouponRecord::Notes)}});
    for (const auto& [field, member] : {std::pair{"FabuDate", &CouponRecord::FabuDate},
                                        std::pair{"BeginDate", &CouponRecord::BeginDate},
                                        std::pair{"EndDate", &CouponRecord::EndDate}}) {
        const QString f = QString::fromLatin1(field);
        if (row.has(f)) {
            const QDate d = row.date(f);
            // A date column that is present but not a date clears the value (an invalid QDateTime)
            // instead of keeping the default or stored one.
            r.*member = d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
        }
    }
    // An empty store cell keeps the stored or default store; only a filled one is looked up.
    if (row.has(QStringLiteral("DepartID")) && !row.text(QStringLiteral("DepartID")).isEmpty())
        r.DepartID = core::excelimport::departmentId(conn, row, QStringLiteral("DepartID"));
    // Only in the operator's own stores: neither a coupon of another store nor a change of one.
    const QString storeField = QStringLiteral("DepartID");
    core::excelimport::refuseStoreOutside(conn, row, storeField, options, r.DepartID);
    core::excelimport::refuseStoreOutside(conn, row, storeField, options, storedStore);
    // False from save means the coupon was used after it was loaded here.
    if (!CouponData::save(conn, r))
        throw RowRefused(QStringLiteral("该代金券已经使用..") + code);
}

void RegisterCouponImport() {
    core::excelimport::registerRowWriter(kTable, &WriteImportedCoupon);
}

} // namespace finance
