#pragma once

#include "db/Money.h"
#include "platform/report/ReportRenderer.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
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

    bool operator==(const CarDisposal&) const = default;
};

// A car's disposal state as a list showed it: the disposed bit, the disposal block and who
// recorded it last (HFMan, HFDate). A restore acts only while the car is still stored so.
struct DisposalState {
    bool disposed = false;
    CarDisposal disposal;
    QString HFMan;
    QDateTime HFDate;

    bool operator==(const DisposalState&) const = default;
};

// The select-list column ChuliManName of a query over CarListInfo a: the name of the staff
// member who handled the disposal, or of the operator when he has no staff record.
QString chuliManNameColumn();

class CarDisposalData {
public:
    // The disposal block of a car (nothing when the car does not exist). Errors propagate.
    static std::optional<CarDisposal> load(db::Connection& conn, qint64 recnum);

    // Writes the disposal block, HFMan / HFDate (operator, server time) and sets the disposed
    // bit, keeping the other bits, into the car as the editor loaded it with its RowVersion
    // `loadedVersion` (db::updateLoadedRow): a car disposed, restored or changed on another
    // workstation meanwhile is refused with db::ChangedElsewhere, one deleted with db::RowGone
    // (CarGoneText()), nothing written. Returns the car's version after the write. Errors
    // propagate.
    static qint64 save(db::Connection& conn, qint64 recnum, qint64 loadedVersion, const CarDisposal& disposal,
                     const QString& operatorId, const QDateTime& now);

    // The disposal state of a row of a list over CarListInfo (its a.* columns), read by name.
    static DisposalState shownState(const std::function<QVariant(const QString&)>& field);

    // Takes a disposed car back: clears the disposed bit and the way, amount, department and
    // note of its disposal (name, staff and date stay), records operator and time. Only while
    // the car is still disposed and in the state `shown` (compared under the row lock): a
    // disposal saved, or a restore made, on another workstation since the list showed it is
    // refused with core::ChangedElsewhere, nothing written. False when the car does not exist.
    // Errors propagate.
    static bool restore(db::Connection& conn, qint64 recnum, const DisposalState& shown, const QString& operatorId,
                        const QDateTime& now);

    // What the disposal sheet prints for a car: its columns with the names of its type, fuel,
    // store, disposal way, handling store and staff member; dates as "yyyy-MM-dd", amounts with
    // two decimals. Empty when no car has this plate. Errors propagate.
    static platform::report::ReportData printData(db::Connection& conn, const QString& plate);
};

} // namespace fleet
