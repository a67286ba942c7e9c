#include "support/SqlitePool.h"

#include "db/DriverHandle.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <map>
#include <set>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace testsupport::sqlitePool {

// Named apart from the PostgreSQL pool's, which a unity build compiles with these.
namespace {

sqlite3* handleOf(const db::Connection& conn) {
    return db::driverHandle<sqlite3>(conn, "sqlite3*");
}

QString quoted(const std::string& name) {
    return QLatin1Char('"') + QString::fromStdString(name).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A statement of the pool's own run on the engine's handle, past the program's connection, whose
// kept statements and checks it would otherwise change.
class RawStatement {
public:
    RawStatement(sqlite3* db, const QString& sql) {
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt_, nullptr) != SQLITE_OK)
            error_ = QStringLiteral("(%1)").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    ~RawStatement() { sqlite3_finalize(stmt_); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    RawStatement& bind(const std::string& text) {
        sqlite3_bind_text(stmt_, 1, text.c_str(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool next() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    int columns() const { return sqlite3_column_count(stmt_); }
    QString text(int column) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)));
    }
    // The column's value as the engine holds it: its type is what the copy stores again.
    QVariant value(int column) const {
        switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(stmt_, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, column);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column)),
                                     sqlite3_column_bytes(stmt_, column));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, column)),
                              sqlite3_column_bytes(stmt_, column));
        default:
            return QVariant();
        }
    }
    // Every row, its columns joined; the engine's error when it refused the statement.
    QString allRows() {
        if (!stmt_)
            return error_;
        QStringList rows;
        while (next()) {
            QStringList row;
            for (int c = 0; c < columns(); ++c)
                row << text(c);
            rows << row.join(u'|');
        }
        return rows.join(u';');
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    QString error_;
};

QString allRows(sqlite3* db, const QString& sql) {
    return RawStatement(db, sql).allRows();
}

// The settings a connection holds that a test may change by PRAGMA, each read back the same way.
constexpr const char* kPragmas[] = {
    "schema_version", "user_version", "application_id", "foreign_keys", "defer_foreign_keys", "recursive_triggers",
    "journal_mode", "synchronous", "cache_size", "cache_spill", "mmap_size", "threads", "busy_timeout",
    "writable_schema", "query_only", "temp_store", "reverse_unordered_selects", "automatic_index",
    "ignore_check_constraints", "legacy_alter_table", "trusted_schema", "secure_delete", "cell_size_check",
    "analysis_limit", "locking_mode", "journal_size_limit", "auto_vacuum", "encoding", "page_size", "max_page_count",
    "count_changes", "full_column_names", "short_column_names", "empty_result_callbacks", "read_uncommitted",
    "fullfsync", "checkpoint_fullfsync",
};

// The engine's options of a connection that no pragma shows.
constexpr int kDbConfigOptions[] = {
    SQLITE_DBCONFIG_ENABLE_FKEY,       SQLITE_DBCONFIG_ENABLE_TRIGGER,       SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER,
    SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, SQLITE_DBCONFIG_ENABLE_QPSG,
    SQLITE_DBCONFIG_TRIGGER_EQP,       SQLITE_DBCONFIG_RESET_DATABASE,       SQLITE_DBCONFIG_DEFENSIVE,
    SQLITE_DBCONFIG_WRITABLE_SCHEMA,   SQLITE_DBCONFIG_LEGACY_ALTER_TABLE,   SQLITE_DBCONFIG_DQS_DML,
    SQLITE_DBCONFIG_DQS_DDL,           SQLITE_DBCONFIG_ENABLE_VIEW,          SQLITE_DBCONFIG_LEGACY_FILE_FORMAT,
    SQLITE_DBCONFIG_TRUSTED_SCHEMA,
};

