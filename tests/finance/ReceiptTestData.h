#pragma once

#include "db/Connection.h"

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
    return conn
        .scalar(QStringLiteral("INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel, DepartID, CustomFlag, "
                               "DanMoneys) VALUES (?, ?, ?, 0, ?, ?) RETURNING CustomID"),
                {code, QStringLiteral("客户") + code, tel, flag, balance})
        .toLongLong();
}

inline qint64 addRental(db::Connection& conn, const QString& number, const QString& customCode, int store) {
    return conn
        .scalar(QStringLiteral("INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, CustomCode, UserName, "
                               "DanjuFlags) VALUES (?, 0, ?, ?, ?, ?, 0) RETURNING FixNum"),
                {number, QStringLiteral("2026-01-05 09:00:00"), store, customCode, QStringLiteral("租车人")})
        .toLongLong();
}

} // namespace receipttest
