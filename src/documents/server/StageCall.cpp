#include "documents/server/StageCall.h"
#include "documents/server/DocumentKinds.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QStringList>

namespace rental::server {

namespace {


QVariant nullText() {
    return QVariant(QMetaType(QMetaType::QString));
}

bool isKept(Kept kept) {
    return kept != Kept::No && kept != Kept::LoadedAmount && kept != Kept::LoadedDateTime;
}

int positionNamed(const StagePositions& positions, const char* name) {
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (qstrcmp(positions[i].name, name) == 0)
            return static_cast<int>(i) + 1;
    return 0;
}

// The seal-edit right of an order's kind.
int sealEditRight(int kind) {
    return kind == kLongTermKind ? kLongTermSealEditRight : kRentalSealEditRight;
}

} // namespace

std::vector<db::ProcParam> StageParameters(const StagePositions& positions) {
    std::vector<db::ProcParam> params;
    params.reserve(positions.size());
    for (const auto& p : positions)
        params.push_back({QLatin1Char('@') + QString::fromLatin1(p.name)});
    return params;
}

StageCall::StageCall(db::ProcCall& call, QString operation) : call_(call), operation_(std::move(operation)) {}

db::Connection& StageCall::conn() {
    return call_.conn();
}

void StageCall::refuse(const QString& text) const {
    throw db::Refused(operation_, text);
}

bool StageCall::given(int position) const {
    if (call_.isNull(position))
        return false;
    const QVariant& v = call_.in(position);
    return v.typeId() != QMetaType::QString || !v.toString().trimmed().isEmpty();
}

qint64 StageCall::fixNum() const {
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
        break;
    }
    return {};
}

std::vector<ColumnValue> StageCall::keptValues(const StagePositions& positions) const {
    std::vector<ColumnValue> values;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (!isKept(positions[i].kept))
            continue;
        const int position = static_cast<int>(i) + 1;
        values.push_back({QString::fromLatin1(positions[i].name), keptValue(position, positions[i].kept)});
    }
    return values;
}

StageDocument StageCall::openDocument(const StagePositions& positions, StageDocuments serves) {
    const bool reservations = serves == StageDocuments::Reservations;
    const qint64 id = fixNum();
    if (id < 1)
        refuse(reservations ? QStringLiteral("请选择预约单后，才保存！") : QStringLiteral("请选择租赁单后，才保存！"));
    if (!LockDocument(conn(), id))
        refuse(QStringLiteral("单据不存在，可能已被删除！"));
    db::Query q(conn(), QStringLiteral("SELECT COALESCE(FixType, 0), DanjuFlags FROM CarRepInfo WHERE FixNum = ?"));
    q.bind(id).exec();
    if (!q.next())
        refuse(QStringLiteral("单据不存在，可能已被删除！"));
    StageDocument doc{id, int(q.integer(0)), int(q.integer(1))};
    const bool served = reservations ? doc.kind == kReservationKind : doc.kind == kRentalKind || doc.kind == kLongTermKind;
    if (!served)
        refuse(QStringLiteral("单据类型不符！"));
    if (!reservations && (doc.flags & kVoid))
        refuse(QStringLiteral("单据已作废，不能操作！"));
    // The window's gate lets the operator through with the kind's seal-edit right; the server
    // reads that right itself rather than trust a workstation's cached flags.
    if (!reservations && (doc.flags & kSealedOrder) && !operatorHolds(positions, sealEditRight(doc.kind)))
        refuse(QStringLiteral("已经封单不能在修改！"));
    refuseChangedSinceLoaded(positions, id);
    return doc;
}

void StageCall::refuseTakenUp(const StagePositions& positions, const StageDocument& doc) {
    if ((doc.flags & kTakenUp) && !operatorHolds(positions, kReservationUsedEditRight))
        refuse(QStringLiteral("已经租赁使用不能在修改！"));
}

bool StageCall::operatorHolds(const StagePositions& positions, int powerId) {
    const int position = positionNamed(positions, "UserID");
    const QString id = position > 0 && given(position) ? call_.text(position).trimmed() : QString();
    if (id.isEmpty())
        return false;
    if (id.toUpper() == QStringLiteral("ADMIN"))
        return true;
    return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM UserPower WHERE UserID = ? AND PowerID = ?"),
                         {id, powerId}).toLongLong() > 0;
}

void StageCall::refuseChangedSinceLoaded(const StagePositions& positions, qint64 fixNum) {
    // The positions that carry a figure as the dialog loaded it, all read in one statement.
    std::vector<int> loaded;
    QStringList columns;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const StagePosition& p = positions[i];
        if (p.kept != Kept::LoadedAmount && p.kept != Kept::LoadedDateTime)
            continue;
        loaded.push_back(static_cast<int>(i));
        // The column name is the procedure's own declaration, never input.
        columns << QString::fromLatin1(p.loadedFrom);
    }
    if (loaded.empty())
        return;
    db::Query q(conn(), QStringLiteral("SELECT %1 FROM CarRepInfo WHERE FixNum = ?").arg(columns.join(QStringLiteral(", "))));
    q.bind(fixNum).exec();
    if (!q.next())
        return;
    for (std::size_t c = 0; c < loaded.size(); ++c) {
        const StagePosition& p = positions[static_cast<std::size_t>(loaded[c])];
        const int position = loaded[c] + 1;
        const QVariant stored = q.value(static_cast<int>(c));
        const bool same = p.kept == Kept::LoadedAmount
                              ? Money::fromDb(stored).value_or(Money()) == amount(position).value_or(Money())
                              : db::dateTimeFromDb(stored) == dateTime(position);
        if (!same)
            refuse(db::ChangedElsewhere::text());
    }
}

QVariant AmountToDb(const QString& operation, const std::optional<Money>& amount) {
    if (amount && !amount->inRange())
        throw db::Error(operation, QStringLiteral("金额 %1 超出可保存的范围").arg(amount->toPlainText()));
    return moneyToDb(amount);
}

bool LockDocument(db::Connection& conn, qint64 fixNum) {
    return db::lockRow(conn, QStringLiteral("CarRepInfo"), QStringLiteral("FixNum"), fixNum);
}

void UpdateDocument(db::Connection& conn, qint64 fixNum, const std::vector<ColumnValue>& values) {
    if (values.empty())
        return;
    // The column names are the procedures' own declarations, never input.
    QStringList sets;
    for (const auto& v : values)
        sets << v.column + QStringLiteral(" = ?");
    db::Query q(conn, QStringLiteral("UPDATE CarRepInfo SET %1 WHERE FixNum = ?").arg(sets.join(QStringLiteral(", "))));
    for (const auto& v : values)
        q.bind(v.value);
    q.bind(fixNum).exec();
}

} // namespace rental::server
