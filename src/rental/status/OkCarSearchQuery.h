#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <optional>

// The statement of the available-car search: the usable cars that nothing occupies over a
// period, compared by calendar day against day boundaries worked out here and bound, so that
// each occupancy test reads its index once on either engine.
namespace rental {

struct OkCarSearch {
    QDateTime from;
    QDateTime to;
    bool reservations = true; // 含预约: cars reserved in the period are left out
    bool internalUse = true;  // 含内用
    bool repair = true;       // 含维修保养
    QString plate;            // contained in the plate (letter case ignored)
    QString name;             // contained in the model name
    QString colour;           // the exact colour text
    std::optional<int> carType;
    std::optional<int> departId;
    std::optional<int> fuel;
};

// The search's period in day boundaries: the start (a start on a day before today's is now),
// the first day's start, the start of the day after it, the last day's start and the start of
// the day after the last.
struct OkCarSearchDays {
    QDateTime start;
    QDateTime firstDay;
    QDateTime secondDay;
    QDateTime lastDay;
    QDateTime afterLastDay;
};
OkCarSearchDays okCarSearchDays(const QDateTime& from, const QDateTime& to, const QDateTime& now);

struct OkCarSearchStatement {
    QString sql;
    QVariantList params;
};

// The whole statement, ordered by plate and name, with the operator's store filter
// (`departFilter`, store ids only) first among the conditions. `now` is the server's time.
OkCarSearchStatement okCarSearchStatement(const OkCarSearch& search, const QString& departFilter, const QDateTime& now);

} // namespace rental
