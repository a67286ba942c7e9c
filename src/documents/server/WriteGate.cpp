#include "documents/server/WriteGate.h"
#include "documents/server/DocumentKinds.h"
#include "documents/server/DocumentRecord.h"
#include "documents/server/DocumentRecordMap.h"

#include "core/server/OperatorRights.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/RecordMap.h"
#include "db/RowVersion.h"
#include "db/WriteGuard.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace documents::server {

namespace {

const QString kTable = QStringLiteral("CarRepInfo");

QVariant nullOf(QMetaType::Type type) {
    return QVariant(QMetaType(type));
}

unsigned kindBit(int kind) {
    switch (kind) {
    case kRentalKind:
        return RentalDocs;
    case kReservationKind:
        return ReservationDocs;
    case kLongTermKind:
        return LongTermDocs;
    case kAffiliationKind:
        return AffiliationDocs;
    default:
        return 0;
    }
}

// The right that lets an operator act on a sealed document of the kind, or on a taken-up reservation.
int sealedRight(int kind) {
    switch (kind) {
    case kLongTermKind:
        return kLongTermSealEditRight;
    case kAffiliationKind:
        return kAffiliationSealEditRight;
    case kReservationKind:
        return kReservationUsedEditRight;
    default:
        return kRentalSealEditRight;
    }
}

// A stored value as one canonical text: amounts to four decimals, date-times to the second.
QString canonical(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("\u2400");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // SQLite keeps a whole amount as an integer and another as a real: one text for both.
        return Money::fromDb(v).value_or(Money()).toPlainText();
    default:
        break;
    }
    if (v.typeId() == QMetaType::QDateTime)
        return db::dateTimeFromDb(v).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toString().trimmed();
}

// What an order owes (SumQKMoney), one rule for every write: once it has a total (settled, or a
// long-term order with its term's receivable) the total less what was collected; before, the
// rent and driver fee with their extensions less what was collected. A deposit is not owed as
// rent: its own figures say whether it was taken and what is left of it.
// The row is written only when the figure changes: the write that came before (a receipt, a
// whole-order save) mostly left it right, and writing the row again would file a new copy of it
// in every index of the table (the owed figure is in the lists' covering indexes).
// The rule as an expression of the row, `collected` standing for what the order collected (it
// appears twice).
QString owedRule(const QString& collected) {
    return QStringLiteral("CASE WHEN JiesuanDate IS NOT NULL OR COALESCE(SumMoneys, 0) <> 0 "
                          "THEN COALESCE(SumMoneys, 0) - %1 ELSE COALESCE(ZujinMoneys, 0) + "
                          "COALESCE(DaijiaMoney, 0) + COALESCE(ZujinXZMoneys, 0) + COALESCE(DaijiaXZMoney, 0) - %1 END")
        .arg(collected);
}

void refreshOwed(db::Connection& conn, qint64 fixNum) {
    db::SanctionedWrites mark(conn);
    const QString owed = owedRule(QStringLiteral("COALESCE(SumShoukMoney, 0)"));
    conn.exec(QStringLiteral("UPDATE CarRepInfo SET SumQKMoney = %1 WHERE FixNum = ? AND FixType IN (?, ?) "
                             "AND SumQKMoney IS DISTINCT FROM %1")
                  .arg(owed),
              {fixNum, kRentalKind, kLongTermKind});
}

// The assignments of a SET list, split at the commas outside parentheses and quotes.
QStringList topLevelAssignments(const QString& sets) {
    QStringList assignments;
    int depth = 0;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < sets.size(); ++i) {
        const QChar c = sets[i];
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')')
            --depth;
        else if (!quoted && depth == 0 && c == u',') {
            assignments << sets.mid(start, i - start);
            start = i + 1;
        }
    }
    assignments << sets.mid(start);
    return assignments;
}

