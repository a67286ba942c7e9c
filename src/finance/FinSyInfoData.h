#pragma once

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace finance {

struct Receipt;

// The business record a receipt is taken for, as the receipt dialog shows it.
struct ReceiptBusiness {
    QString carCode;
    QString customCode;
    QString userName;
    std::optional<int> departId;
    std::optional<int> clientId; // the business partner (ClientInfo) the document names
};

// The rental-family document (kinds -3 to 0, CarRepInfo by FixNum) or the customer ledger row
// (kind 1, CustomInfo_Xf by XFRecnum) with its customer; nothing for other kinds or a missing
// record.
std::optional<ReceiptBusiness> LoadReceiptBusiness(db::Connection& conn, int kind, qint64 businessId);

// The record a payment or other receipt is booked for: the rental-family document (kinds -3
// to 0, CarRepInfo by FixNum) or the income or expense document (kinds 2 to 4, qtsk by
// SkRecnum) with its number, its partner (ClientID) when it names one and, as the name, the
// partner's (kind 2) or the applicant's (kinds 3 and 4); no customer. Nothing for other kinds or a missing record.
std::optional<ReceiptBusiness> LoadLedgerBusiness(db::Connection& conn, int kind, qint64 businessId);

// A receipt of the business record as the receipt dialog begins it, for a money action that
// asks no tenders: the record's number, store and customer (the customer's own code and name when
// the customer is found), the operator as cashier and maker, at the server's time.
Receipt BusinessReceipt(db::Connection& conn, int kind, qint64 businessId, const QString& operatorId);

} // namespace finance
