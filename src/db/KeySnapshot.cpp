/*
 * Holds a list's keys compactly, with each row's version in a parallel vector indexed by the same
 * position. Keys stay 64-bit integers while every appended key is a whole number; the first key of
 * any other kind turns the whole snapshot to text for good. Lookups scan in list order, and
 * firstPositionOf checks against a set of the wanted keys.
 */
#include "db/KeySnapshot.h"

#include <algorithm>

namespace db {

namespace {

// Only integer types count; a double, a digit string or a null moves the snapshot to text.
bool isWholeNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace

void KeySnapshot::clear() {
    firstUnseenWriter_.clear();
    // Resetting the mode lets a fresh fill be kept as numbers again.
    numeric_ = true;
    ints_.clear();
    texts_.clear();
    versions_.clear();
}

void KeySnapshot::reserve(qsizetype n) {
    versions_.reserve(size_t(n));
    if (numeric_)
        ints_.reserve(size_t(n));
}

void KeySnapshot::append(const QVariant& key, qint64 version) {
    if (numeric_ && !isWholeNumber(key)) {
        // A text key (or a NULL one): every key is kept as text from here on.
        numeric_ = false;
        // The numbers already held become decimal text, the same form keyText gives an integer
        // key. Example: keys 5, 7, then "A7" give "5", "7", "A7".
        texts_.reserve(qsizetype(ints_.size()) + 1);
        for (qint64 k : ints_)
            texts_ << QString::number(k);
        ints_.clear();
        // Frees the vector's memory, so bytes() no longer counts it.
        ints_.shrink_to_fit();
    }
    if (numeric_)
        ints_.push_back(key.toLongLong());
    else
        texts_ << keyText(key);
    versions_.push_back(version);
}

QVariant KeySnapshot::key(qsizetype position) const {
    if (position < 0 || position >= size())
        return {};
    return numeric_ ? QVariant(ints_[size_t(position)]) : QVariant(texts_[position]);
}

QVariantList KeySnapshot::keys(qsizetype from, qsizetype count) const {
    QVariantList out;
    // The range is clipped to the list, and a negative start is read as 0.
    const qsizetype end = std::min(size(), from + count);
    for (qsizetype i = std::max<qsizetype>(0, from); i < end; ++i)
        out << key(i);
    return out;
}

qsizetype KeySnapshot::positionOf(const QVariant& key) const {
    if (numeric_) {
        bool ok = false;
        const qint64 k = key.toLongLong(&ok);
        // A key that does not convert to a whole number cannot be among numeric keys; a digit
        // string such as "12" does convert and matches 12.
        if (!ok)
            return -1;
        const auto it = std::find(ints_.begin(), ints_.end(), k);
        return it == ints_.end() ? -1 : qsizetype(it - ints_.begin());
    }
    return texts_.indexOf(keyText(key));
}

qsizetype KeySnapshot::firstPositionOf(const QVariantList& keys) const {
    if (keys.isEmpty())
        return -1;
    if (numeric_) {
        QSet<qint64> wanted;
        for (const auto& k : keys) {
            bool ok = false;
            const qint64 v = k.toLongLong(&ok);
            if (ok)
                wanted.insert(v);
        }
        // A few keys (a number searched for): each looked for straight, only before the first
        // found so far.
        if (wanted.size() <= 8) {
            // Each search stops at the best position found so far. Example: wanted {9, 4} over [4,
            // 7, 9]: 9 is found at 2, then 4 is searched only in [0, 2) and found at 0.
            auto first = ints_.end();
            for (const qint64 k : wanted)
                first = std::find(ints_.begin(), first, k);
            return first == ints_.end() ? -1 : qsizetype(first - ints_.begin());
        }
        // With more keys, one pass over the list with set lookups.
        for (size_t i = 0; i < ints_.size(); ++i)
            if (wanted.contains(ints_[i]))
                return qsizetype(i);
        return -1;
    }
    QSet<QString> wanted;
    for (const auto& k : keys)
        wanted.insert(keyText(k));
    for (qsizetype i = 0; i < texts_.size(); ++i)
        if (wanted.contains(texts_[i]))
            return i;
    return -1;
}

qsizetype KeySnapshot::bytes() const {
    qsizetype text = 0;
    for (const QString& key : texts_)
        text += qsizetype(sizeof(QString)) + key.capacity() * qsizetype(sizeof(QChar));
    return qsizetype((ints_.capacity() + versions_.capacity()) * sizeof(qint64)) + text;
}

} // namespace db
