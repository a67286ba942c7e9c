/*
 * Reads one call of a stage procedure position by position and turns it into the write gate's
 * request and the columns to write. RegisterStageProcedure() records the kept columns of a
 * procedure that has a LoadedColumns position. StageKeptColumns() hands those columns to the
 * dialog, and loadedValues() fingerprints the same list, so both sides name the same columns in
 * the same order. A stage body builds a StageCall and calls openDocument() first, which locks and
 * checks the row through WriteGate, then writes through gate().
 */
#include "documents/server/StageCall.h"
#include "documents/server/DocumentKinds.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QStringList>
#include <algorithm>
#include <map>

namespace documents::server {

namespace {

// A NULL that still carries the string type, bound for a text position left blank.
QVariant nullText() {
    return QVariant(QMetaType(QMetaType::QString));
}

// Only Text, DateTime, Date and Amount positions become columns; the key, loaded values, the
// fingerprint and server totals do not.
bool isKept(Kept kept) {
    return kept != Kept::No && kept != Kept::LoadedAmount && kept != Kept::LoadedDateTime
           && kept != Kept::LoadedColumns && kept != Kept::ServerTotal;
}

// Numbered from 1 like the call's positions; 0 when no position has the name, which callers treat
// as absent.
int positionNamed(const StagePositions& positions, const char* name) {
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (qstrcmp(positions[i].name, name) == 0)
            return static_cast<int>(i) + 1;
    return 0;
}

// The columns a fingerprint covers, in declaration order: the kept ones plus the ServerTotal ones,
// so a call repeated after a lost commit answer sees the moved total. Registration and the call
// both build the list here, so their orders match.
QStringList keptColumnsOf(const StagePositions& positions) {
    QStringList columns;
    for (const StagePosition& p : positions)
        if (isKept(p.kept) || p.kept == Kept::ServerTotal)
            columns << QString::fromLatin1(p.name);
    return columns;
}

// The kept columns of the stage procedures with a LoadedColumns position, by upper-cased name;
// filled once at start-up, when the procedures are registered.
std::map<QString, QStringList>& keptColumnsByProcedure() {
    // Written only by RegisterStageProcedure(); keys are upper-cased, so a lookup matches the name
    // in any case.
    static std::map<QString, QStringList> columns;
    return columns;
}

} // namespace

std::vector<db::ProcParam> StageParameters(const StagePositions& positions) {
    std::vector<db::ProcParam> params;
    params.reserve(positions.size());
    for (const auto& p : positions)
        params.push_back({QLatin1Char('@') + QString::fromLatin1(p.name)});
    return params;
}

void RegisterStageProcedure(db::ProcRegistry& registry, const QString& name, const StagePositions& positions,
                            std::function<void(db::ProcCall&)> body) {
    const bool fingerprinted = std::any_of(positions.begin(), positions.end(),
                                           [](const StagePosition& p) { return p.kept == Kept::LoadedColumns; });
    // Only fingerprinted procedures enter the map; StageKeptColumns() gives the rest an empty
    // list.
    if (fingerprinted)
        keptColumnsByProcedure()[name.toUpper()] = keptColumnsOf(positions);
    registry.add(name, StageParameters(positions), std::move(body));
}

QStringList StageKeptColumns(const QString& name) {
    const auto& columns = keptColumnsByProcedure();
    const auto it = columns.find(name.toUpper());
    return it == columns.end() ? QStringList() : it->second;
}

StageCall::StageCall(db::ProcCall& call, QString operation) : call_(call), operation_(std::move(operation)) {}

db::Connection& StageCall::conn() {
    return call_.conn();
}

void StageCall::refuse(const QString& text) const {
    throw db::Refused(operation_, text);
}

bool StageCall::given(int position) const {
    // Blank text counts as not given, like NULL; a non-text value, even the integer 0, counts as
    // given.
    if (call_.isNull(position))
        return false;
    const QVariant& v = call_.in(position);
    return v.typeId() != QMetaType::QString || !v.toString().trimmed().isEmpty();
}

qint64 StageCall::fixNum() const {
    // A missing or non-numeric key gives 0, which openDocument() refuses as no document chosen.
    if (!given(1))
        return 0;
    bool ok = false;
    const qint64 id = call_.in(1).toLongLong(&ok);
    return ok ? id : 0;
}

std::optional<Money> StageCall::amount(int position) const {
    if (!given(position))
        return std::nullopt;
    const QVariant& v = call_.in(position);
    // Text is parsed after trimming; other types go through Money::fromDb. Either failing throws
    // an error of the operation, not a refusal.
    const auto value = v.typeId() == QMetaType::QString ? Money::parse(v.toString().trimmed()) : Money::fromDb(v);
    if (!value)
        throw db::Error(operation_, QStringLiteral("position %1 (%2) is no amount").arg(position).arg(v.toString()));
    return value;
}

QDateTime StageCall::dateTime(int position) const {
    if (!given(position))
        return {};
    const QVariant& v = call_.in(position);
    const QDateTime value = db::dateTimeFromDb(v);
    if (!value.isValid())
        throw db::Error(operation_, QStringLiteral("position %1 (%2) is no date-time").arg(position).arg(v.toString()));
    return value;
}

bool StageCall::isSet(int position) const {
    return given(position) && call_.in(position).toInt() != 0;
}

QVariant StageCall::keptValue(int position, Kept kept) const {
    switch (kept) {
    case Kept::Text:
        // Blank text is stored as a typed NULL, not as an empty string.
        return given(position) ? QVariant(call_.text(position).trimmed()) : nullText();
    case Kept::DateTime:
        return db::dateTimeToDb(dateTime(position));
    case Kept::Date:
        return db::dateToDb(dateTime(position).date());
    case Kept::Amount:
        return AmountToDb(operation_, amount(position));
    case Kept::No:
    case Kept::LoadedAmount:
    case Kept::LoadedDateTime:
    case Kept::LoadedColumns:
    case Kept::ServerTotal:
        break;
    }
    return {};
}

std::vector<ColumnValue> StageCall::keptValues(const StagePositions& positions) const {
    std::vector<ColumnValue> values;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // The position number is taken from i before skipping, so each column stays paired with
        // its own value.
        if (!isKept(positions[i].kept))
            continue;
        const int position = static_cast<int>(i) + 1;
        values.push_back({QString::fromLatin1(positions[i].name), keptValue(position, positions[i].kept)});
    }
    return values;
}

