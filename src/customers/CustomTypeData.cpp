/*
 * Stores the rows of CustomInfo_Type, where customer types and gifts share one table and are told
 * apart by TypeFlag, through one static record map that load, save and remove all use. save trims
 * the name and checks it against the other rows with the same TypeFlag inside a transaction. It
 * then inserts a new row (key 0) or updates a loaded one and rereads its row version, copying the
 * stored record back into the caller's record only after the commit. remove refuses with a
 * core::Refusal a gift that ledger rows name, or a type that customers use, before deleting in the
 * same transaction.
 */
#include "customers/CustomTypeData.h"

#include "core/base/Refusal.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/RecordMap.h"

namespace customers {

namespace {

const db::RecordMap<CustomTypeRecord>& typeMap() {
    using T = CustomTypeRecord;
    // Built once, on the first call, and keyed by the CustomType column.
    static const db::RecordMap<T> map = db::RecordMap<T>("CustomInfo_Type", "CustomType")
        .integer("CustomType", &T::CustomType)
        .integer("TypeFlag", &T::TypeFlag)
        .text("TypeName", &T::TypeName, db::EmptyAsNull)
        .money("TypeDis", &T::TypeDis)
        .money("TypeJifen", &T::TypeJifen)
        .text("TypeNote", &T::TypeNote, db::EmptyAsNull)
        .rowVersion("RowVersion", &T::RowVersion);
    return map;
}

} // namespace

std::optional<CustomTypeRecord> CustomTypeData::load(db::Connection& conn, qint64 customType) {
    return typeMap().load(conn, customType);
}

bool CustomTypeData::nameTaken(db::Connection& conn, const QString& name, int typeFlag, qint64 customType) {
    // Excluding customType lets an updated row keep its own name; the name is trimmed here just as
    // save trims it before storing.
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CustomInfo_Type WHERE TypeName = ? AND TypeFlag = ? "
                                      "AND CustomType <> ?"),
                       {name.trimmed(), typeFlag, customType})
               .toLongLong()
         > 0;
}

CustomTypeSaveResult CustomTypeData::save(db::Connection& conn, CustomTypeRecord& r) {
    r.TypeName = r.TypeName.trimmed();
    try {
        db::Transaction tx(conn);
        if (nameTaken(conn, r.TypeName, r.TypeFlag, r.CustomType))
            return CustomTypeSaveResult::Duplicate;
        // Works on a copy so that r keeps its loaded values when the insert, the update or the
        // version read throws.
        CustomTypeRecord stored = r;
        if (stored.CustomType == 0) {
            typeMap().insert(conn, stored);
        } else {
            typeMap().update(conn, stored);
            // Reread so the record holds the version now stored, which the next save of this
            // record is checked against.
            stored.RowVersion = typeMap().storedVersion(conn, stored);
        }
        tx.commit();
        r = stored;
        return CustomTypeSaveResult::Saved;
    } catch (const db::Refused&) {
        // Refusals are rethrown as they are, without the duplicate check below.
        throw;
    } catch (const db::Error&) {
        // The unique name of the list decides between two workstations.
        if (nameTaken(conn, r.TypeName, r.TypeFlag, r.CustomType))
            return CustomTypeSaveResult::Duplicate;
        throw;
    }
}

void CustomTypeData::remove(db::Connection& conn, qint64 customType) {
    db::Transaction tx(conn);
    const auto row = load(conn, customType);
    if (!row)
        throw core::Refusal(QStringLiteral("该信息已不存在!"));
    // Ledger rows name a gift by its TypeName, not by its key, so the check goes by name.
    if (row->TypeFlag == kTypeFlagGift) {
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CustomInfo_Xf WHERE DhGoodsName = ?"), {row->TypeName})
                .toLongLong()
            > 0)
            throw core::Refusal(QStringLiteral("该赠品已有兑换记录，不能删除!"));
    } else if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM CustomInfo WHERE CustomType = ?"), {customType}).toLongLong()
               > 0) {
        throw core::Refusal(QStringLiteral("该客户类型已有客户使用，不能删除!"));
    }
    conn.exec(QStringLiteral("DELETE FROM CustomInfo_Type WHERE CustomType = ?"), {customType});
    tx.commit();
}

} // namespace customers
