/*
 * Runs read statements on a worker thread with its own connection and keeps only the newest
 * request. Each run, cancel or destruction bumps generation_ under mutex_ and interrupts the
 * statement under way. The worker takes pending_, executes it, and stores the result in finished_
 * only if its generation is still current, then queues deliver through context_. deliver and wait
 * hand that result to done_ at most once. A failed statement that is still wanted runs once more,
 * on a reopened connection if the old one closed.
 */
#include "db/BackgroundReader.h"

#include "db/DriverHandle.h"
#include "db/Query.h"
#include "db/RowVersion.h"

#include <QSqlDriver>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace db {

BackgroundReader::BackgroundReader(ConnectionSettings settings) : settings_(std::move(settings)) {}

BackgroundReader::~BackgroundReader() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Bumping the generation makes the worker drop any result it is about to store, so nothing
        // is delivered once destruction begins.
        ++generation_;
        interruptLocked();
    }
    jobReady_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

bool BackgroundReader::canShare(const ConnectionSettings& settings) {
    return settings.dialect == Dialect::Postgres
        || (!settings.sqliteFile.isEmpty() && settings.sqliteFile != QStringLiteral(":memory:"));
}

void BackgroundReader::run(const QString& sql, const QVariantList& params, Done done) {
    // An empty keys statement marks a plain run: execute opens no read transaction for it.
    runSnapshot(sql, params, QString(), {}, -1, std::move(done));
}

void BackgroundReader::runSnapshot(const QString& sql, const QVariantList& params, const QString& keysSql,
                                   const QVariantList& keysParams, int versionColumn, Done done) {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        interruptLocked();
        pending_ = Job{generation_, sql, params, keysSql, keysParams, versionColumn};
        // A stored result of the older run is dropped, so neither wait() nor deliver() can hand it
        // to the new callback.
        finished_.reset();
        if (!thread_.joinable())
            thread_ = std::thread([this] { work(); });
    }
    done_ = std::move(done);
    jobReady_.notify_one();
}

void BackgroundReader::cancel() {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        interruptLocked();
        pending_.reset();
        finished_.reset();
    }
    // With done_ cleared, isBusy() is false and wait() returns at once.
    done_ = nullptr;
}

void BackgroundReader::wait() {
    quint64 generation = 0;
    {
        std::unique_lock lock(mutex_);
        if (!done_)
            return;
        generation = generation_;
        // Blocks until the worker stores this generation's result; the delivery queued for it
        // later finds finished_ empty and does nothing.
        resultReady_.wait(lock, [&] { return finished_ && finished_->first == generation; });
    }
    deliver(generation);
}

bool BackgroundReader::isCurrent(quint64 generation) {
    std::lock_guard lock(mutex_);
    return generation == generation_ && !stop_;
}

// The statement running is stopped where the engine allows it; its result is dropped anyway.
void BackgroundReader::interruptLocked() {
    // Only a statement under way is interrupted; between jobs there is nothing to stop.
    if (!running_)
        return;
    if (sqlite_)
        sqlite3_interrupt(static_cast<sqlite3*>(sqlite_));
    if (pgCancel_) {
        // The cancel request's error text is not used.
        char error[256];
        PQcancel(static_cast<PGcancel*>(pgCancel_), error, sizeof error);
    }
}

void BackgroundReader::publishHandle(Connection& conn) {
    std::lock_guard lock(mutex_);
    if (conn.isSqlite())
        sqlite_ = driverHandle<sqlite3>(conn, "sqlite3*");
    else if (PGconn* pg = postgresHandle(conn))
        pgCancel_ = PQgetCancel(pg);
}

void BackgroundReader::forgetHandle() {
    std::lock_guard lock(mutex_);
    sqlite_ = nullptr;
    if (pgCancel_)
        PQfreeCancel(static_cast<PGcancel*>(pgCancel_));
    pgCancel_ = nullptr;
}

