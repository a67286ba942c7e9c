#pragma once

#include "db/Error.h"
#include "db/PreparedStatements.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QHash>
#include <optional>

namespace db {

enum class Dialect { Sqlite, Postgres };

struct ConnectionSettings {
    Dialect dialect = Dialect::Sqlite;
    // SQLite: the database file, or ":memory:".
    QString sqliteFile;
    // SQLite: how long a statement waits for another process's write lock (the whole database
    // file) before the database counts as busy (Busy).
    int busyTimeoutMs = 10000;
    // PostgreSQL: how long a statement waits for a row or table another workstation holds locked
    // (lock_timeout of the session) before it gives up (LockTimeout); 0 waits without end.
    int lockTimeoutMs = 5000;
    // How much of a SQLite file the connection reads through a memory map (bytes; 0: none, every
    // page read with a system call into the connection's own page cache). Each connection maps
    // the file on its own: the background readers of lists and reminders map none, so that the
    // program holds one map of the file, not one per connection.
    qint64 sqliteMapBytes = qint64(1) << 30;
    // PostgreSQL: the session's planner costs an index page as a page in the server's buffers
    // (random_page_cost 1.1) instead of a read from disk. The background readers of lists and
    // reminders count and sum most of a table: a table larger than a quarter of the server's
    // buffers is read through a small ring of buffers of its own and so comes from the operating
    // system every time, while the covering index the lists keep for those sums stays in the
    // buffers; costed as disk reads, the index lost to the table (a list's totals over a million
    // documents: 0.8-1.3 s from the table, 0.3-0.45 s from the index).
    bool indexPagesCached = false;
    // PostgreSQL.
    QString host;
    int port = 5432;
    QString name;
    QString user;
    QString password;
    int connectTimeoutSeconds = 10;
    // libpq's sslmode: "prefer" (encrypt when the server offers it), or "verify-full" for a server
    // across a network (encrypted, certificate and host name checked).
    QString sslMode = QStringLiteral("prefer");

    bool operator==(const ConnectionSettings&) const = default;
};

class Query;

// The one connection of the program (tests open more). Owns a QSqlDatabase under a unique
// connection name; every statement of the program runs through it.
class Connection {
public:
    // A SQLite connection's page cache (KiB), about SQLite's own default. SQLite sorts a GROUP BY or
    // ORDER BY in runs as large as the page cache and merges them: a year's orders at three
    // million documents sorted in runs of 2 MB took 1 s, in one run of 64 MB 2.3 s. The lists
    // read the file's first GiB through the memory map; what lies beyond it (and everything a
    // background reader, which maps nothing, reads) comes through this cache, so a list that
    // reads the same pages again pays for the small cache: at three million documents the first
    // screen filtered by plate took 71 ms instead of 53.
    static constexpr int kSqlitePageCacheKiB = 2048;

    explicit Connection(ConnectionSettings settings);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the connection; throws db::Error with the engine's text on failure.
    void open();
    void close();
    bool isOpen() const;

    Dialect dialect() const { return settings_.dialect; }
    bool isSqlite() const { return settings_.dialect == Dialect::Sqlite; }
    const ConnectionSettings& settings() const { return settings_; }
    QSqlDatabase database() const;
    // Server address and port as shown to the operator, and the database name.
    QString serverName() const;
    QString databaseName() const;