// Everything of a connection, beyond its database's rows, that a test can change and a new
// connection would not have, one line each: the pool keeps a connection only while this reads as
// it did when the connection was new. Its rows are put back instead (sqlite_sequence among them).
// What the engine does not show (an authorizer, hooks) the pool notes or takes off itself.
QStringList connectionState(const db::Connection& conn, sqlite3* db) {
    QStringList state;
    // A transaction of the engine's (a plain BEGIN) or of the program's, the mark of sanctioned
    // writes, and whether the connection dropped the statements it keeps since it was new: it
    // does before a statement that may change definitions, also one rolled back since, and
    // statements and column types it read meanwhile would belong to those definitions.
    state << QStringLiteral("engine's transaction open: %1").arg(sqlite3_get_autocommit(db) == 0)
          << QStringLiteral("program's transaction: depth %1, sanctioned %2, kept statements of generation %3")
                 .arg(conn.transactionDepth())
                 .arg(conn.guardedWritesSanctioned())
                 .arg(conn.keptStatementsGeneration());
    // A statement stepped and neither finished nor reset still reads the database as it was.
    int running = 0;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr); stmt; stmt = sqlite3_next_stmt(db, stmt))
        running += sqlite3_stmt_busy(stmt) ? 1 : 0;
    state << QStringLiteral("statements running: %1").arg(running);
    // Settings; a busy handler of a test's own shows as a busy_timeout of 0.
    for (const char* pragma : kPragmas)
        state << QLatin1String(pragma) + QLatin1Char('=') + allRows(db, QStringLiteral("PRAGMA ") + QLatin1String(pragma));
    // Definitions: the schema's version moves with every definition created, changed or dropped
    // (ANALYZE's first table among them); temporary objects (reading their list opens the
    // temporary database, which the list of databases then shows), attached databases,
    // statistics gathered, functions, collations and virtual table modules registered (but the
    // engine's own tables of a pragma's rows, which it registers as they are first read).
    for (const char* sql : {"SELECT type, name FROM temp.sqlite_schema", "PRAGMA database_list",
                            "SELECT tbl, idx, stat FROM sqlite_stat1 ORDER BY 1, 2", "PRAGMA function_list",
                            "PRAGMA collation_list",
                            "SELECT name FROM pragma_module_list WHERE name NOT LIKE 'pragma\\_%' ESCAPE '\\'"}) {
        QStringList rows = allRows(db, QString::fromLatin1(sql)).split(u';');
        rows.sort();
        state << QLatin1String(sql) + QLatin1String(": ") + rows.join(u';');
    }
    for (const int option : kDbConfigOptions) {
        int value = -1;
        sqlite3_db_config(db, option, -1, &value);
        state << QStringLiteral("option %1=%2").arg(option).arg(value);
    }
    for (int limit = SQLITE_LIMIT_LENGTH; limit <= SQLITE_LIMIT_WORKER_THREADS; ++limit)
        state << QStringLiteral("limit %1=%2").arg(limit).arg(sqlite3_limit(db, limit, -1));
    return state;
}

// A table's rows in the template, read once per process, and the statements that give a copy
// the same rows again: every column (the rowid too where no column holds it), values of the
// types the template stores.
struct TemplateTable {
    QString deleteAll;
    QString insertRow;
    std::vector<QVariantList> rows;
};

class TemplateContents {
public:
    explicit TemplateContents(db::Connection& tpl)
        : tpl_(handleOf(tpl)), sequence_(allRows(tpl_, QString::fromLatin1(kSequenceRows))) {
        RawStatement rows(tpl_, QString::fromLatin1(kSequenceRows));
        while (rows.next())
            sequenceRows_.push_back({rows.value(0), rows.value(1), rows.value(2)});
    }

    const TemplateTable& table(const std::string& name) {
        auto it = tables_.find(name);
        if (it == tables_.end())
            it = tables_.emplace(name, read(name)).first;
        return it->second;
    }

    // In the order of its rowids, which reads that name no order follow.
    static constexpr const char* kSequenceRows = "SELECT rowid, name, seq FROM sqlite_sequence ORDER BY rowid";
    // sqlite_sequence in the template as text, and its rows.
    const QString& sequence() const { return sequence_; }
    const std::vector<QVariantList>& sequenceRows() const { return sequenceRows_; }

private:
    TemplateTable read(const std::string& name) const {
        RawStatement withoutRowid(tpl_, QStringLiteral("SELECT wr FROM pragma_table_list WHERE schema = 'main' AND name = ?"));
        const bool hasRowid = !(withoutRowid.bind(name).next() && withoutRowid.value(0).toInt() == 1);
        QStringList columns;
        QStringList keyTypes;
        RawStatement info(tpl_, QStringLiteral("SELECT name, upper(type), pk FROM pragma_table_info(?)"));
        info.bind(name);
        while (info.next()) {
            columns << QLatin1Char('"') + info.text(0).replace(u'"', QStringLiteral("\"\"")) + QLatin1Char('"');
            if (info.value(2).toInt() > 0)
                keyTypes << info.text(1);
        }
        // A rowid table whose key is one INTEGER column keeps the rowid in it; any other keeps
        // it apart, and unordered reads follow it.
        if (hasRowid && keyTypes != QStringList{QStringLiteral("INTEGER")})
            columns.prepend(QStringLiteral("_rowid_"));
        TemplateTable table;
        table.deleteAll = QStringLiteral("DELETE FROM ") + quoted(name);
        table.insertRow = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(quoted(name), columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u','));
        RawStatement rows(tpl_, QStringLiteral("SELECT %1 FROM %2").arg(columns.join(u','), quoted(name)));
        while (rows.next()) {
            QVariantList row;
            for (int c = 0; c < rows.columns(); ++c)
                row << rows.value(c);
            table.rows.push_back(row);
        }
        return table;
    }

    sqlite3* tpl_;
    QString sequence_;
    std::vector<QVariantList> sequenceRows_;
    std::map<std::string, TemplateTable> tables_;
};

