#pragma once

#include "db/Money.h"
#include "documents/server/WriteGate.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
class ProcCall;
class ProcRegistry;
struct ProcParam;
} // namespace db

namespace documents::server {

// How a stage procedure keeps one of its positions: in the CarRepInfo column of the position's
// name, or not at all (the key, the number, the operator, totals the procedure works out itself).
// A loaded position is not kept either: it holds a column's value as the dialog loaded it (an
// amount or a date-time, NULL for none), and the call is refused when the column holds another
// value now, since the dialog's figures rest on it.
// A LoadedColumns position carries ColumnsFingerprint() of the columns the procedure keeps
// (StageKeptColumns()), as the dialog loaded them: the call is refused when another writer changed
// one of them since, so a second workstation never silently overwrites what the first saved. A
// call that sends none (NULL) is not compared.
// ServerTotal: a running total the server adds this time's amount to; the call's value is not
// written, but the total is fingerprinted with the kept columns (LoadedColumns), so the same call
// made again after a lost commit answer is refused instead of adding the amount twice.
enum class Kept { No, Text, DateTime, Date, Amount, LoadedAmount, LoadedDateTime, LoadedColumns, ServerTotal };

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

// Registers the stage procedure `name` with its declared positions, and the columns it keeps for
// StageKeptColumns() when it declares a LoadedColumns position.
void RegisterStageProcedure(db::ProcRegistry& registry, const QString& name, const StagePositions& positions,
                            std::function<void(db::ProcCall&)> body);

// The columns the stage procedure `name` keeps, in the order its LoadedColumns position
// fingerprints them: what a dialog fingerprints when it loads the document. Empty for a procedure
// without a LoadedColumns position.
QStringList StageKeptColumns(const QString& name);

// The documents a stage procedure serves: the orders (time-share rental, long-term rental), the
// reservations, or the affiliation contracts.
enum class StageDocuments { Orders, Reservations, Affiliations };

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

    // Opens the document of position 1 through the write gate with the stage's path: its row
    // locked for the rest of the call (so totals read now are the ones the update changes), the
    // path's policy applied for the operator of the position "UserID" (rights looked up on the
    // server), and refused when it changed since the dialog loaded it (the loaded positions).
    // A document must be chosen (FixNum 1 or more): `serves` names the kind in that refusal.
    StageDocument openDocument(const StagePositions& positions, WritePath path,
                               StageDocuments serves = StageDocuments::Orders);
    // The gate openDocument() opened: the stage's writes go through it.
    WriteGate& gate();
    // The operator of the position "UserID", as openDocument() read it.
    const QString& operatorId() const { return operatorId_; }

    [[noreturn]] void refuse(const QString& text) const;

private:
    QVariant keptValue(int position, Kept kept) const;
    bool given(int position) const;
    std::vector<LoadedValue> loadedValues(const StagePositions& positions) const;

    db::ProcCall& call_;
    QString operation_;
    QString operatorId_;
    std::optional<WriteGate> gate_;
};

// An amount as a bound value: NULL when absent; an amount outside the range a column keeps is
// an error of the operation.
QVariant AmountToDb(const QString& operation, const std::optional<Money>& amount);

} // namespace documents::server