// The column each placeholder of a SET list writes into, in the placeholders' order: the
// assignment whose expression holds it ("PrintMan = COALESCE(PrintMan, ?)" writes into PrintMan).
QStringList placeholderColumns(const QString& sets) {
    QStringList columns;
    for (const QString& assignment : topLevelAssignments(sets)) {
        const QString column = assignment.section(u'=', 0, 0).trimmed();
        bool quoted = false;
        for (const QChar c : assignment) {
            if (c == u'\'')
                quoted = !quoted;
            else if (!quoted && c == u'?')
                columns << column;
        }
    }
    return columns;
}

// The number of placeholders of a text, outside its quotes.
qsizetype placeholderCount(const QString& text) {
    qsizetype count = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'?')
            ++count;
    }
    return count;
}

// Whether a path's further condition is one plain condition: its quotes and parentheses closed
// (none closed that it did not open), no second statement, no comment, not starting with a
// connective. Put in parentheses beside the document's key it can then only narrow the write.
bool plainCondition(const QString& condition) {
    const QString text = condition.trimmed();
    if (text.isEmpty())
        return false;
    static const QRegularExpression connective(QStringLiteral(R"(^(AND|OR)\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (connective.match(text).hasMatch())
        return false;
    int depth = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (c == u';' || c == u'"')
            return false;
        if ((c == u'-' || c == u'/') && i + 1 < text.size() && (text[i + 1] == u'-' || text[i + 1] == u'*'))
            return false;
        if (c == u'(')
            ++depth;
        else if (c == u')' && --depth < 0)
            return false;
    }
    return !quoted && depth == 0;
}

// The bits an assignment of a bit-set column may change, from its bound values: "C | ?" sets
// the value's bits, "C & ?" clears the bits the value leaves out, "(C & ?) | ?" both. Nothing for
// any other form (the column written whole, or from another column).
std::optional<int> touchedBits(const QString& column, const QString& expression, const QVariantList& values) {
    QString e = expression;
    e.remove(QRegularExpression(QStringLiteral(R"(\s)")));
    const QString c = column.toLower();
    e = e.toLower();
    bool ok = true;
    const auto bitsOf = [&ok](const QVariant& v) {
        bool converted = false;
        const qlonglong value = v.toLongLong(&converted);
        ok = ok && converted && !v.isNull();
        return int(value);
    };
    std::optional<int> touched;
    if (e == c + QStringLiteral("|?") && values.size() == 1)
        touched = bitsOf(values[0]);
    else if (e == c + QStringLiteral("&?") && values.size() == 1)
        touched = ~bitsOf(values[0]);
    else if (e == QStringLiteral("(") + c + QStringLiteral("&?)|?") && values.size() == 2)
        touched = ~bitsOf(values[0]) | bitsOf(values[1]);
    if (!ok)
        return std::nullopt;
    return touched;
}

bool sameLoaded(const LoadedValue& loaded, const QVariant& stored) {
    switch (loaded.kind) {
    case LoadedValue::Kind::Amount:
        return Money::fromDb(stored).value_or(Money()) == Money::fromDb(loaded.value).value_or(Money());
    case LoadedValue::Kind::DateTime:
        return db::dateTimeFromDb(stored) == db::dateTimeFromDb(loaded.value);
    case LoadedValue::Kind::Integer:
        return (stored.isNull() ? 0 : stored.toLongLong()) == (loaded.value.isNull() ? 0 : loaded.value.toLongLong());
    case LoadedValue::Kind::Text:
        return stored.toString().trimmed() == loaded.value.toString().trimmed();
    case LoadedValue::Kind::Fingerprint:
        break; // compared column by column in WriteGate::refuseStale
    }
    return false;
}

} // namespace

const StateRule& WritePolicy::rule(DocState state) const {
    switch (state) {
    case DocState::Void:
        return onVoid;
    case DocState::Sealed:
        return onSealed;
    case DocState::Settled:
        return onSettled;
    case DocState::Returned:
        return onReturned;
    case DocState::PickedUp:
        return onPickedUp;
    case DocState::Cancelled:
        return onCancelled;
    case DocState::TakenUp:
    case DocState::Count:
        break;
    }
    return onTakenUp;
}

