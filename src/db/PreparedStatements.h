#pragma once

#include <QSqlQuery>
#include <QString>
#include <optional>
#include <unordered_map>

namespace db {

// The statements a connection has prepared, kept by their text for the next time the program runs
// the same text. Qt's driver prepares, executes and frees every statement it is given: on
// PostgreSQL three round trips to the server, where a kept statement is executed again in one; on
// SQLite a compilation of the statement and of every trigger it fires (a document's write fires
// the kept totals' triggers, several times the statement's own length), where a kept statement
// is only reset and run again. A statement is lent to one db::Query at a time (taken out, given back when the query is
// done with it), so two queries of the same text never share one. Whatever is kept belongs to
// one session of the server: clear() drops it all before the connection is closed or opened
// again, and when a statement may have changed the tables the kept ones read.
class PreparedStatements {
public:
    // Whether statements of this text are kept: reads and writes of rows (SELECT, INSERT, UPDATE,
    // DELETE, WITH), not schema changes, session settings or transaction control.
    static bool isKeptKind(const QString& sql);
    // Whether a statement of this text may change what the kept statements read (creating,
    // altering or dropping tables, functions and the like): anything but a read or write of rows,
    // a session setting or transaction control. A kept statement whose table changed its columns
    // fails on its next run, so they are all dropped before such a statement.
    static bool mayChangeTables(const QString& sql);

    // At most this many statements are kept; the one unused the longest goes first.
    static constexpr int kMaxKept = 200;

    // The kept statement of this text, taken out until it is given back; nothing when none is.
    std::optional<QSqlQuery> take(const QString& sql);
    // A statement done with, its result set closed, kept for the next take() of its text, unless
    // the kept ones were cleared since it was taken or prepared (`generation` is the one it was
    // prepared under) or one of the same text is kept already.
    void giveBack(const QString& sql, QSqlQuery query, quint64 generation);
    // Frees every kept statement on the server (when the connection still lives) and forgets it.
    void clear();
    // Moves on at every clear(): a statement prepared under an earlier one is not kept.
    quint64 generation() const { return generation_; }

private:
    struct Kept {
        QSqlQuery query;
        quint64 lastUse = 0;
    };
    // Kept statements move but never copy (a copied QSqlQuery would share its result set).
    std::unordered_map<QString, Kept> kept_;
    quint64 generation_ = 0;
    quint64 uses_ = 0;
};

} // namespace db
