#pragma once

#include "db/Connection.h"

#include <QString>
#include <QVariant>

// Income and expense documents written straight into qtsk for the tests of their approval,
// editor and lists.
namespace qtsktest {

// A document of `kind` numbered `number` of `store`, for the amounts given as text (empty: NULL),
// with the flags and SellMan given; printed documents carry a print date, approved ones a check.
inline qint64 addDocument(db::Connection& conn, int kind, const QString& number, int store, const QString& amount,
                          int flags = 0, const QString& sellMan = QStringLiteral("S01"),
                          const QString& deduction = {}, const QString& paid = {}) {
    const auto money = [](const QString& t) { return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t); };
    const qint64 id = conn.scalar(QStringLiteral("INSERT INTO qtsk (Skcode, InOutType, InOutDate, SKtite, DepartID, SKMoneys, "
                                                 "DikouMoneys, SjbxMoneys, SellMan, ZDMan, SKtype, InOutFlags) "
                                                 "VALUES (?, ?, '2026-12-05 10:00:00', '差旅费', ?, ?, ?, ?, ?, 'S01', 1, ?) "
                                                 "RETURNING SkRecnum"),
                                  {number, kind, store, money(amount), money(deduction), money(paid), sellMan, flags})
                          .toLongLong();
    if (flags & 1)
        conn.exec(QStringLiteral("UPDATE qtsk SET PrintDate = '2026-12-05 11:00:00', PrintNum = 1, PrintMan = 'S01' "
                                 "WHERE SkRecnum = ?"), {id});
    if (flags & 2)
        conn.exec(QStringLiteral("UPDATE qtsk SET CheckDate = '2026-12-05 12:00:00', CheckMan = 'S02' WHERE SkRecnum = ?"),
                  {id});
    return id;
}

inline int flagsOf(db::Connection& conn, qint64 id) {
    return conn.scalar(QStringLiteral("SELECT InOutFlags FROM qtsk WHERE SkRecnum = ?"), {id}).toInt();
}

} // namespace qtsktest