int WritePolicy::mayChange(const QString& column) const {
    int may = 0;
    for (const ColumnBits& b : bits)
        if (column.compare(QLatin1String(b.column), Qt::CaseInsensitive) == 0)
            may |= b.bits;
    return may;
}

const QStringList& BitColumns() {
    static const QStringList columns{QStringLiteral("DanjuFlags"), QStringLiteral("GuakaoFlag")};
    return columns;
}

const WritePolicy& PolicyOf(WritePath path) {
    const auto& table = WritePolicies();
    const auto index = static_cast<std::size_t>(path);
    if (index >= table.size() || table[index].path != path)
        throw db::Error(QStringLiteral("WriteGate"), QStringLiteral("write path %1 has no policy").arg(int(path)));
    return table[index];
}

QString StateMessage(DocState state) {
    switch (state) {
    case DocState::Void:
        return QStringLiteral("单据已作废，不能操作！");
    case DocState::Sealed:
        return QStringLiteral("已经封单不能在修改！");
    case DocState::Settled:
        return QStringLiteral("单据已结算，不能操作！");
    case DocState::Returned:
        return QStringLiteral("车辆已归还，不能操作！");
    case DocState::PickedUp:
        return QStringLiteral("车辆已取走，不能操作！");
    case DocState::Cancelled:
        return QStringLiteral("预约单已取消，不能操作！");
    case DocState::TakenUp:
    case DocState::Count:
        break;
    }
    return QStringLiteral("已经租赁使用不能在修改！");
}

QStringList SetColumns(const QString& sets) {
    QStringList columns;
    for (const QString& assignment : topLevelAssignments(sets))
        columns << assignment.left(assignment.indexOf(u'=')).trimmed();
    return columns;
}

LoadedValue LoadedValue::text(const QString& column, const QString& value) {
    return {column, Kind::Text, value.trimmed().isEmpty() ? nullOf(QMetaType::QString) : QVariant(value.trimmed())};
}

LoadedValue LoadedValue::amount(const QString& column, const std::optional<Money>& value) {
    return {column, Kind::Amount, value ? QVariant(value->toPlainText()) : nullOf(QMetaType::QString)};
}

LoadedValue LoadedValue::dateTime(const QString& column, const QDateTime& value) {
    return {column, Kind::DateTime, db::dateTimeToDb(value)};
}

LoadedValue LoadedValue::integer(const QString& column, std::optional<qint64> value) {
    return {column, Kind::Integer, value ? QVariant(*value) : nullOf(QMetaType::LongLong)};
}

LoadedValue LoadedValue::fingerprint(const QStringList& columns, const QString& value) {
    return {columns.join(u','), Kind::Fingerprint, value};
}

QString ColumnsFingerprint(db::Connection& conn, qint64 fixNum, const QStringList& columns) {
    if (columns.isEmpty())
        return {};
    // The columns are the procedures' own declarations, never input.
    db::Query q(conn, QStringLiteral("SELECT %1 FROM CarRepInfo WHERE FixNum = ?").arg(columns.join(u", ")));
    q.bind(fixNum).exec();
    if (!q.next())
        return {};
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i)
        values << q.value(i);
    return ValuesFingerprint(values);
}

