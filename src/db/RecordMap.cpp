/*
 * Builds the statement texts of a record map from its declared columns, caches them, and converts
 * record values to bound values and back. addInfo and setVersionColumn drop the cache, so the next
 * accessor of a statement text or column index rebuilds it through texts() and build(). The width
 * check counts characters of the text as it is bound. The mapping functions apply the column flags
 * that store empty, zero, negative or old values as NULL and read them back as none.
 */
#include "db/RecordMap.h"

#include "db/DateTimeText.h"

namespace db {

RecordMapBase::RecordMapBase(const char* table, const char* key, KeyIssued issued)
    : table_(QString::fromLatin1(table)), key_(QString::fromLatin1(key)), issued_(issued) {}

void RecordMapBase::addInfo(ColumnInfo info) {
    infos_.push_back(std::move(info));
    // Dropping the cache means a column added after first use still appears in the next statement
    // texts.
    texts_.reset();
}

const RecordMapBase::Texts& RecordMapBase::texts() const {
    // build() throws when the key is not declared; texts_ then stays empty, so every later call
    // tries again and throws again.
    if (!texts_)
        build();
    return *texts_;
}

void RecordMapBase::setVersionColumn(const char* name) {
    version_ = QString::fromLatin1(name);
    texts_.reset();
}

int RecordMapBase::keyColumn() const {
    return texts().key;
}

int RecordMapBase::versionIndex() const {
    return texts().versionColumn;
}

const QString& RecordMapBase::versionSql() const {
    return texts().version;
}

void checkTextWidth(Connection& conn, const QString& table, const QString& column, const QVariant& value) {
    if (value.isNull() || value.typeId() != QMetaType::QString)
        return;
    // No known width means a text of any length is accepted.
    const auto width = conn.columnWidth(table, column);
    if (!width)
        return;
    // Both engines count characters, not bytes, of the text as it is bound.
    const qsizetype length = plainText(value.toString()).toUcs4().size();
    if (length > *width)
        throw TooLong(table, column, *width, length);
}

void RecordMapBase::checkWidth(Connection& conn, int column, const QVariant& value) const {
    checkTextWidth(conn, table_, infos_[static_cast<std::size_t>(column)].name, value);
}

bool RecordMapBase::writtenOnInsert(int column) const {
    return texts().onInsert[static_cast<std::size_t>(column)];
}

bool RecordMapBase::writtenOnUpdate(int column) const {
    return texts().onUpdate[static_cast<std::size_t>(column)];
}

QStringList RecordMapBase::updatedColumns() const {
    QStringList columns;
    for (int i = 0; i < int(infos_.size()); ++i)
        if (writtenOnUpdate(i) && i != versionIndex())
            columns << infos_[static_cast<std::size_t>(i)].name;
    return columns;
}

QStringList RecordMapBase::dayOnlyColumns() const {
    QStringList columns;
    for (int i = 0; i < int(infos_.size()); ++i)
        if (writtenOnUpdate(i) && (infos_[static_cast<std::size_t>(i)].flags & DayOnly))
            columns << infos_[static_cast<std::size_t>(i)].name;
    return columns;
}

void RecordMapBase::build() const {
    Texts t;
    for (std::size_t i = 0; i < infos_.size(); ++i) {
        if (infos_[i].name == key_)
            t.key = static_cast<int>(i);
        if (!version_.isEmpty() && infos_[i].name == version_)
            t.versionColumn = static_cast<int>(i);
    }
    // Every other step needs the key's index, so a map without its key is refused before any text
    // is built.
    if (t.key < 0)
        throw Error(QStringLiteral("RecordMap ") + table_, QStringLiteral("the key %1 is not declared").arg(key_));
    for (std::size_t i = 0; i < infos_.size(); ++i) {
        const bool isKey = static_cast<int>(i) == t.key;
        const unsigned flags = infos_[i].flags;
        // A key the server issues is left out of the insert for RETURNING to report. ReadOnly
        // columns are never written, and InsertOnly columns only on insert.
        t.onInsert.push_back(!(flags & ReadOnly) && !(isKey && issued_ == KeyIssued::ByServer));
        t.onUpdate.push_back(!(flags & (ReadOnly | InsertOnly)) && !isKey);
    }
    QStringList all;
    QStringList inserted;
    QStringList sets;
    for (std::size_t i = 0; i < infos_.size(); ++i) {
        const ColumnInfo& c = infos_[i];
        all << c.name;
        if (t.onInsert[i])
            inserted << c.name;
        if (!t.onUpdate[i])
            continue;
        if (c.kind == ColumnKind::Bits)
            sets << QStringLiteral("%1 = (COALESCE(%1, 0) - (COALESCE(%1, 0) & ?)) | ?").arg(c.name);
        else
            sets << c.name + QStringLiteral(" = ?");
    }
    const QString sep = QStringLiteral(", ");
    t.list = all.join(sep);
    t.select = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(t.list, table_, key_);
    t.insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(table_, inserted.join(sep), QStringList(inserted.size(), QStringLiteral("?")).join(sep));
    // insert() reads this returned key with scalar and puts it into the record.
    if (issued_ == KeyIssued::ByServer)
        t.insert += QStringLiteral(" RETURNING ") + key_;
    t.assignments = sets.join(sep);
    if (t.versionColumn >= 0)
        t.version = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(version_, table_, key_);
    texts_ = std::move(t);
}

const QString& RecordMapBase::selectList() const {
    return texts().list;
}

const QString& RecordMapBase::selectSql() const {
    return texts().select;
}

const QString& RecordMapBase::insertSql() const {
    return texts().insert;
}

const QString& RecordMapBase::assignmentsSql() const {
    return texts().assignments;
}

namespace mapping {

namespace {

bool isOldDate(const QDate& d, unsigned flags) {
    // An invalid date is not counted here; the callers treat it as none on their own.
    return (flags & OldDateAsNull) && d.isValid() && d < QDate(1901, 1, 2);
}

} // namespace

QVariant textToDb(const QString& v, unsigned flags) {
    const QString t = v.trimmed();
    if (t.isEmpty() && (flags & EmptyAsNull))
        return QVariant(QMetaType(QMetaType::QString));
    return t;
}

QString textFromDb(const QVariant& v) {
    return v.toString().trimmed();
}

QVariant integerToDb(std::optional<qint64> v, unsigned flags) {
    // With NegativeAsNull, -1 becomes NULL; without ZeroAsNull, 0 is stored as 0.
    if (!v || (*v == 0 && (flags & ZeroAsNull)) || (*v < 0 && (flags & NegativeAsNull)))
        return QVariant(QMetaType(QMetaType::LongLong));
    return *v;
}

std::optional<qint64> integerFromDb(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

QVariant moneyToDb(std::optional<Money> v, unsigned flags) {
    if (v && v->isZero() && (flags & ZeroAsNull))
        v.reset();
    return ::moneyToDb(v);
}

QVariant dateToDb(const QDate& v, ColumnKind kind, unsigned flags) {
    if (!v.isValid() || isOldDate(v, flags))
        return QVariant(QMetaType(QMetaType::QString));
    // A day-only value for a date-time column is stored at 00:00:00.
    return kind == ColumnKind::Date ? db::dateToDb(v) : db::dateTimeToDb(QDateTime(v, QTime(0, 0)));
}

QDate dateFromDb(const QVariant& v, unsigned flags) {
    const QDate d = db::dateFromDb(v);
    // On reading, a date below the threshold becomes an invalid QDate, so it reads as none just as
    // it was written.
    return isOldDate(d, flags) ? QDate() : d;
}

QVariant dateTimeToDb(const QDateTime& v, unsigned flags) {
    if (!v.isValid() || isOldDate(v.date(), flags))
        return QVariant(QMetaType(QMetaType::QString));
    return db::dateTimeToDb(v);
}

QDateTime dateTimeFromDb(const QVariant& v, unsigned flags) {
    const QDateTime dt = db::dateTimeFromDb(v);
    return isOldDate(dt.date(), flags) ? QDateTime() : dt;
}

} // namespace mapping

} // namespace db
