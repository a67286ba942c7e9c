#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {

// The keys a list's query found, in list order, with the row version each row carried when it was
// read (-1 where the rows carry none). Whole-number keys are kept as numbers, others as text, so a
// list of a million documents costs a few megabytes and is searched in a millisecond or two.
class KeySnapshot {
public:
    static constexpr qint64 kNoVersion = -1;

    void clear();
    void reserve(qsizetype n);
    // Appends a key read from the database; the first key decides how they are kept.
    void append(const QVariant& key, qint64 version = kNoVersion);

    qsizetype size() const { return numeric_ ? qsizetype(ints_.size()) : texts_.size(); }
    bool isEmpty() const { return size() == 0; }
    QVariant key(qsizetype position) const;
    qint64 version(qsizetype position) const { return versions_[size_t(position)]; }
    // What a page showed of the row: its version as painted.
    void setVersion(qsizetype position, qint64 version) { versions_[size_t(position)] = version; }
    // The memory the keys and versions hold, in bytes.
    qsizetype bytes() const;
    // The keys of [from, from + count), in list order.
    QVariantList keys(qsizetype from, qsizetype count) const;

    // The position of the key, -1 when the list does not hold it.
    qsizetype positionOf(const QVariant& key) const;
    // The first position, in list order, of any of `keys`; -1 when none is held.
    qsizetype firstPositionOf(const QVariantList& keys) const;

    // A key as text: the form ticks and edits are kept by.
    static QString keyText(const QVariant& key) { return key.toString(); }

    // PostgreSQL: the first transaction whose writes the keys' read may not have seen (as text,
    // FirstUnseenWriter), so that an action can tell a row written since the query from one as
    // the query found it where no version of the row was read (WrittenSinceColumn).
    const QString& firstUnseenWriter() const { return firstUnseenWriter_; }
    void setFirstUnseenWriter(const QString& transaction) { firstUnseenWriter_ = transaction; }

private:
    QString firstUnseenWriter_;
    bool numeric_ = true;
    std::vector<qint64> ints_;
    QStringList texts_;
    std::vector<qint64> versions_;
};

} // namespace db
