#pragma once

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace finance {

// The business record a receipt is taken for, as the receipt dialog shows it.
struct ReceiptBusiness {
    QString carCode;
    QString customCode;
    QString userName;
    std::optional<int> departId;
};

// The rental-family document (kinds -3 to 0, CarRepInfo by FixNum) or the customer ledger row
// (kind 1, CustomInfo_Xf by XFRecnum) with its customer; nothing for other kinds or a missing
// record.
std::optional<ReceiptBusiness> LoadReceiptBusiness(db::Connection& conn, int kind, qint64 businessId);

} // namespace finance