// A connection of the pool, with what the pool knows of it: its state when new, the tables
// written since its rows were last put back, and the statements that put them back, kept
// prepared like the program's own.
struct PooledConnection {
    ~PooledConnection() {
        // Qt frees the statements of a connection it closes, but warns of each one still held.
        statements.clear();
        conn.reset();
    }

    // Null while a test has it.
    std::unique_ptr<db::Connection> conn;
    sqlite3* handle = nullptr;
    QStringList asNew;
    bool authorizer = false;
    // The main database's tables written (the engine reports every row written, WITHOUT ROWID
    // tables' too, but not its own tables'), and while one is put back, the rows written of it.
    std::set<std::string> written;
    std::string restoring;
    qint64 restoringWrites = 0;
    std::map<std::string, std::pair<QSqlQuery, QSqlQuery>> statements;
};

void noteWrite(void* pooled, sqlite3*, int, const char* database, const char* table, sqlite3_int64, sqlite3_int64) {
    auto* p = static_cast<PooledConnection*>(pooled);
    if (qstrcmp(database, "main") != 0)
        return; // a temporary or attached table: the connection is not kept
    if (p->restoring == table)
        ++p->restoringWrites;
    else
        p->written.insert(table);
}

class Pool {
public:
    std::unique_ptr<db::Connection> take(db::Connection& tpl,
                                         const std::function<std::unique_ptr<db::Connection>()>& openFresh) {
        if (!contents_)
            contents_ = std::make_unique<TemplateContents>(tpl);
        std::unique_ptr<PooledConnection> p = std::move(idle_);
        if (!p) {
            p = std::make_unique<PooledConnection>();
            p->conn = openFresh();
            p->handle = handleOf(*p->conn);
            p->asNew = connectionState(*p->conn, p->handle);
            sqlite3_preupdate_hook(p->handle, &noteWrite, p.get());
        }
        std::unique_ptr<db::Connection> conn = std::move(p->conn);
        handedOut_[conn.get()] = std::move(p);
        return conn;
    }

    void release(std::unique_ptr<db::Connection> conn) {
        const auto it = handedOut_.find(conn.get());
        if (it == handedOut_.end())
            return;
        std::unique_ptr<PooledConnection> p = std::move(it->second);
        handedOut_.erase(it);
        p->conn = std::move(conn);
        // One kept connection serves the tests one after the other; a second one a test used
        // alongside is closed.
        if (!idle_ && asNew(*p) && putBack(*p))
            idle_ = std::move(p);
    }

    void noteAuthorizer(const db::Connection& conn) {
        const auto it = handedOut_.find(&conn);
        if (it != handedOut_.end())
            it->second->authorizer = true;
    }

    void clear() {
        idle_.reset();
        handedOut_.clear();
    }

private:
    static bool asNew(PooledConnection& p) {
        if (!p.conn->isOpen() || handleOf(*p.conn) != p.handle || p.authorizer)
            return false;
        // The pool's hook is still the connection's: setting it again gives back the one it had.
        if (sqlite3_preupdate_hook(p.handle, &noteWrite, &p) != &p)
            return false;
        // A new connection has no other hook: any a test set is taken off, and one that came
        // with data of the test's (which the engine gives back) sends the connection away.
        const bool commitHook = sqlite3_commit_hook(p.handle, nullptr, nullptr) != nullptr;
        const bool rollbackHook = sqlite3_rollback_hook(p.handle, nullptr, nullptr) != nullptr;
        const bool updateHook = sqlite3_update_hook(p.handle, nullptr, nullptr) != nullptr;
        sqlite3_progress_handler(p.handle, 0, nullptr, nullptr);
        sqlite3_trace_v2(p.handle, 0, nullptr, nullptr);
        return !commitHook && !rollbackHook && !updateHook && connectionState(*p.conn, p.handle) == p.asNew;
    }

