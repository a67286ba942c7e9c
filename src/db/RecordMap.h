#pragma once

#include "db/Connection.h"
#include "db/Money.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace db {

// How a column stores "nothing" and when it is written. Combine with |.
enum ColumnFlag : unsigned {
    EmptyAsNull = 1,       // empty (trimmed) text is stored as NULL, not as ''
    ZeroAsNull = 2,        // 0 (number or amount) is stored as NULL
    NegativeAsNull = 4,    // a negative number ("none", usually -1) is stored as NULL
    NullReadsMinusOne = 8, // NULL is read into a plain number as -1 (else 0)
    OldDateAsNull = 16,    // dates before 1901-01-02 (the old "empty date") count as none
    InsertOnly = 32,       // written by the insert, never by the update
    ReadOnly = 64,         // read with the record, never written through it
    DayOnly = 128,         // a date-time column the record holds the day of (set by dateTime into a QDate)
};

// What a declared column holds; it decides how the value is bound and read.
enum class ColumnKind { Text, Integer, Money, Date, DateTime, Bit, Blob, Bits };

// Whether the database issues the key (RETURNING on insert) or the record carries it.
enum class KeyIssued { ByServer, ByRecord };

// The part of a record map that does not depend on the record type: the declared columns and
// the statement texts, built once on first use.
class RecordMapBase {
public:
    const QString& table() const { return table_; }
    // "a, b, c": every declared column in declaration order (the order read() expects).
    const QString& selectList() const;
    // SELECT of the columns by key; INSERT (RETURNING the key when the server issues it); the
    // assignments of the columns an update writes ("A = ?, B = ?").
    const QString& selectSql() const;
    const QString& insertSql() const;
    const QString& assignmentsSql() const;
    // The columns a save of the record writes, but the row version.
    QStringList updatedColumns() const;
    // The date-time columns of those the record holds only the day of.
    QStringList dayOnlyColumns() const;
    // The declared row version column (rowVersion()), empty when there is none.
    const QString& versionColumn() const { return version_; }

protected:
    struct ColumnInfo {
        QString name;
        ColumnKind kind;
        unsigned flags;
        qint64 ownedBits; // Bits: the bits the record owns; the others keep their stored value
    };

    RecordMapBase(const char* table, const char* key, KeyIssued issued);
    void addInfo(ColumnInfo info);
    void setVersionColumn(const char* name);
    bool writtenOnInsert(int column) const;
    bool writtenOnUpdate(int column) const;
    int keyColumn() const;
    int versionIndex() const;
    const QString& versionSql() const;
    // Throws TooLong when a text value is longer than its column's declared width.
    void checkWidth(Connection& conn, int column, const QVariant& value) const;
    KeyIssued keyIssued() const { return issued_; }
    const std::vector<ColumnInfo>& infos() const { return infos_; }

private:
    void build() const;

    QString table_;
    QString key_;
    QString version_;
    KeyIssued issued_;
    std::vector<ColumnInfo> infos_;
    // Built once, on first use.
    struct Texts {
        QString list, select, insert, assignments, version;
        std::vector<bool> onInsert, onUpdate;
        int key = -1;
        int versionColumn = -1;
    };
    const Texts& texts() const;
    mutable std::optional<Texts> texts_;
};

// Throws TooLong when `value` is a text longer than the declared width of `table`.`column`,
// counted as the text is bound (plainText); a column declared without a width takes any text.
// For writers that build their own statements; a RecordMap checks its columns itself.
void checkTextWidth(Connection& conn, const QString& table, const QString& column, const QVariant& value);

// Conversions of the declared kinds to bound values and back.
namespace mapping {
QVariant textToDb(const QString& v, unsigned flags);
QString textFromDb(const QVariant& v);
QVariant integerToDb(std::optional<qint64> v, unsigned flags);
std::optional<qint64> integerFromDb(const QVariant& v);
QVariant moneyToDb(std::optional<Money> v, unsigned flags);
QVariant dateToDb(const QDate& v, ColumnKind kind, unsigned flags);
QDate dateFromDb(const QVariant& v, unsigned flags);
QVariant dateTimeToDb(const QDateTime& v, unsigned flags);
QDateTime dateTimeFromDb(const QVariant& v, unsigned flags);

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
} // namespace mapping

