#pragma once

#include "db/Money.h"
#include "platform/report/ReportRenderer.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace fleet {

// The disposal block of a car (清理): how, by whom, to whom, when, for how much.
struct CarDisposal {
    std::optional<int> ChuliFlag;     // disposal way: ValueOrder of dictionary list 19
    std::optional<int> ChuliDepartID; // handling department
    QString ChuliMan;                 // handling staff member's code
    QString ChuliName;                // receiving company or person
    QDate ChuliDate;
    std::optional<Money> ChuliMoneys;
    QString ChuliNote;
};

// The select-list column ChuliManName of a query over CarListInfo a: the name of the staff
// member who handled the disposal, or of the operator when he has no staff record.
QString chuliManNameColumn();

class CarDisposalData {
public:
    // The disposal block of a car (nothing when the car does not exist). Errors propagate.
    static std::optional<CarDisposal> load(db::Connection& conn, qint64 recnum);

    // Writes the disposal block, HFMan / HFDate (operator, server time) and sets the disposed
    // bit, keeping the other bits, when the car is still disposed or not as `loadedDisposed`
    // says (core::ChangedElsewhere otherwise, nothing written). False when the car does not
    // exist. Errors propagate.
    static bool save(db::Connection& conn, qint64 recnum, bool loadedDisposed, const CarDisposal& disposal,
                     const QString& operatorId, const QDateTime& now);

    // Takes a disposed car back: clears the disposed bit and the way, amount, department and
    // note of its disposal (name, staff and date stay), records operator and time. False when no
    // car has this plate. Errors propagate.
    static bool restore(db::Connection& conn, const QString& plate, const QString& operatorId, const QDateTime& now);

    // What the disposal sheet prints for a car: its columns with the names of its type, fuel,
    // store, disposal way, handling store and staff member; dates as "yyyy-MM-dd", amounts with
    // two decimals. Empty when no car has this plate. Errors propagate.
    static platform::report::ReportData printData(db::Connection& conn, const QString& plate);
};

} // namespace fleet