    // Gives every table written since the connection's rows were last put back the template's
    // rows again, and sqlite_sequence its template rows; false when they could not be put back
    // exactly. The triggers of a table put back write further tables (a document's kept totals
    // follow its rows out and in again): those are put back in turn, until a pass writes none
    // but the table it puts back.
    bool putBack(PooledConnection& p) const {
        try {
            std::set<std::string> pending = std::exchange(p.written, {});
            const auto sequenceMoved = [&] {
                return allRows(p.handle, QString::fromLatin1(TemplateContents::kSequenceRows)) != contents_->sequence();
            };
            if (pending.empty() && !sequenceMoved())
                return true;
            db::Connection& conn = *p.conn;
            db::Transaction tx(conn);
            conn.sanctionGuardedWrites();
            std::set<std::string> done;
            for (int pass = 0; !pending.empty(); ++pass) {
                if (pass > kMaxPasses)
                    return false;
                const std::string table = *pending.begin();
                pending.erase(pending.begin());
                if (!putBackTable(p, table))
                    return false;
                pending.insert(p.written.begin(), p.written.end());
                p.written.clear();
                done.insert(table);
            }
            // The rows given back with their keys move the sequence no further than the
            // template's; the test's rows may have.
            if (sequenceMoved() && !putBackSequence(p))
                return false;
            for (const std::string& table : done) {
                RawStatement count(p.handle, QStringLiteral("SELECT count(*) FROM ") + quoted(table));
                if (!count.next() || count.value(0).toULongLong() != contents_->table(table).rows.size())
                    return false;
            }
            tx.commit();
            p.written.clear();
            // A new connection has inserted no row yet.
            sqlite3_set_last_insert_rowid(p.handle, 0);
            return sqlite3_get_autocommit(p.handle) != 0;
        } catch (const std::exception&) {
            return false;
        }
    }

    // Empties `table` and gives it the template's rows; false when a trigger wrote the table
    // itself meanwhile (its rows would not be the template's).
    bool putBackTable(PooledConnection& p, const std::string& table) const {
        const TemplateTable& rows = contents_->table(table);
        auto kept = p.statements.find(table);
        if (kept == p.statements.end()) {
            QSqlQuery deleteAll(p.conn->database());
            QSqlQuery insertRow(p.conn->database());
            if (!deleteAll.prepare(rows.deleteAll) || !insertRow.prepare(rows.insertRow))
                return false;
            kept = p.statements.emplace(table, std::make_pair(std::move(deleteAll), std::move(insertRow))).first;
        }
        auto& [deleteAll, insertRow] = kept->second;
        p.restoring = table;
        p.restoringWrites = 0;
        bool ok = deleteAll.exec();
        const qint64 deleted = deleteAll.numRowsAffected();
        deleteAll.finish();
        for (const QVariantList& row : rows.rows) {
            if (!ok)
                break;
            for (int c = 0; c < row.size(); ++c)
                insertRow.bindValue(c, row[c]);
            ok = insertRow.exec();
        }
        insertRow.finish();
        p.restoring.clear();
        return ok && p.restoringWrites == deleted + qint64(rows.rows.size());
    }

    bool putBackSequence(PooledConnection& p) const {
        QSqlQuery q(p.conn->database());
        if (!q.exec(QStringLiteral("DELETE FROM sqlite_sequence")) || !q.prepare(QStringLiteral("INSERT INTO sqlite_sequence (rowid, name, seq) VALUES (?, ?, ?)")))
            return false;
        for (const QVariantList& row : contents_->sequenceRows()) {
            for (int c = 0; c < row.size(); ++c)
                q.bindValue(c, row[c]);
            if (!q.exec())
                return false;
        }
        return allRows(p.handle, QString::fromLatin1(TemplateContents::kSequenceRows)) == contents_->sequence();
    }

    // Far more than the triggers of any table put back reach.
    static constexpr int kMaxPasses = 1000;

    std::unique_ptr<TemplateContents> contents_;
    std::unique_ptr<PooledConnection> idle_;
    std::map<const db::Connection*, std::unique_ptr<PooledConnection>> handedOut_;
};

Pool& pool() {
    static Pool pool;
    return pool;
}

} // namespace

std::unique_ptr<db::Connection> takeConnection(db::Connection& tpl,
                                               const std::function<std::unique_ptr<db::Connection>()>& openFresh) {
    return pool().take(tpl, openFresh);
}

void release(std::unique_ptr<db::Connection> conn) {
    pool().release(std::move(conn));
}

void noteAuthorizer(const db::Connection& conn) {
    pool().noteAuthorizer(conn);
}

void finish() {
    pool().clear();
}

} // namespace testsupport::sqlitePool
