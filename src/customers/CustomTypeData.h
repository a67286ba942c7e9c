#pragma once

#include "db/Money.h"

#include <QString>
#include <optional>

namespace db {
class Connection;
}

// CustomInfo_Type: customer types (TypeFlag 0) and gifts (TypeFlag 1) in one table.
namespace customers {

inline constexpr int kTypeFlagCustomerType = 0;
inline constexpr int kTypeFlagGift = 1;

struct CustomTypeRecord {
    qint64 CustomType = 0; // 0: not stored yet
    int TypeFlag = kTypeFlagCustomerType;
    QString TypeName;
    std::optional<Money> TypeDis; // type: default discount; gift: value in yuan
    Money TypeJifen;              // type: points per yuan; gift: points for one piece
    QString TypeNote;
    qint64 RowVersion = 0; // as read; a save of a row changed or deleted since is refused
};

enum class CustomTypeSaveResult { Saved, Duplicate };

class CustomTypeData {
public:
    static std::optional<CustomTypeRecord> load(db::Connection& conn, qint64 customType);
    // True when another row of the same list (not `customType`) has this name.
    static bool nameTaken(db::Connection& conn, const QString& name, int typeFlag, qint64 customType);
    // Inserts (CustomType 0, the new key put into the record) or updates the row as loaded
    // (db::updateLoadedRow: a row deleted or changed since is refused, db::RowGone or
    // db::ChangedElsewhere). A name taken in its list, also by another workstation at the same
    // moment, gives Duplicate and changes nothing. Other database errors propagate (db::Error).
    static CustomTypeSaveResult save(db::Connection& conn, CustomTypeRecord& record);
    // Deletes the row unless customers have the type or ledger rows name the gift
    // (core::Refusal with the reason). Errors propagate.
    static void remove(db::Connection& conn, qint64 customType);
};

} // namespace customers
