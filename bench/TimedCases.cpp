/*
 * Times benchmark cases and keeps a process-wide list of their outcomes. timeCase runs a case once
 * uncounted while the Recorder collects the statements issued through db::Query. It then times
 * each iteration and replays the recorded statements on the same connection as the twin.
 * recordRuns or recordFailure appends to g_outcomes and marks the benchmark state; reportOutcomes
 * prints them all at the end. The Recorder's observer is shared, so only one case records at a
 * time.
 */
#include "TimedCases.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace bench {

namespace {

struct Outcome {
    std::string name;
    double limitMs = 0;
    double medianMs = 0;
    double meanMs = 0;
    double maxMs = 0;
    double twinMs = -1;
    qint64 rows = 0;
    // A median equal to the limit fails: 100.0 ms against 100 ms.
    bool failed() const { return medianMs >= limitMs; }
};
std::vector<Outcome> g_outcomes;

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    // The upper median: with 9 runs, index 4, the fifth smallest; with 4 runs, the higher of the
    // middle two. An empty list gives 0.
    return times.empty() ? 0 : times[times.size() / 2];
}

// The statements run while a case is recorded (from any thread: background readers too).
class Recorder {
public:
    static Recorder& instance() {
        static Recorder r;
        return r;
    }
    void begin(const db::Connection* only) {
        std::lock_guard lock(mutex_);
        statements_.clear();
        only_ = only;
        on_ = true;
    }
    std::vector<Statement> end() {
        std::lock_guard lock(mutex_);
        on_ = false;
        return std::move(statements_);
    }

private:
    Recorder() {
        db::Query::setObserver([this](const db::Connection& conn, const QString& sql, const QVariantList& values) {
            // on_ is read without the lock to skip the mutex when nothing records. It is checked
            // again under the lock, because end() may have switched it off in between.
            if (!on_)
                return;
            std::lock_guard lock(mutex_);
            // A null only_ (AllConnections) keeps the statements of every connection, the
            // background readers' too.
            if (on_ && (!only_ || only_ == &conn))
                statements_.push_back({sql, values});
        });
    }
    std::mutex mutex_;
    std::atomic<bool> on_ = false;
    const db::Connection* only_ = nullptr;
    std::vector<Statement> statements_;
};

// Watching from the start, before any statement runs on another thread.
[[maybe_unused]] Recorder& g_recorder = Recorder::instance();

// The statements one after another straight on the engine, every value of every row read.
double runTwin(db::Connection& conn, const std::vector<Statement>& statements) {
    // Only the statements' cost, without the program's work around them.
    const auto start = Clock::now();
    for (const Statement& s : statements)
        runStatement(conn, s.sql, s.values);
    return msSince(start);
}

// DORVANE_BENCH_SQL set: each case's statements with their values on stderr, for EXPLAIN.
void printStatements(const std::string& name, const std::vector<Statement>& statements) {
    fprintf(stderr, "-- %s\n", name.c_str());
    for (const Statement& s : statements) {
        QStringList values;
        for (const QVariant& v : s.values)
            values << (v.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
        fprintf(stderr, "%s\n   -- %s\n", qPrintable(s.sql), qPrintable(values.join(QStringLiteral(", "))));
    }
}

} // namespace

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void runStatement(db::Connection& conn, const QString& sql, const QVariantList& values) {
    QSqlQuery q(conn.database());
    // Forward-only, so the driver need not keep rows for scrolling back.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw std::runtime_error(q.lastError().text().toStdString());
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    // Every column of every row is fetched, so the twin pays the same reading cost as the program.
    const int n = q.record().count();
    while (q.next())
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(q.value(i));
}

void recordRuns(benchmark::State& state, const std::string& name, double limitMs, std::vector<double> times,
                qint64 rows, double twinMedianMs) {
    if (times.empty())
        return recordFailure(state, name, limitMs, "no runs");
    Outcome o;
    o.name = name;
    o.limitMs = limitMs;
    o.rows = rows;
    o.twinMs = twinMedianMs;
    // Summed as t/size per run: nine runs of 90 ms give a mean of 90.
    for (double t : times)
        o.meanMs += t / times.size();
    o.medianMs = median(times);
    o.maxMs = *std::max_element(times.begin(), times.end());
    g_outcomes.push_back(o);
    state.counters["median_ms"] = o.medianMs;
    state.counters["max_ms"] = o.maxMs;
    state.counters["rows"] = static_cast<double>(rows);
    // Only when a twin ran; -1 means none.
    if (twinMedianMs >= 0)
        state.counters["twin_ms"] = twinMedianMs;
    if (o.failed()) {
        char text[160];
        snprintf(text, sizeof text, "FAIL: median %.1f ms, the limit is %.0f ms", o.medianMs, limitMs);
        state.SkipWithError(text);
    }
}