    // Runs one statement with bound values; returns the number of rows affected.
    int exec(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Runs a statement text as it is, without placeholders (schema and function definitions).
    void execScript(const QString& sql);

    // The database server's current local time. Tests may fix it for every connection; a fixed
    // invalid time stands for a server whose clock cannot be read.
    QDateTime serverNow();
    // The server's clock as a moment (UTC), whatever time zone the server keeps its local time
    // in: what a workstation sets its own clock by. With a fixed clock, that time taken as this
    // workstation's local time.
    QDateTime serverUtcNow();
    static void setFixedClock(std::optional<QDateTime> now);
    static std::optional<QDateTime> fixedClock();

    // PostgreSQL: a connection the server or the network dropped is opened again at the next
    // statement or transaction begun outside a transaction, instead of failing every action until
    // the program restarts. Never inside a transaction, whose work died with the connection.
    // Before such a statement the connection is tried with a round trip when it was idle for a
    // while, when its last statement failed, or when the server sent something while it was idle
    // (a server that restarts or ends the session says so and closes it): the first action after
    // a restart then runs on a new connection instead of failing (db/Reconnect.cpp). True when
    // the connection was opened again.
    bool reconnectIfLost();
    // A statement of this connection failed: the connection is tried before the next one.
    void noteFailedStatement() { checkBeforeNext_ = true; }

    // Transaction depth bookkeeping for db::Transaction.
    int transactionDepth() const { return depth_; }

    // Moves on whenever the connection drops the statements it keeps (db::PreparedStatements):
    // before a statement that may change tables, when the connection is closed or opened again.
    // Unchanged, the connection ran no statement since that may change tables, as
    // PreparedStatements::mayChangeTables judges a statement's text.
    quint64 keptStatementsGeneration() const { return prepared_.generation(); }

    // The operator logged in over this connection and the password hash of his account at login
    // (both empty: nobody). The server's right checks hold that operator to the hash, so a password
    // changed at another desk, or the account removed, ends what this session may do.
    struct Login {
        QString operatorId;
        QString pwdHash;
    };
    void setLogin(Login login) { login_ = std::move(login); }
    const Login& login() const { return login_; }

    // Marks the whole open transaction as a seeding writer of the guarded tables (db/WriteGuard.h)
    // until it ends; a savepoint rolled back takes the mark it set with it. Only for what fills
    // tables in the program's stead: the schema runner's creation and upgrades, the tests' and the
    // benchmarks' seeds. The program's own writers mark their own statements only
    // (db::SanctionedWrites); the sources scan keeps this out of every other file of the program.
    // Throws outside a transaction, where a mark would hold for no statement.
    void sanctionGuardedWrites();
    // Whether the statement run now carries the mark (the whole transaction's, or a writer's own).
    bool guardedWritesSanctioned() const { return sanctionedAt_ > 0 || markedStatements_ > 0; }

    // The declared type of every column of every table, by lower-cased column name and then
    // table name: read from the engine's own catalog once, until forgetColumnTypes().
    // SQLite gives the declared type text; PostgreSQL its type name, with "(precision,scale)"
    // for numerics.
    const QHash<QString, QHash<QString, QString>>& columnTypes();
    void forgetColumnTypes() {
        columnTypes_.reset();
        columnWidths_.reset();
    }
    // The declared width of a text column (VARCHAR(n), CHAR(n)) from the engine's catalog, read
    // once like columnTypes(); nothing for a column declared without one.
    std::optional<int> columnWidth(const QString& table, const QString& column);

private:
    friend class Transaction;
    friend class Query;
    friend class SanctionedWrites;
    // A sanctioned writer's statements begin and end (nested); on PostgreSQL the first sets the
    // transaction's mark and the last takes it off again.
    void markStatements();
    void unmarkStatements();
    void setServerMark(bool on);
    int markedStatements_ = 0;
    void setUpPostgresSession();
    void beginLevel(bool plannedForAnyValues = false);
    void commitLevel();
    void rollbackLevel();

    ConnectionSettings settings_;
    QString name_;
    int depth_ = 0;
    // PostgreSQL: the savepoint of a level committed but not yet released (0: none), whose
    // release is sent with the next savepoint of the same depth, or left to the level around it
    // (its release or commit ends this one too). A batch that gives each row a savepoint then
    // pays one round trip per row for it instead of two. Never more than the current depth.
    int releaseOwed_ = 0;
    // The transaction level that set the mark of sanctioned writes (0: none).
    int sanctionedAt_ = 0;
    // PostgreSQL: whether the driver found the connection broken.
    bool connectionLost() const;
    // When the connection last began a statement, and whether to try it before the next one.
    QElapsedTimer lastUse_;
    bool checkBeforeNext_ = false;
    std::optional<QHash<QString, QHash<QString, QString>>> columnTypes_;
    std::optional<QHash<QString, int>> columnWidths_; // by "table.column", lower case
    // The statements db::Query prepared on this connection, for their next run.
    PreparedStatements prepared_;
    // SQLite: the file's schema version the kept statements were prepared under. SQLite prepares a
    // statement anew by itself when it finds, as it runs, that another connection changed the
    // schema, but Qt's driver keeps the row it sized when it prepared the statement and writes
    // past it when the statement now gives more columns. Before a statement is prepared or a kept
    // one lent, a moved version drops the kept ones and has SQLite read the schema in again.
    qint64 keptSchemaVersion_ = -1;
    void dropStatementsOfAnotherSchema();
    // A kept statement failed inside the transaction because its table changed: none is lent
    // until the transaction is over, and then all are dropped (the server refuses to free them
    // inside the lost transaction).
    bool keptStatementsStale_ = false;
    void dropStaleStatements();
    Login login_;
};

// Rolls back unless committed. Nested use becomes a savepoint of the outer transaction.
class Transaction {
public:
    // How a transaction's statements are planned on PostgreSQL: for each run's values, as the
    // session plans them (reads), or once for any values after a few runs where that costs less
    // (a save's look-ups and writes by key: planned afresh at every run, a document's row read by
    // its key cost five times its run, the documents' table having forty indexes to weigh).
    enum class Plans { PerRun, ForAnyValues };
    explicit Transaction(Connection& conn, Plans plans = Plans::PerRun);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    Connection& conn_;
    bool open_ = true;
};

} // namespace db
