#pragma once

#include "db/Money.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace db {
class Connection;
class ProcCall;
struct ProcParam;
} // namespace db

namespace rental::server {

// How a stage procedure keeps one of its positions: in the CarRepInfo column of the position's
// name, or not at all (the key, the number, the operator, totals the procedure works out itself).
// A loaded position is not kept either: it holds a column's value as the dialog loaded it (an
// amount or a date-time, NULL for none), and the call is refused when the column holds another
// value now, since the dialog's figures rest on it.
enum class Kept { No, Text, DateTime, Date, Amount, LoadedAmount, LoadedDateTime };

// One position of a stage procedure: its name without the "@", how it is kept and, for a loaded
// position, the column it was loaded from.
struct StagePosition {
    const char* name;
    Kept kept;
    const char* loadedFrom = nullptr;
};
using StagePositions = std::vector<StagePosition>;

// The declared parameter list of a stage procedure ("@FixNum", "@CarCode", ...), positions 1..n.
std::vector<db::ProcParam> StageParameters(const StagePositions& positions);

// One column and the value bound to it.
struct ColumnValue {
    QString column;
    QVariant value;
};

// The documents a stage procedure serves: the orders (time-share rental, long-term rental), or
// the reservations.
enum class StageDocuments { Orders, Reservations };

// The rental-family document a stage is saved on.
struct StageDocument {
    qint64 fixNum = 0;
    int kind = 0;
    int flags = 0;
};

// The values of one call of a stage procedure, read as the client sends them: texts (trimmed;
// empty is NULL), date-times "yyyy-MM-dd hh:mm" or dates "yyyy-MM-dd", amounts as decimal text;
// NULL everywhere for "not given". A value that is not what its position holds is refused.
class StageCall {
public:
    StageCall(db::ProcCall& call, QString operation);

    db::Connection& conn();
    const QString& operation() const { return operation_; }

    // Position 1 of every stage procedure.
    qint64 fixNum() const;
    std::optional<Money> amount(int position) const;
    QDateTime dateTime(int position) const; // invalid when not given
    bool isSet(int position) const;         // a yes/no position: given and not 0

    // The positions the procedure keeps as they come, as columns and bound values.
    std::vector<ColumnValue> keptValues(const StagePositions& positions) const;

    // Reads the document of position 1, locking its row for the rest of the call (so totals
    // read now are the ones the update changes), and applies the state gate of every stage
    // save: a document chosen (FixNum 1 or more), still there, of the kinds the stage serves;
    // for an order, not void and not sealed (unless the operator of the position "UserID"
    // holds the kind's seal-edit right in UserPower); and as the dialog loaded it (the loaded
    // positions). A reservation is never void: its bit 4 means cancelled, and what that allows
    // is the procedure's own check.
    StageDocument openDocument(const StagePositions& positions, StageDocuments serves = StageDocuments::Orders);

    // A reservation taken up by a rental order (bit 64) is locked as a sealed order is: only an
    // operator holding the right to edit taken-up reservations may act on it.
    void refuseTakenUp(const StagePositions& positions, const StageDocument& doc);

    [[noreturn]] void refuse(const QString& text) const;

private:
    QVariant keptValue(int position, Kept kept) const;
    bool given(int position) const;
    // Whether the operator the call names holds the right `powerId` (ADMIN holds every right).
    bool operatorHolds(const StagePositions& positions, int powerId);
    void refuseChangedSinceLoaded(const StagePositions& positions, qint64 fixNum);

    db::ProcCall& call_;
    QString operation_;
};

// An amount as a bound value: NULL when absent; an amount outside the range a column keeps is
// an error of the operation.
QVariant AmountToDb(const QString& operation, const std::optional<Money>& amount);

// Takes the document's row lock for the rest of the call (the row on PostgreSQL, the database on
// SQLite) by writing the row unchanged, so that what is read next stays as read until the call
// ends; false when there is no such document.
bool LockDocument(db::Connection& conn, qint64 fixNum);

// Writes the columns onto the document in one statement.
void UpdateDocument(db::Connection& conn, qint64 fixNum, const std::vector<ColumnValue>& values);

} // namespace rental::server