QString ValuesFingerprint(const QVariantList& values) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QVariant& v : values) {
        hash.addData(canonical(v).toUtf8());
        hash.addData(QByteArrayView("\x1f"));
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool GatedState::holds(DocState state) const {
    const bool reservation = kind == kReservationKind;
    switch (state) {
    case DocState::Void:
        return !reservation && (flags & kVoid);
    case DocState::Sealed:
        return !reservation && (flags & kSealedOrder);
    case DocState::Settled:
        return settled;
    case DocState::Returned:
        return returned;
    case DocState::PickedUp:
        return pickedUp;
    case DocState::Cancelled:
        return reservation && (flags & kVoid);
    case DocState::TakenUp:
        return reservation && (flags & kTakenUp);
    case DocState::Count:
        break;
    }
    return false;
}

WriteGate::WriteGate(db::Connection& conn, GateRequest request)
    : conn_(conn), request_(std::move(request)), policy_(PolicyOf(request_.path)) {
    if (request_.operation.isEmpty())
        request_.operation = QString::fromUtf8(policy_.name);
    const QString gone = QStringLiteral("单据不存在，可能已被删除！");
    // The lock, the state and what the caller loaded, read in one statement.
    const QStringList stateColumns{QStringLiteral("COALESCE(FixType, 0)"), QStringLiteral("DanjuFlags"),
                                   QStringLiteral("CarCode"),              QStringLiteral("JiesuanDate"),
                                   QStringLiteral("HuanCarDate"),          QStringLiteral("QucheDate")};
    const QStringList loaded = loadedColumns();
    const auto row = request_.fixNum < 1 ? std::nullopt
                                         : db::lockAndReadRow(conn_, kTable, QStringLiteral("FixNum"), request_.fixNum,
                                                              stateColumns + loaded + request_.reads);
    if (!row)
        refuse(gone);
    const QVariantList& v = *row;
    reads_ = v.mid(stateColumns.size() + loaded.size());
    state_ = {request_.fixNum, int(v[0].toLongLong()), int(v[1].toLongLong()), v[2].toString().trimmed(),
              !v[3].isNull(), !v[4].isNull(), !v[5].isNull()};
    // The kind and the bits first (void, sealed, cancelled, taken up); then a caller that loaded
    // the document before another writer changed it hears that what it shows is out of date;
    // then the stages reached (settled, returned, picked up).
    if (!(policy_.kinds & kindBit(state_.kind)))
        refuse(QStringLiteral("单据类型不符！"));
    applyPolicy({DocState::Void, DocState::Sealed, DocState::Cancelled, DocState::TakenUp});
    refuseStale(v.mid(stateColumns.size(), loaded.size()));
    applyPolicy({DocState::Settled, DocState::Returned, DocState::PickedUp});
}

void WriteGate::refuse(const QString& text) const {
    throw db::Refused(request_.operation, text);
}

QVariant WriteGate::read(const QString& column) const {
    const qsizetype at = request_.reads.indexOf(column);
    if (at < 0)
        throw db::Error(request_.operation, QStringLiteral("the gate read no column %1").arg(column));
    return reads_[at];
}

bool WriteGate::operatorHolds(int powerId) const {
    return core::server::operatorHoldsRight(conn_, request_.operatorId, powerId);
}

void WriteGate::applyPolicy(std::initializer_list<DocState> states) {
    for (const DocState state : states) {
        if (!state_.holds(state))
            continue;
        const StateRule& rule = policy_.rule(state);
        const QString message = rule.message ? QString::fromUtf8(rule.message) : StateMessage(state);
        if (rule.on == OnState::Refuse)
            refuse(message);
        if (rule.on == OnState::NeedsRight && !operatorHolds(sealedRight(state_.kind)))
            refuse(message);
    }
}

QStringList WriteGate::loadedColumns() const {
    QStringList columns;
    if (policy_.staleness != Staleness::LoadedFigures)
        return columns;
    // The callers' own column names, never input.
    for (const LoadedValue& v : request_.loaded)
        columns += v.kind == LoadedValue::Kind::Fingerprint ? v.column.split(u',') : QStringList{v.column};
    return columns;
}

void WriteGate::refuseStale(const QVariantList& stored) {
    if (policy_.staleness == Staleness::LoadedFlags && request_.loadedFlags && *request_.loadedFlags != state_.flags)
        throw db::ChangedElsewhere(request_.operation);
    if (policy_.staleness != Staleness::LoadedFigures)
        return;
    qsizetype at = 0;
    for (const LoadedValue& v : request_.loaded) {
        if (v.kind != LoadedValue::Kind::Fingerprint) {
            if (!sameLoaded(v, stored[at++]))
                throw db::ChangedElsewhere(request_.operation);
            continue;
        }
        const qsizetype count = v.column.split(u',').size();
        if (ValuesFingerprint(stored.mid(at, count)) != v.value.toString())
            throw db::ChangedElsewhere(request_.operation);
        at += count;
    }
}

void WriteGate::checkColumns(const QStringList& columns) const {
    for (const QString& column : columns)
        if (!policy_.writes(column))
            throw db::Error(request_.operation, QStringLiteral("the write path %1 may not write %2")
                                                    .arg(QString::fromUtf8(policy_.name), column));
}

void WriteGate::update(std::vector<ColumnValue> values) {
    bool keep = false;
    for (int s = 0; s < int(DocState::Count); ++s)
        keep = keep || (state_.holds(DocState(s)) && policy_.rule(DocState(s)).on == OnState::KeepLocked);
    if (keep)
        std::erase_if(values, [this](const ColumnValue& v) { return policy_.locked.contains(v.column, Qt::CaseInsensitive); });
    if (values.empty())
        return;
    QStringList sets;
    QVariantList bound;
    for (const auto& v : values) {
        sets << v.column + QStringLiteral(" = ?"); // the paths' own column names, never input
        bound << v.value;
    }
    updateSet(sets.join(u", "), bound);
}

int WriteGate::updateSet(const QString& sets, const QVariantList& values, const QString& condition,
                         const QVariantList& conditionValues) {
    const int changed = writeSet(sets, values, condition, conditionValues);
    if (changed > 0)
        refreshOwed(conn_, request_.fixNum);
    return changed;
}

int WriteGate::addCollected(const Money& amount, const QString& sets, const QVariantList& values) {
    // The paths that take money on an order accept orders only (their policies), whose owed figure
    // follows the rule; SET reads the row as it was, so the new collected total is written out.
    const QString collected = QStringLiteral("(COALESCE(SumShoukMoney, 0) + ?)");
    QString all = QStringLiteral("SumShoukMoney = %1, SumQKMoney = %2").arg(collected, owedRule(collected));
    if (!sets.isEmpty())
        all += QStringLiteral(", ") + sets;
    const QVariant added = amount.toDb();
    QVariantList bound{added, added, added};
    bound += values;
    return writeSet(all, bound, {}, {});
}

int WriteGate::writeSet(const QString& sets, const QVariantList& values, const QString& condition,
                        const QVariantList& conditionValues) {
    // A text longer than its column is refused on both engines, in the operator's words, as the
    // record maps refuse it; then a column the path may not write, as the program's own fault.
    const QStringList columns = placeholderColumns(sets);
    for (int i = 0; i < values.size() && i < columns.size(); ++i)
        db::checkTextWidth(conn_, kTable, columns[i], values[i]);
    checkColumns(SetColumns(sets));
    checkBits(sets, values);
    if (!condition.isEmpty() && !plainCondition(condition))
        throw db::Error(request_.operation, QStringLiteral("the write path %1 adds a condition that is not one plain "
                                                           "condition: %2")
                                                .arg(QString::fromUtf8(policy_.name), condition));
    if (placeholderCount(condition) != conditionValues.size())
        throw db::Error(request_.operation, QStringLiteral("the condition's values do not match its placeholders"));
    stored_.reset();
    QVariantList bound = values;
    bound << request_.fixNum;
    bound += conditionValues;
    const QString where = condition.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(condition);
    db::SanctionedWrites mark(conn_);
    return conn_.exec(QStringLiteral("UPDATE CarRepInfo SET %1 WHERE FixNum = ?%2").arg(sets, where), bound);
}

void WriteGate::checkBits(const QString& sets, const QVariantList& values) const {
    qsizetype at = 0;
    for (const QString& assignment : topLevelAssignments(sets)) {
        const qsizetype count = placeholderCount(assignment);
        const QString column = assignment.section(u'=', 0, 0).trimmed();
        if (BitColumns().contains(column, Qt::CaseInsensitive)) {
            const auto touched = touchedBits(column, assignment.section(u'=', 1), values.mid(at, count));
            if (!touched)
                throw db::Error(request_.operation, QStringLiteral("the write path %1 writes %2 whole")
                                                        .arg(QString::fromUtf8(policy_.name), column));
            if (const int stray = *touched & ~policy_.mayChange(column); stray != 0)
                throw db::Error(request_.operation, QStringLiteral("the write path %1 may not change bits %2 of %3")
                                                        .arg(QString::fromUtf8(policy_.name))
                                                        .arg(stray)
                                                        .arg(column));
        }
        at += count;
    }
}

const DocumentRecord& WriteGate::stored() {
    if (!stored_)
        stored_ = documentMap().load(conn_, request_.fixNum);
    if (!stored_)
        refuse(QStringLiteral("单据不存在，可能已被删除！"));
    return *stored_;
}

void WriteGate::saveRecord(DocumentRecord& edited, const DocumentRecord& loaded) {
    const auto& map = documentMap();
    const DocumentRecord stored = this->stored();
    stored_.reset();
    if (!map.mergeStored(edited, loaded, stored).isEmpty())
        throw db::ChangedElsewhere(request_.operation);
    bool keep = false;
    for (int s = 0; s < int(DocState::Count); ++s)
        keep = keep || (state_.holds(DocState(s)) && policy_.rule(DocState(s)).on == OnState::KeepLocked);
    if (keep) {
        // The locked columns as stored: write the stored record's values for them.
        DocumentRecord kept = edited;
        map.copyColumns(kept, stored, policy_.locked);
        edited = kept;
    }
    edited.RowVersion = stored.RowVersion; // held under the lock: the merge decided
    checkColumns(map.updatedColumns());
    {
        db::SanctionedWrites mark(conn_);
        map.update(conn_, edited);
    }
    refreshOwed(conn_, request_.fixNum);
    edited.RowVersion = map.storedVersion(conn_, edited);
}

void WriteGate::remove() {
    stored_.reset();
    db::SanctionedWrites mark(conn_);
    conn_.exec(QStringLiteral("DELETE FROM CarRepInfo WHERE FixNum = ?"), {request_.fixNum});
}

void InsertDocument(db::Connection& conn, DocumentRecord& record) {
    {
        db::SanctionedWrites mark(conn);
        documentMap().insert(conn, record);
        if (record.CarCode.trimmed().isEmpty()) {
            record.CarCode = QString::number(record.FixNum);
            conn.exec(QStringLiteral("UPDATE CarRepInfo SET CarCode = ? WHERE FixNum = ?"),
                      {record.CarCode, record.FixNum});
        }
    }
    refreshOwed(conn, record.FixNum);
    record.RowVersion = documentMap().storedVersion(conn, record);
}

qint64 InsertDocumentRow(db::Connection& conn, int kind, const QString& number, const QString& maker) {
    const auto textOrNull = [](const QString& t) {
        return t.trimmed().isEmpty() ? nullOf(QMetaType::QString) : QVariant(t.trimmed());
    };
    db::SanctionedWrites mark(conn);
    return conn
        .scalar(QStringLiteral("INSERT INTO CarRepInfo (FixType, CarCode, InputMan) VALUES (?, ?, ?) RETURNING FixNum"),
                {kind, textOrNull(number), textOrNull(maker)})
        .toLongLong();
}

qint64 DocumentRowVersion(db::Connection& conn, qint64 fixNum) {
    return conn.scalar(QStringLiteral("SELECT RowVersion FROM CarRepInfo WHERE FixNum = ?"), {fixNum}).toLongLong();
}

int RenameCustomerOnDocuments(db::Connection& conn, const QString& from, const QString& to) {
    db::SanctionedWrites mark(conn);
    return conn.exec(QStringLiteral("UPDATE CarRepInfo SET CustomCode = ? WHERE CustomCode = ?"), {to, from});
}

} // namespace documents::server
