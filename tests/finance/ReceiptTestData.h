#pragma once

#include "support/DbTest.h"

#include "db/Connection.h"
#include "db/RowVersion.h"
#include "finance/Receipt.h"

#include <QString>
#include <QVariant>

// Small fixtures of the receipt tests: stores, accounts, customers and rental documents written
// straight into their tables.
namespace receipttest {

inline int addStore(db::Connection& conn, const QString& name) {
    return conn.scalar(QStringLiteral("INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"),
                       {name})
        .toInt();
}

// A cash (flag 2) or bank (flag 3) account.
inline int addAccount(db::Connection& conn, int flag, const QString& code, const QString& name) {
    return conn.scalar(QStringLiteral("INSERT INTO CanshuInit (KemuFlag, KemuCode, KemuName) VALUES (?, ?, ?) "
                                      "RETURNING KemuID"),
                       {flag, code, name})
        .toInt();
}

inline qint64 addCustomer(db::Connection& conn, const QString& code, const QString& tel, const QString& balance,
                          int flag = 0) {
    return testsupport::seedScalar(
               conn,
               QStringLiteral("INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel, DepartID, CustomFlag, "
                              "DanMoneys) VALUES (?, ?, ?, 0, ?, ?) RETURNING CustomID"),
               {code, QStringLiteral("客户") + code, tel, flag, balance})
        .toLongLong();
}

inline qint64 addRental(db::Connection& conn, const QString& number, const QString& customCode, int store) {
    return testsupport::seedScalar(
               conn,
               QStringLiteral("INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, CustomCode, UserName, "
                              "DanjuFlags) VALUES (?, 0, ?, ?, ?, ?, 0) RETURNING FixNum"),
               {number, QStringLiteral("2026-01-05 09:00:00"), store, customCode, QStringLiteral("租车人")})
        .toLongLong();
}

// A receipt of `amount` on the document `fixNum` (ledger kind `kind`), paid with an other tender
// so that it needs no account: what another desk books without its dialog.
inline finance::Receipt documentReceipt(int kind, qint64 fixNum, const Money& amount, const QString& note) {
    finance::Receipt r;
    r.kind = kind;
    r.businessId = fixNum;
    r.syMan = r.inputMan = QStringLiteral("ADMIN");
    r.sumMoneys = amount;
    r.otherName = QStringLiteral("转账");
    r.otherMoney = amount;
    r.comeNote = note;
    return r;
}

// The gate a document's receipt needs, reduced to the row lock it takes first: the tests of the
// writer and the dialogs book on documents without the documents' policies. `update` runs after
// the ledger row.
inline finance::DocumentUpdate lockingDocument(finance::DocumentUpdate::Update update = {}) {
    return finance::DocumentUpdate::gated(
        [](db::Connection& c, const finance::Receipt& r) {
            db::lockRow(c, QStringLiteral("CarRepInfo"), QStringLiteral("FixNum"), r.businessId);
        },
        std::move(update));
}

} // namespace receipttest
