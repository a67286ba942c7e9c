#pragma once

#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

// The runs of the benchmarks that hold each case to its goal: every case's median, mean and
// slowest run, beside its raw twin (the statements the case ran, straight on the engine), reported
// as an error of the case when its median reaches the goal, and one PASS or FAIL line per case at
// the end with the ratio of the case to its twin.
namespace bench {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start);
// Runs one statement straight on the engine and reads every value of every row.
void runStatement(db::Connection& conn, const QString& sql, const QVariantList& values);

// The goals, in milliseconds (medians at a million documents, both engines).
inline constexpr double kFirstScreenGoalMs = 100;   // a list's first screen, a form's opening
inline constexpr double kTotalsGoalMs = 1000;       // a list's count and sums, in the background
inline constexpr double kListActionGoalMs = 500;    // re-sort, quick locate, last page; a report list
inline constexpr double kReportGoalMs = 1000;       // analyses and reports
inline constexpr double kChartGoalMs = 300;         // the status chart, the available-car search
inline constexpr double kGuiStallGoalMs = 100;      // the longest the main window waits after login
inline constexpr double kDeepPageGoalMs = 100;      // a page deep in a list whose keys are in
inline constexpr double kBatchGoalMs = 2000;        // 全选 and a batch over 10,000 rows shown
inline constexpr double kKeysGoalMs = 1000;         // every key of the largest list, in list order
inline constexpr double kKeysGoalMB = 50;           // what those keys hold in memory, in megabytes

// A statement as the program ran it: its text and bound values.
struct Statement {
    QString sql;
    QVariantList values;
};

// Which statements a case's twin runs: those of the connection the case was given, or also those
// of the second connections that read in the background (a list's count and sums).
enum class Twin { OwnConnection, AllConnections, None };

// One case: `timed` is what the operator waits for and returns the rows shown; `before` and
// `after` run around it outside the timing (a fresh query, waiting for background totals).
struct TimedSteps {
    std::function<void()> before;
    std::function<qint64()> timed;
    std::function<void()> after;
    Twin twin = Twin::OwnConnection;
};

// Times a case: once uncounted, while its statements are recorded, then once per iteration of
// the state; then its twin as many times on `conn`. Its runs are recorded, or its failure when it
// throws.
void timeCase(benchmark::State& state, db::Connection& conn, const std::string& name, double limitMs,
              const TimedSteps& steps);
// The same for a case that is only the call of `run` (its rows returned).
void timeCase(benchmark::State& state, db::Connection& conn, const std::string& name, double limitMs,
              const std::function<qint64()>& run);

// Records a case's run times in milliseconds, the rows its last run showed and its twin's median
// (negative: none); the state is marked as failed when the median reaches the limit.
void recordRuns(benchmark::State& state, const std::string& name, double limitMs, std::vector<double> times,
                qint64 rows, double twinMedianMs = -1);
// Records a case that could not run.
void recordFailure(benchmark::State& state, const std::string& name, double limitMs, const char* what);
// Prints one PASS or FAIL line per recorded case; true when every case passed.
bool reportOutcomes();

} // namespace bench
