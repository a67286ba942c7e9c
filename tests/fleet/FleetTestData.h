#pragma once

#include "db/Connection.h"
#include "db/Query.h"
#include "fleet/CarDisposal.h"

#include <QString>
#include <QVariant>

// Small fixtures of the fleet tests: stores, dictionary entries and cars written straight into
// the tables.
namespace fleettest {

inline int addDepartment(db::Connection& conn, const QString& name, const QVariant& parentId = {}) {
    const QVariant id = conn.scalar(
        QStringLiteral("INSERT INTO Department (DepartName, DepartFlag, ParentID) VALUES (?, 0, ?) RETURNING DepartID"),
        {name, parentId.isValid() ? parentId : QVariant(QMetaType(QMetaType::Int))});
    return id.toInt();
}

// Sets entry `order` of a list, replacing a seeded starting value of that number or text.
inline void addDictionary(db::Connection& conn, int itemId, int order, const QString& value) {
    conn.exec(QStringLiteral("DELETE FROM SBItemValue WHERE ItemID = ? AND (ValueOrder = ? OR SBValues = ?)"),
              {itemId, order, value});
    conn.exec(QStringLiteral("INSERT INTO SBItemValue (ItemID, SBValues, ValueOrder, ValueFlags) VALUES (?, ?, ?, 0)"),
              {itemId, value, order});
}

inline qint64 addCar(db::Connection& conn, const QString& plate, int departId, int carFlag = 0,
                     const QString& name = QStringLiteral("比亚迪秦"), const QString& colour = QStringLiteral("白色")) {
    const QVariant id = conn.scalar(
        QStringLiteral("INSERT INTO CarListInfo (CarCPH, CarName, CarYanse, CarType, RanyouType, DepartID, CarFlag) "
                       "VALUES (?, ?, ?, 1, 1, ?, ?) RETURNING Recnum"),
        {plate, name, colour, departId, carFlag});
    return id.toLongLong();
}

// The car's disposal state as a list over CarListInfo would show it now.
inline fleet::DisposalState shownDisposal(db::Connection& conn, qint64 recnum) {
    db::Query q(conn, QStringLiteral("SELECT a.* FROM CarListInfo a WHERE a.Recnum = ?"));
    q.bind(recnum).exec();
    q.next();
    return fleet::CarDisposalData::shownState([&q](const QString& column) { return q.value(column); });
}

} // namespace fleettest
