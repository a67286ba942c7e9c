/*
 * Keeps prepared statements by their SQL text for reuse, lending each one out through take() and
 * back through giveBack(), while clear() moves the generation on so that statements prepared
 * before it are dropped when they come back. The first word of a statement decides whether it is
 * kept and whether it forces a clear.
 */
#include "db/PreparedStatements.h"

#include <algorithm>

namespace db {

namespace {

// Whether the statement's first word is one of these; a statement that begins with its first
// part in brackets counts by the word inside.
bool startsWithOneOf(const QString& sql, std::initializer_list<QStringView> words) {
    QStringView text = QStringView(sql).trimmed();
    while (text.startsWith(u'('))
        text = text.mid(1).trimmed();
    return std::any_of(words.begin(), words.end(), [&](QStringView word) {
        // The word must end there: "SELECTED" does not count as SELECT, while "(SELECT" does once
        // the brackets are skipped.
        return text.startsWith(word, Qt::CaseInsensitive) &&
               (text.size() == word.size() || !text[word.size()].isLetterOrNumber());
    });
}

} // namespace

bool PreparedStatements::isKeptKind(const QString& sql) {
    return startsWithOneOf(sql, {u"SELECT", u"INSERT", u"UPDATE", u"DELETE", u"WITH"});
}

bool PreparedStatements::mayChangeTables(const QString& sql) {
    return !isKeptKind(sql) &&
           !startsWithOneOf(sql, {u"SET", u"SHOW", u"EXPLAIN", u"VALUES", u"SAVEPOINT", u"RELEASE", u"ROLLBACK", u"BEGIN", u"COMMIT",
                                  u"START", u"END", u"ANALYZE", u"VACUUM", u"PRAGMA", u"LOCK"});
}

std::optional<QSqlQuery> PreparedStatements::take(const QString& sql) {
    const auto it = kept_.find(sql);
    if (it == kept_.end())
        return std::nullopt;
    // Erased on taking, so a second query of the same text prepares its own.
    QSqlQuery query = std::move(it->second.query);
    kept_.erase(it);
    return query;
}

void PreparedStatements::giveBack(const QString& sql, QSqlQuery query, quint64 generation) {
    if (generation != generation_ || kept_.count(sql) > 0)
        return;
    // The lowest lastUse, drawn from the uses_ counter, is evicted first.
    if (kept_.size() >= kMaxKept) {
        const auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                             [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        kept_.erase(oldest);
    }
    query.finish();
    kept_.emplace(sql, Kept{std::move(query), ++uses_});
}

void PreparedStatements::clear() {
    ++generation_;
    kept_.clear();
}

} // namespace db