void BackgroundReader::work() {
    std::unique_ptr<Connection> conn;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            // Stopping wins even when a job is pending.
            jobReady_.wait(lock, [&] { return stop_ || pending_; });
            if (stop_)
                break;
            job = std::move(*pending_);
            pending_.reset();
            running_ = true;
        }
        Result result = execute(conn, job);
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            // A result whose generation was superseded while it ran is thrown away.
            if (job.generation != generation_)
                continue;
            finished_.emplace(job.generation, std::move(result));
        }
        resultReady_.notify_all();
        // deliver checks the generation again, so a later run, a cancel or wait() turns this
        // queued call into a no-op.
        QMetaObject::invokeMethod(&context_, [this, g = job.generation] { deliver(g); }, Qt::QueuedConnection);
    }
    // The cancel handle is freed before the connection, on the thread that opened it.
    forgetHandle();
    conn.reset();
}

// A statement that failed while it was still wanted runs once more: an interrupt meant for the
// run before may have reached it.
BackgroundReader::Result BackgroundReader::execute(std::unique_ptr<Connection>& conn, const Job& job) {
    for (int attempt = 0;; ++attempt) {
        try {
            if (!conn) {
                // The program's own connection maps the file; a second map of it would only
                // double what the program holds in memory. On PostgreSQL the reader's sums are
                // read from covering indexes where they hold them (indexPagesCached).
                ConnectionSettings own = settings_;
                own.sqliteMapBytes = 0;
                own.indexPagesCached = true;
                conn = std::make_unique<Connection>(own);
                conn->open();
                publishHandle(*conn);
            }
            Result result;
            const bool snapshot = !job.keysSql.isEmpty();
            QString firstUnseenWriter;
            if (snapshot && !conn->isSqlite())
                firstUnseenWriter = FirstUnseenWriter(*conn);
            if (snapshot)
                conn->execScript(conn->isSqlite() ? QStringLiteral("BEGIN")
                                                  : QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
            try {
                {
                    Query q(*conn, job.sql);
                    q.bindAll(job.params).exec();
                    // Only the first row is kept, its columns in order; no row leaves result.row
                    // empty.
                    if (q.next())
                        for (int i = 0; i < q.record().count(); ++i)
                            result.row << q.value(i);
                }
                if (snapshot) {
                    readKeys(*conn, job.keysSql, job.keysParams, result.keys, job.versionColumn);
                    result.keys.setFirstUnseenWriter(firstUnseenWriter);
                    conn->execScript(QStringLiteral("COMMIT"));
                }
            } catch (const Error&) {
                // No rollback is tried on a lost connection, and a failed rollback is ignored so
                // that the statement's own error propagates.
                if (snapshot && conn->isOpen()) {
                    try {
                        conn->execScript(QStringLiteral("ROLLBACK"));
                    } catch (const Error&) {
                    }
                }
                throw;
            }
            return result;
        } catch (const Error& e) {
            // On a second failure, or for a run no longer wanted, the engine's message becomes the
            // result's error, with an empty row and empty keys.
            if (attempt > 0 || !isCurrent(job.generation))
                return {{}, e.message(), {}};
            // A closed connection is dropped together with its handles, so the retry opens a fresh
            // one.
            if (!conn->isOpen()) {
                forgetHandle();
                conn.reset();
            }
        }
    }
}

void BackgroundReader::readKeys(Connection& conn, const QString& keysSql, const QVariantList& keysParams,
                                KeySnapshot& into, int versionColumn) {
    // Cleared first, so the snapshot holds only this statement's keys.
    into.clear();
    Query q(conn, keysSql);
    q.bindAll(keysParams).exec();
    QSqlQuery& raw = q.raw();
    // Each row appends its first column as the key. The version comes from versionColumn when that
    // is >= 0 and not NULL, otherwise it is KeySnapshot::kNoVersion: with versionColumn -1, every
    // key gets kNoVersion.
    while (raw.next())
        into.append(raw.value(0), versionColumn >= 0 && !raw.isNull(versionColumn) ? raw.value(versionColumn).toLongLong()
                                                                                   : KeySnapshot::kNoVersion);
}

void BackgroundReader::deliver(quint64 generation) {
    Result result;
    {
        std::lock_guard lock(mutex_);
        // Only the current generation's stored result is delivered, and only once, because the
        // queued call and wait() may both reach this point.
        if (!finished_ || finished_->first != generation || generation != generation_)
            return;
        result = std::move(finished_->second);
        finished_.reset();
    }
    // done_ is cleared before the callback runs, so a callback that starts a new run keeps the
    // done_ it sets.
    const Done done = std::move(done_);
    done_ = nullptr;
    if (done)
        done(result);
}

} // namespace db