void recordFailure(benchmark::State& state, const std::string& name, double limitMs, const char* what) {
    state.SkipWithError((std::string("failed: ") + what).c_str());
    Outcome o;
    o.name = name;
    o.limitMs = limitMs;
    // The median is set to the limit, so failed() holds and reportOutcomes returns false.
    o.medianMs = limitMs;
    g_outcomes.push_back(o);
}

void timeCase(benchmark::State& state, db::Connection& conn, const std::string& name, double limitMs,
              const TimedSteps& steps) {
    std::vector<double> times;
    qint64 rows = 0;
    double twinMs = -1;
    try {
        // The uncounted run warms the caches and tells which statements the case runs.
        if (steps.before)
            steps.before();
        // None records nothing. OwnConnection keeps only conn's statements, and AllConnections
        // passes null to keep every connection's.
        if (steps.twin != Twin::None)
            Recorder::instance().begin(steps.twin == Twin::OwnConnection ? &conn : nullptr);
        steps.timed();
        const std::vector<Statement> statements = Recorder::instance().end();
        if (qEnvironmentVariableIsSet("DORVANE_BENCH_SQL"))
            printStatements(name, statements);
        // after also runs after the warm-up, so the first timed iteration starts from the same
        // state as the rest.
        if (steps.after)
            steps.after();
        for (auto _ : state) {
            // before and after run with timing paused. The figure kept is the manual time measured
            // around timed alone.
            state.PauseTiming();
            if (steps.before)
                steps.before();
            state.ResumeTiming();
            const auto start = Clock::now();
            // Only the last iteration's row count is reported.
            rows = steps.timed();
            const double ms = msSince(start);
            times.push_back(ms);
            state.SetIterationTime(ms / 1000.0);
            state.PauseTiming();
            if (steps.after)
                steps.after();
            state.ResumeTiming();
        }
        // The twin is replayed once per counted run (nine runs, nine replays) and its median kept.
        // It is skipped when the case issued no recorded statement.
        if (steps.twin != Twin::None && !statements.empty()) {
            std::vector<double> twin;
            for (size_t i = 0; i < times.size(); ++i)
                twin.push_back(runTwin(conn, statements));
            twinMs = median(twin);
        }
    } catch (const std::exception& ex) {
        // Stops recording when the case threw during the warm-up, so the observer is not left
        // collecting.
        Recorder::instance().end();
        recordFailure(state, name, limitMs, ex.what());
        return;
    }
    recordRuns(state, name, limitMs, std::move(times), rows, twinMs);
}

void timeCase(benchmark::State& state, db::Connection& conn, const std::string& name, double limitMs,
              const std::function<qint64()>& run) {
    TimedSteps steps;
    steps.timed = run;
    timeCase(state, conn, name, limitMs, steps);
}

bool reportOutcomes() {
    bool passed = true;
    for (const auto& o : g_outcomes) {
        // Any failure makes the result false, but every case's line is still printed.
        passed = passed && !o.failed();
        char twin[64] = "no twin";
        // The ratio is printed only for a positive twin: median 120 ms against twin 40 ms gives
        // x3.00.
        if (o.twinMs > 0)
            snprintf(twin, sizeof twin, "twin %.1f ms, x%.2f", o.twinMs, o.medianMs / o.twinMs);
        printf("%s %-40s median %7.1f ms (%s; mean %.1f, slowest %.1f; %lld rows; limit %.0f ms)\n",
               o.failed() ? "FAIL" : "PASS", o.name.c_str(), o.medianMs, twin, o.meanMs, o.maxMs,
               static_cast<long long>(o.rows), o.limitMs);
    }
    fflush(stdout);
    return passed;
}

} // namespace bench
