#pragma once

#include <QtGlobal>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The runs of the benchmarks that hold each case to a limit: every case's median, mean and
// slowest run, reported as an error of the case when its median reaches the limit, and one PASS
// or FAIL line per case at the end.
namespace bench {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start);

// Records a case's run times in milliseconds and the rows its last run showed; the state is
// marked as failed when the median reaches the limit.
void recordRuns(benchmark::State& state, const std::string& name, double limitMs, std::vector<double> times, qint64 rows);
// Records a case that could not run.
void recordFailure(benchmark::State& state, const std::string& name, double limitMs, const char* what);
// Times a case: `run` once uncounted, then once per iteration of the state, each run returning
// the rows it showed; its runs are recorded, or its failure when it throws.
void timeCase(benchmark::State& state, const std::string& name, double limitMs, const std::function<qint64()>& run);
// Prints one PASS or FAIL line per recorded case; true when every case passed.
bool reportOutcomes();

} // namespace bench