// One declared mapping of a record struct to its table: per column its name, the member, its
// kind, its NULL rule and whether it is written. Declare it once as a function-local static:
//
//   static const db::RecordMap<PartnerRecord> map = db::RecordMap<PartnerRecord>("ClientInfo", "ClientID")
//       .integer("ClientID", &PartnerRecord::ClientID)
//       .text("ClientCode", &PartnerRecord::ClientCode)
//       .money("XyMoneys", &PartnerRecord::XyMoneys);
//
// Texts are trimmed both ways, and refused (TooLong) when longer than their column's declared
// width. Every value is bound; statement texts are built once.
template <class R>
class RecordMap : public RecordMapBase {
public:
    RecordMap(const char* table, const char* key, KeyIssued issued = KeyIssued::ByServer)
        : RecordMapBase(table, key, issued) {}

    RecordMap& text(const char* name, QString R::*m, unsigned flags = 0) {
        return add(name, ColumnKind::Text, flags, m, [m, flags](const R& r) { return mapping::textToDb(r.*m, flags); },
                   [m](R& r, const QVariant& v) { r.*m = mapping::textFromDb(v); });
    }

    // int, qint64, or their std::optional (nothing is NULL).
    template <class T>
    RecordMap& integer(const char* name, T R::*m, unsigned flags = 0) {
        return add(
            name, ColumnKind::Integer, flags, m,
            [m, flags](const R& r) {
                const T& v = r.*m;
                if constexpr (isOptional<T>)
                    return mapping::integerToDb(v ? std::optional<qint64>(*v) : std::nullopt, flags);
                else
                    return mapping::integerToDb(qint64(v), flags);
            },
            [m, flags](R& r, const QVariant& v) {
                const auto read = mapping::integerFromDb(v);
                if constexpr (isOptional<T>) {
                    (void)flags; // NULL reads as nothing, whatever the flags
                    r.*m = read ? T(static_cast<typename T::value_type>(*read)) : std::nullopt;
                } else
                    r.*m = static_cast<T>(read ? *read : (flags & NullReadsMinusOne ? -1 : 0));
            });
    }

    // Money or std::optional<Money> (NULL reads as nothing, or 0 into a plain Money).
    template <class T>
    RecordMap& money(const char* name, T R::*m, unsigned flags = 0) {
        return add(
            name, ColumnKind::Money, flags, m,
            [m, flags](const R& r) { return mapping::moneyToDb(std::optional<Money>(r.*m), flags); },
            [m](R& r, const QVariant& v) {
                if constexpr (isOptional<T>)
                    r.*m = Money::fromDb(v);
                else
                    r.*m = Money::fromDb(v).value_or(Money());
            });
    }

    // A date column; an invalid date is NULL.
    RecordMap& date(const char* name, QDate R::*m, unsigned flags = 0) {
        return add(name, ColumnKind::Date, flags, m,
                   [m, flags](const R& r) { return mapping::dateToDb(r.*m, ColumnKind::Date, flags); },
                   [m, flags](R& r, const QVariant& v) { r.*m = mapping::dateFromDb(v, flags); });
    }

    // A date-time column, into a QDateTime, or into a QDate (stored at 00:00:00).
    template <class T>
    RecordMap& dateTime(const char* name, T R::*m, unsigned flags = 0) {
        static_assert(std::is_same_v<T, QDate> || std::is_same_v<T, QDateTime>);
        if constexpr (std::is_same_v<T, QDate>)
            flags |= DayOnly;
        return add(
            name, ColumnKind::DateTime, flags, m,
            [m, flags](const R& r) {
                if constexpr (std::is_same_v<T, QDate>)
                    return mapping::dateToDb(r.*m, ColumnKind::DateTime, flags);
                else
                    return mapping::dateTimeToDb(r.*m, flags);
            },
            [m, flags](R& r, const QVariant& v) {
                if constexpr (std::is_same_v<T, QDate>)
                    r.*m = mapping::dateTimeFromDb(v, flags).date();
                else
                    r.*m = mapping::dateTimeFromDb(v, flags);
            });
    }

