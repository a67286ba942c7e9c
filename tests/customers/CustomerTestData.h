/*
 * Inserts departments, customer types and customers straight into the tables through
 * db::Connection, returning each new row's id from the INSERT's RETURNING clause, so customer
 * tests can set up rows without the application's windows. Customer is a builder: construct it
 * with a code, chain the with setters, then pass it to addCustomer.
 */
#pragma once

#include "db/Connection.h"
#include "db/Query.h"
#include "db/DateTimeText.h"

#include <QDate>
#include <QString>
#include <QVariant>

// Small fixtures of the customer tests: stores, types and customers written straight into the
// tables.
namespace customertest {

// Adds a department with DepartFlag 0 and returns its DepartID.
inline int addDepartment(db::Connection& conn, const QString& name) {
    return conn.scalar(QStringLiteral("INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"),
                       {name})
        .toInt();
}

// A type (flag 0) or gift (flag 1); a seeded one of that name is taken over.
inline int addType(db::Connection& conn, const QString& name, int flag = 0, const QVariant& dis = {}) {
    // Deleting any row with the same flag and name first leaves the new id as the only one of that
    // name, even when the schema seeded one.
    conn.exec(QStringLiteral("DELETE FROM CustomInfo_Type WHERE TypeFlag = ? AND TypeName = ?"), {flag, name});
    // An invalid dis is bound as a string-typed null QVariant, so TypeDis is NULL rather than an
    // empty value.
    return conn.scalar(QStringLiteral("INSERT INTO CustomInfo_Type (TypeFlag, TypeName, TypeDis, TypeJifen) "
                                      "VALUES (?, ?, ?, 0) RETURNING CustomType"),
                       {flag, name, dis.isValid() ? dis : QVariant(QMetaType(QMetaType::QString))})
        .toInt();
}

// A customer row; the setters name what a test cares about.
struct Customer {
    // The defaults give every customer a name and phone; an empty byTel is written as NULL.
    explicit Customer(QString c) : code(std::move(c)) {}
    Customer& withName(const QString& v) { name = v; return *this; }
    Customer& withTel(const QString& v) { tel = v; return *this; }
    Customer& withByTel(const QString& v) { byTel = v; return *this; }
    Customer& withDepartId(int v) { departId = v; return *this; }
    Customer& withType(const QVariant& v) { type = v; return *this; }
    Customer& withFlag(int v) { flag = v; return *this; }
    Customer& withBirth(const QDate& v) { birth = v; return *this; }
    Customer& withDiscount(const QVariant& v) { discount = v; return *this; }

    QString code;
    QString name = QStringLiteral("张三");
    QString tel = QStringLiteral("13800000000");
    QString byTel;
    int departId = 0;
    QVariant type;
    int flag = 0;
    QDate birth;
    QVariant discount;
};

inline qint64 addCustomer(db::Connection& conn, const Customer& c) {
    // Invalid type or discount variants become a string-typed null, so their columns are NULL.
    const auto orNull = [](const QVariant& v) { return v.isValid() ? v : QVariant(QMetaType(QMetaType::QString)); };
    // InPutDate is always the same fixed time, so rows do not depend on the real clock.
    return conn
        .scalar(QStringLiteral("INSERT INTO CustomInfo (CustomCode, CustomName, CustomTel, CustomByTel, DepartID, CustomType, "
                               "CustomFlag, BirthDate, DisCount, InPutDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                               "RETURNING CustomID"),
                {c.code, c.name, c.tel, c.byTel.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c.byTel),
                 c.departId, orNull(c.type), c.flag,
                 db::dateToDb(c.birth),
                 orNull(c.discount), db::dateTimeToDb(QDateTime(QDate(2024, 1, 1), QTime(8, 0)))})
        .toLongLong();
}

} // namespace customertest
