#pragma once

#include "db/Money.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace customers::server {

// A movement of a customer's points alone, as a business step of the server writes it (the
// points a rental earns, and their taking back): no money moves, so the row's money columns stay
// NULL.
struct PointsMovement {
    qint64 customId = 0;
    int kind = 0;            // CustomInfo_Xf.XFtype
    QString code;            // XFCode: the business document's number
    QDateTime date;          // XFDate; invalid: the server's time
    Money points;            // added to DanJifen (negative when taken back)
    std::optional<int> departId;
    QString operatorId;      // JsrMan and InputMan
    QString notes;
};

// Writes the movement row with the points the customer holds before it, which the database adds
// it to (CustomerBalances.h), in the caller's transaction, which it marks as a sanctioned writer
// (db/WriteGuard.h): the customer's row is the last the caller locks. Nothing happens for zero
// points. Throws db::Error when the customer does not exist.
void PostPointsMovement(db::Connection& conn, const PointsMovement& movement);

} // namespace customers::server