    // A yes/no column stored as 0 or 1.
    RecordMap& bit(const char* name, bool R::*m, unsigned flags = 0) {
        return add(name, ColumnKind::Bit, flags, m, [m](const R& r) { return QVariant(r.*m ? 1 : 0); },
                   [m](R& r, const QVariant& v) { r.*m = v.toLongLong() != 0; });
    }

    // A bit-set column of which the record owns only `owned`: the insert stores those bits, the
    // update changes those bits and keeps the others as stored. The whole value is read.
    RecordMap& bits(const char* name, int R::*m, qint64 owned, unsigned flags = 0) {
        return add(name, ColumnKind::Bits, flags, m, [m, owned](const R& r) { return QVariant(qint64(r.*m) & owned); },
                   [m](R& r, const QVariant& v) { r.*m = static_cast<int>(v.toLongLong()); }, owned);
    }

    // The row version (db/RowVersion.h): read with the record, never written by it. The update
    // then writes only the row that still carries the version read, and refuses otherwise.
    RecordMap& rowVersion(const char* name, qint64 R::*m) {
        setVersionColumn(name);
        return integer(name, m, ReadOnly);
    }

    // A column the insert alone writes, with a value worked out from the record (a figure the
    // database keeps by a rule of other columns); never read into the record.
    RecordMap& insertedValue(const char* name, ColumnKind kind, std::function<QVariant(const R&)> value) {
        addInfo({QString::fromLatin1(name), kind, InsertOnly, 0});
        writers_.push_back(std::move(value));
        readers_.push_back([](R&, const QVariant&) {});
        copiers_.push_back([](R&, const R&) {});
        return *this;
    }

    RecordMap& blob(const char* name, QByteArray R::*m, unsigned flags = 0) {
        return add(name, ColumnKind::Blob, flags, m,
                   [m](const R& r) { return (r.*m).isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(r.*m); },
                   [m](R& r, const QVariant& v) { r.*m = v.toByteArray(); });
    }

    // Reads the declared columns from the current row of a query over selectList(), starting
    // at column `first`.
    void read(const Query& q, R& r, int first = 0) const;

    // The record with this key, or nothing. Errors propagate (db::Error).
    std::optional<R> load(Connection& conn, const QVariant& key) const;
    // Inserts the record; a key the server issues is put into the record.
    void insert(Connection& conn, R& r) const;
    // Saves the record into its row, loaded before with the row version it carries: through
    // updateLoadedRow, so a row deleted since is refused with RowGone, one changed since with
    // ChangedElsewhere (or the condition's refusal), nothing written. Returns the rows changed
    // (1). A map without a row version declared cannot update.
    int update(Connection& conn, const R& r, const SaveCondition& condition = {}) const;
    // The row version stored now for the record's key (0 when the row is gone), for a record
    // that stays open after its save.
    qint64 storedVersion(Connection& conn, const R& r) const;

    QVariantList insertValues(const R& r) const;
    // The values of assignmentsSql(), in its order.
    QVariantList updateValues(const R& r) const;

    // Merges an edit with what another writer stored since the edit was loaded, column by column
    // over the columns an update writes: a column the edit left as loaded takes the stored value;
    // a column both changed, to different values, is a conflict. Returns the conflicting columns
    // (the record is then only partly merged); empty when `edited` may be written.
    QStringList mergeStored(R& edited, const R& loaded, const R& stored) const;
    // Copies the named columns (any letter case) from one record to another.
    void copyColumns(R& to, const R& from, const QStringList& columns) const {
        for (std::size_t i = 0; i < copiers_.size(); ++i)
            if (columns.contains(infos()[i].name, Qt::CaseInsensitive))
                copiers_[i](to, from);
    }

private:
    template <class T>
    static constexpr bool isOptional = mapping::IsOptional<T>::value;

    using Writer = std::function<QVariant(const R&)>;
    using Reader = std::function<void(R&, const QVariant&)>;
    using Copier = std::function<void(R&, const R&)>;