StageDocument StageCall::openDocument(const StagePositions& positions, WritePath path, StageDocuments serves) {
    // refuse() never returns, so each case ends where it refuses; Orders leaves the switch and
    // gets the order's words.
    if (fixNum() < 1) {
        switch (serves) {
        case StageDocuments::Reservations:
            refuse(QStringLiteral("请选择预约单后，才保存！"));
        case StageDocuments::Affiliations:
            refuse(QStringLiteral("请选择挂靠单后，才保存！"));
        case StageDocuments::Orders:
            break;
        }
        refuse(QStringLiteral("请选择租赁单后，才保存！"));
    }
    const int user = positionNamed(positions, "UserID");
    GateRequest request;
    request.path = path;
    request.fixNum = fixNum();
    // Without a UserID position, or with a blank one, the operator is empty, and the gate looks up
    // rights for that empty id.
    request.operatorId = user > 0 && given(user) ? call_.text(user).trimmed() : QString();
    operatorId_ = request.operatorId;
    request.operation = operation_;
    request.loaded = loadedValues(positions);
    // Constructing the gate locks and reads the row, then refuses on kind, state or stale loaded
    // values. If it throws, gate_ stays empty and gate() reports the document as not opened.
    gate_.emplace(conn(), std::move(request));
    const GatedState& state = gate_->state();
    return {state.fixNum, state.kind, state.flags};
}

WriteGate& StageCall::gate() {
    if (!gate_)
        throw db::Error(operation_, QStringLiteral("the document was not opened"));
    return *gate_;
}

std::vector<LoadedValue> StageCall::loadedValues(const StagePositions& positions) const {
    std::vector<LoadedValue> loaded;
    const QStringList keptColumns = keptColumnsOf(positions);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const StagePosition& p = positions[i];
        const int position = static_cast<int>(i) + 1;
        // Every LoadedAmount and LoadedDateTime position is compared, a missing one as NULL; a
        // LoadedColumns position is compared only when it was sent.
        if (p.kept == Kept::LoadedAmount)
            loaded.push_back(LoadedValue::amount(QString::fromLatin1(p.loadedFrom), amount(position)));
        else if (p.kept == Kept::LoadedDateTime)
            loaded.push_back(LoadedValue::dateTime(QString::fromLatin1(p.loadedFrom), dateTime(position)));
        else if (p.kept == Kept::LoadedColumns && given(position))
            loaded.push_back(LoadedValue::fingerprint(keptColumns, call_.text(position).trimmed()));
    }
    return loaded;
}

QVariant AmountToDb(const QString& operation, const std::optional<Money>& amount) {
    if (amount && !amount->inRange())
        throw db::Error(operation, QStringLiteral("金额 %1 超出可保存的范围").arg(amount->toPlainText()));
    return moneyToDb(amount);
}

} // namespace documents::server
