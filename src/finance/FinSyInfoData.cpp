/*
 * Reads the business record a receipt is taken for and starts a receipt from it.
 * LoadReceiptBusiness picks the table by kind: rental documents by FixNum, or customer ledger rows
 * with their customer. LoadLedgerBusiness reuses it for the rental kinds without the customer and
 * reads income and expense documents from qtsk for the others. BusinessReceipt fills a Receipt
 * from LoadReceiptBusiness, then puts in a balance customer's own code and name when one is found.
 */
#include "finance/FinSyInfoData.h"

#include "db/Connection.h"
#include "db/Query.h"
#include "core/base/Refusal.h"
#include "finance/Receipt.h"
#include "finance/ReceiptWriter.h"

namespace finance {

std::optional<ReceiptBusiness> LoadReceiptBusiness(db::Connection& conn, int kind, qint64 businessId) {
    QString sql;
    // Kinds -3 to 0 share the rental table and kind 1 is the customer ledger; any other kind
    // returns nothing without a query.
    if (kind >= -3 && kind <= 0)
        sql = QStringLiteral("SELECT CarCode, CustomCode, UserName, DepartID FROM CarRepInfo WHERE FixNum = ?");
    else if (kind == 1)
        sql = QStringLiteral("SELECT a.XFCode, c.CustomCode, c.CustomName, a.DepartID FROM CustomInfo_Xf a "
                             "LEFT JOIN CustomInfo c ON c.CustomID = a.CustomID WHERE a.XFRecnum = ?");
    else
        return std::nullopt;
    db::Query q(conn, sql);
    q.bind(businessId).exec();
    if (!q.next())
        return std::nullopt;
    ReceiptBusiness b;
    b.carCode = q.text(0).trimmed();
    b.customCode = q.text(1).trimmed();
    b.userName = q.text(2).trimmed();
    // A NULL store leaves departId empty rather than 0.
    if (!q.isNull(3))
        b.departId = int(q.integer(3));
    return b;
}

std::optional<ReceiptBusiness> LoadLedgerBusiness(db::Connection& conn, int kind, qint64 businessId) {
    if (kind >= -3 && kind <= 0) {
        auto b = LoadReceiptBusiness(conn, kind, businessId);
        // A ledger entry for a rental document names no customer, so the code that was read is
        // dropped.
        if (b)
            b->customCode.clear();
        return b;
    }
    QString sql;
    if (kind == SyKindOtherIncome)
        sql = QStringLiteral("SELECT a.Skcode, c.ClientName, a.DepartID, a.ClientID FROM qtsk a "
                             "LEFT JOIN ClientInfo c ON c.ClientID = a.ClientID WHERE a.SkRecnum = ?");
    else if (kind == SyKindApplication || kind == SyKindReimbursement)
        sql = QStringLiteral("SELECT a.Skcode, p.C_name, a.DepartID, a.ClientID FROM qtsk a "
                             "LEFT JOIN DepartPeson p ON p.C_code = a.SellMan WHERE a.SkRecnum = ?");
    else
        return std::nullopt;
    db::Query q(conn, sql);
    q.bind(businessId).exec();
    if (!q.next())
        return std::nullopt;
    ReceiptBusiness b;
    b.carCode = q.text(0).trimmed();
    // Column 1 is the partner's name for other income and the applicant's for applications and
    // reimbursements.
    b.userName = q.text(1).trimmed();
    if (!q.isNull(2))
        b.departId = int(q.integer(2));
    // A ClientID of zero or below counts as no partner.
    if (!q.isNull(3) && q.integer(3) > 0)
        b.clientId = int(q.integer(3));
    return b;
}

Receipt BusinessReceipt(db::Connection& conn, int kind, qint64 businessId, const QString& operatorId) {
    Receipt r;
    r.kind = kind;
    r.businessId = businessId;
    r.syMan = operatorId;
    r.inputMan = operatorId;
    // A missing record or unknown kind gives an empty ReceiptBusiness, so the receipt keeps only
    // its kind, id and operator.
    const ReceiptBusiness b = LoadReceiptBusiness(conn, kind, businessId).value_or(ReceiptBusiness{});
    r.carCode = b.carCode;
    r.customCode = b.customCode;
    r.userName = b.userName;
    r.departId = b.departId;
    try {
        // The lookup uses the record's customer code; a customer found replaces both the code and
        // the name.
        if (const auto customer = FindBalanceCustomer(conn, b.customCode)) {
            r.customCode = customer->customCode;
            r.userName = customer->customName;
        }
    } catch (const core::Refusal&) {
        // A phone shared by two customers names neither: the record's own code and name stay.
    }
    return r;
}

} // namespace finance
