#pragma once

#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace fleet {

// One vehicle event record (CarFuzhuInfo) as its editor reads and writes it.
//
// A save writes the record's columns of its kind, DanjuType and InputMan (the operator, on every
// save) and numbers the record in the same transaction: a new record takes the next number of
// its kind's series (the record id as text when the series gives none); a saved record keeps
// its number, or is numbered now when it has none. Nothing of a failed save stays.
class CarRecordStore {
public:
    // Column name and its bound value (text, integer, Money::toDb(), db::dateTimeToDb() or NULL).
    using Values = std::vector<std::pair<QString, QVariant>>;

    struct Saved {
        qint64 id = 0;
        QString number;
        qint64 rowVersion = 0; // the record's RowVersion after the save
    };

    // The record's columns by name (every column of the table), nothing when there is no such
    // record. Errors propagate (db::Error).
    static std::optional<QVariantHash> load(db::Connection& conn, qint64 id);

    // Inserts (id 0) or updates the record of `kind`. A column that is not one of the record's
    // editable columns is refused with db::Error; so is every database error, and the
    // transaction is then rolled back. The update writes the record as the editor loaded it
    // (db::updateLoadedRow): one deleted since is refused with db::RowGone, one approved or
    // changed in any way (its RowVersion is no longer `loadedVersion`) with db::ChangedElsewhere,
    // and left as it is.
    // An internal-use record not yet back that is new or moves to another car or period passes
    // the schedule check inside the save, with the car held (documents::server::RefuseScheduleClash,
    // refused with db::Refused); `clashAccepted` is the operator's Yes at the editor's question.
    static Saved save(db::Connection& conn, int kind, qint64 id, const Values& values, const QString& operatorId,
                      bool clashAccepted = false, qint64 loadedVersion = 0);

    // The columns an editor may write.
    static bool isEditableColumn(const QString& column);
};

} // namespace fleet
