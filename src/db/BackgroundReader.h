#pragma once

#include "db/Connection.h"
#include "db/KeySnapshot.h"

#include <QObject>
#include <QVariantList>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace db {

// Runs read-only statements on a second connection to the same database, on a thread of its
// own, so that the program's connection and its window need not wait for them (a list's count
// and sums over a million rows). QtSql connections belong to the thread that opened them: the
// reader opens its own with the same settings, on its thread, at the first run.
//
// Only the newest run counts: a new run() or cancel() interrupts the statement running, and the
// result of an older run is never delivered.
class BackgroundReader {
public:
    struct Result {
        QVariantList row;   // the first row's values; empty when there is none
        QString error;      // the engine's text when the statement failed
        KeySnapshot keys;   // of a snapshot run: every key (and version) the keys statement read
    };
    using Done = std::function<void(const Result&)>;

    explicit BackgroundReader(ConnectionSettings settings);
    // Interrupts the statement running and waits for the thread to end.
    ~BackgroundReader();
    BackgroundReader(const BackgroundReader&) = delete;
    BackgroundReader& operator=(const BackgroundReader&) = delete;

    // Whether a second connection sees the same data: PostgreSQL or a SQLite file; an in-memory
    // SQLite database belongs to its one connection.
    static bool canShare(const ConnectionSettings& settings);
    const ConnectionSettings& settings() const { return settings_; }

    // Runs `sql` with its bound `params`; `done` receives the result on the thread that made the
    // reader, through its event loop.
    void run(const QString& sql, const QVariantList& params, Done done);
    // A list's snapshot: in one read transaction (so both see the same rows), the first row of
    // `sql` as run() gives it and every row of `keysSql`, whose first column is the key and whose
    // column `versionColumn`, when it is one (>= 0), the row version. On PostgreSQL the keys also
    // carry the first transaction whose writes they may not show (KeySnapshot::firstUnseenWriter).
    static void readKeys(Connection& conn, const QString& keysSql, const QVariantList& keysParams, KeySnapshot& into,
                         int versionColumn);
    void runSnapshot(const QString& sql, const QVariantList& params, const QString& keysSql,
                     const QVariantList& keysParams, int versionColumn, Done done);
    void cancel();
    // A run whose result has not been delivered yet.
    bool isBusy() const { return static_cast<bool>(done_); }
    // Waits for the newest run and delivers its result at once.
    void wait();

private:
    struct Job {
        quint64 generation = 0;
        QString sql;
        QVariantList params;
        QString keysSql;
        QVariantList keysParams;
        int versionColumn = -1;
    };

    void work();
    Result execute(std::unique_ptr<Connection>& conn, const Job& job);
    void publishHandle(Connection& conn);
    void forgetHandle();
    void interruptLocked();
    void deliver(quint64 generation);
    bool isCurrent(quint64 generation);

    ConnectionSettings settings_;
    QObject context_;       // on the reader's own thread: results are delivered through it
    Done done_;             // of the newest run

    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable resultReady_;
    quint64 generation_ = 0;
    std::optional<Job> pending_;
    bool running_ = false;
    std::optional<std::pair<quint64, Result>> finished_;
    bool stop_ = false;
    void* sqlite_ = nullptr;        // sqlite3* of the worker's connection
    void* pgCancel_ = nullptr;      // PGcancel* of the worker's connection
    std::thread thread_;
};

} // namespace db