    template <class T>
    RecordMap& add(const char* name, ColumnKind kind, unsigned flags, T R::*m, Writer w, Reader rd, qint64 owned = 0) {
        addInfo({QString::fromLatin1(name), kind, flags, owned});
        writers_.push_back(std::move(w));
        readers_.push_back(std::move(rd));
        copiers_.push_back([m](R& to, const R& from) { to.*m = from.*m; });
        return *this;
    }

    // Every written text checked against its column's width before the statement runs.
    void checkWidths(Connection& conn, const R& r, bool onInsert) const {
        for (std::size_t i = 0; i < writers_.size(); ++i) {
            const int column = static_cast<int>(i);
            if (infos()[i].kind == ColumnKind::Text && (onInsert ? writtenOnInsert(column) : writtenOnUpdate(column)))
                checkWidth(conn, column, writers_[i](r));
        }
    }

    std::vector<Writer> writers_;
    std::vector<Reader> readers_;
    std::vector<Copier> copiers_;
};

template <class R>
void RecordMap<R>::read(const Query& q, R& r, int first) const {
    for (std::size_t i = 0; i < readers_.size(); ++i)
        readers_[i](r, q.value(first + static_cast<int>(i)));
}

template <class R>
std::optional<R> RecordMap<R>::load(Connection& conn, const QVariant& key) const {
    Query q(conn, selectSql());
    q.bind(key).exec();
    if (!q.next())
        return std::nullopt;
    R r;
    read(q, r);
    return r;
}

template <class R>
QVariantList RecordMap<R>::insertValues(const R& r) const {
    QVariantList values;
    for (std::size_t i = 0; i < writers_.size(); ++i)
        if (writtenOnInsert(static_cast<int>(i)))
            values << writers_[i](r);
    return values;
}

template <class R>
QVariantList RecordMap<R>::updateValues(const R& r) const {
    QVariantList values;
    for (std::size_t i = 0; i < writers_.size(); ++i) {
        if (!writtenOnUpdate(static_cast<int>(i)))
            continue;
        if (infos()[i].kind == ColumnKind::Bits)
            values << infos()[i].ownedBits;
        values << writers_[i](r);
    }
    return values;
}

template <class R>
void RecordMap<R>::insert(Connection& conn, R& r) const {
    checkWidths(conn, r, true);
    if (keyIssued() == KeyIssued::ByRecord) {
        conn.exec(insertSql(), insertValues(r));
        return;
    }
    const QVariant key = conn.scalar(insertSql(), insertValues(r));
    if (!key.isValid() || key.isNull())
        throw Error(QStringLiteral("insert ") + table(), QStringLiteral("no key returned"));
    readers_[static_cast<std::size_t>(keyColumn())](r, key);
}

template <class R>
int RecordMap<R>::update(Connection& conn, const R& r, const SaveCondition& condition) const {
    checkWidths(conn, r, false);
    if (versionColumn().isEmpty())
        throw Error(QStringLiteral("update ") + table(), QStringLiteral("no row version declared"));
    const auto value = [&](int column) { return writers_[static_cast<std::size_t>(column)](r); };
    const LoadedRow row{table(), infos()[static_cast<std::size_t>(keyColumn())].name, value(keyColumn()),
                        value(versionIndex()).toLongLong()};
    updateLoadedRow(conn, row, assignmentsSql(), updateValues(r), condition, dayOnlyColumns());
    return 1;
}

template <class R>
QStringList RecordMap<R>::mergeStored(R& edited, const R& loaded, const R& stored) const {
    QStringList conflicts;
    for (std::size_t i = 0; i < writers_.size(); ++i) {
        const int column = static_cast<int>(i);
        if (!writtenOnUpdate(column) || column == keyColumn())
            continue;
        const QVariant was = writers_[i](loaded);
        const QVariant now = writers_[i](stored);
        if (now == was)
            continue; // nobody else changed it: the edit stands
        const QVariant mine = writers_[i](edited);
        if (mine == was)
            copiers_[i](edited, stored); // only the other writer changed it
        else if (mine != now)
            conflicts << infos()[i].name;
    }
    return conflicts;
}

template <class R>
qint64 RecordMap<R>::storedVersion(Connection& conn, const R& r) const {
    return conn.scalar(versionSql(), {writers_[static_cast<std::size_t>(keyColumn())](r)}).toLongLong();
}

} // namespace db
