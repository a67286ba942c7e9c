/*
 * Writes coupon fixtures straight into the database for the coupon tests. It can add a store, a
 * coupon described by the chainable Coupon builder, and a scope row linking a coupon code to a
 * store. The store and coupon inserts return their generated keys, so later rows can refer to
 * them.
 */
#pragma once

#include "db/Connection.h"

#include <QDateTime>
#include <QString>

namespace coupontest {

inline int addStore(db::Connection& conn, const QString& name) {
    return conn.scalar(QStringLiteral("INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"), {name})
        .toInt();
}

// A coupon of 100.00 issued by `store`, valid through August 2024 unless told otherwise.
struct Coupon {
    explicit Coupon(QString code) : code(std::move(code)) {}
    Coupon& value(const QString& v) { moneys = v; return *this; }
    Coupon& flags(int f) { djFlag = f; return *this; }
    Coupon& from(const QDate& d) { begin = QDateTime(d, QTime(0, 0)); return *this; }
    Coupon& until(const QDate& d) { end = QDateTime(d, QTime(0, 0)); return *this; }
    Coupon& issuedBy(int s) { store = s; return *this; }

    QString code;
    QString moneys = QStringLiteral("100");
    int djFlag = 0;
    QDateTime begin = QDateTime(QDate(2024, 8, 1), QTime(0, 0));
    QDateTime end = QDateTime(QDate(2024, 8, 31), QTime(0, 0));
    int store = 0;
};

// FabuDate is always 2024-08-01 and JsrMan and InputMan are always '0001'. A store of zero or less
// writes a NULL DepartID, which is the builder's default.
inline int addCoupon(db::Connection& conn, const Coupon& c) {
    return conn.scalar(QStringLiteral("INSERT INTO CashCouponInfo (DjCode, FabuDate, Moneys, DepartID, JsrMan, BeginDate, EndDate, "
                                      "InputMan, DjFlag) VALUES (?, ?, ?, ?, '0001', ?, ?, '0001', ?) RETURNING DjRecnum"),
                       {c.code, QDateTime(QDate(2024, 8, 1), QTime(0, 0)), c.moneys, c.store > 0 ? QVariant(c.store) : QVariant(),
                        c.begin, c.end, c.djFlag})
        .toInt();
}

// The editor tests read Typeflag 1 as a coupon's scope and leave rows of other kinds alone.
inline void addScope(db::Connection& conn, const QString& code, int store, int kind = 1) {
    conn.exec(QStringLiteral("INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES (?, ?, ?)"), {code, store, kind});
}

} // namespace coupontest
