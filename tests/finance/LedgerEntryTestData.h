#pragma once

#include "core/widgets/FormStyle.h"
#include "db/Connection.h"

#include <QLineEdit>
#include <QString>
#include <QVariant>

// Fixtures of the payment, other-receipt and transfer tests: income and expense documents
// written straight into their tables, and what the account picker leaves in an edit.
namespace ledgertest {

inline int addPartner(db::Connection& conn, const QString& name) {
    return conn.scalar(QStringLiteral("INSERT INTO ClientInfo (ClientCode, ClientName, LeixingFlag) VALUES (?, ?, 0) "
                                      "RETURNING ClientID"),
                       {name + QStringLiteral("-code"), name})
        .toInt();
}

inline void addStaff(db::Connection& conn, const QString& code, const QString& name, int store) {
    conn.exec(QStringLiteral("INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES (?, ?, ?, 1, 4)"),
              {code, name, store});
}

// An income or expense document (InOutType 0 income, 1 expense, 2 application, 3 reimbursement)
// of a partner or an applicant.
inline qint64 addDocument(db::Connection& conn, const QString& number, int inOutType, int store,
                          const QVariant& clientId, const QString& sellMan = {}) {
    return conn
        .scalar(QStringLiteral("INSERT INTO qtsk (Skcode, InOutType, DepartID, ClientID, SellMan, InOutFlags) "
                               "VALUES (?, ?, ?, ?, ?, 0) RETURNING SkRecnum"),
                {number, inOutType, store, clientId, sellMan.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(sellMan)})
        .toLongLong();
}

// What the account picker leaves in an edit.
inline void pick(QLineEdit* edit, int accountId, const QString& text) {
    edit->setText(text);
    core::setTag(edit, accountId);
}

} // namespace ledgertest
