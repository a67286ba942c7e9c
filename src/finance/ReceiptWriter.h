#pragma once

#include "finance/FinSyInfoData.h"
#include "finance/Receipt.h"

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace finance {

// The customer whose prepaid balance a receipt may use.
struct BalanceCustomer {
    qint64 customId = 0;
    QString customCode;
    QString customName;
    Money balance; // DanMoneys, NULL counting as 0
};

// The customer a receipt names: by customer code first, by phone number only when no code
// matches; stopped customers (CustomFlag bit 1) are never found. Throws core::Refusal when two
// customers have the phone number, so a balance is never taken from the wrong one.
std::optional<BalanceCustomer> FindBalanceCustomer(db::Connection& conn, const QString& codeOrPhone);

// The business record a ledger row books on, as the money dialogs show it: the document or record
// (LoadReceiptBusiness for receipts, LoadLedgerBusiness for payments) with, for a receipt, the
// customer its customer code finds (FindBalanceCustomer), whose own code and name the row then
// carries. A code that names no customer keeps the record's; one whose phone names two customers
// keeps it too, and `problem` says so.
struct BookedParty {
    ReceiptBusiness business;
    std::optional<BalanceCustomer> customer;
    QString problem;
};
std::optional<BookedParty> LoadBookedParty(db::Connection& conn, int inout, int kind, qint64 businessId);

// Writes one money action in one short transaction (a savepoint inside the caller's, if one is
// open): the caller's gate, then the ledger row with its number, the balance deducted, the
// coupons used and the caller's document update, or nothing. A receipt of a document without
// the document's gate is refused (db::Error) before anything is written. What the operator must correct is refused with
// core::Refusal (tenders that do not add up, an account tender without a picked account, a
// balance use that is negative or beyond the balance read inside the transaction, coupons not
// usable or not covering their tender); database failures propagate as db::Error.
WrittenReceipt WriteReceipt(db::Connection& conn, const Receipt& receipt, const DocumentUpdate& update = {});

} // namespace finance
