#include "TimedCases.h"

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

struct Outcome {
    std::string name;
    double limitMs = 0;
    double medianMs = 0;
    double meanMs = 0;
    double maxMs = 0;
    qint64 rows = 0;
    bool failed() const { return medianMs >= limitMs; }
};
std::vector<Outcome> g_outcomes;

} // namespace

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void recordRuns(benchmark::State& state, const std::string& name, double limitMs, std::vector<double> times, qint64 rows) {
    if (times.empty())
        return recordFailure(state, name, limitMs, "no runs");
    std::sort(times.begin(), times.end());
    Outcome o;
    o.name = name;
    o.limitMs = limitMs;
    o.rows = rows;
    for (double t : times)
        o.meanMs += t / times.size();
    o.medianMs = times[times.size() / 2];
    o.maxMs = times.back();
    g_outcomes.push_back(o);
    state.counters["median_ms"] = o.medianMs;
    state.counters["max_ms"] = o.maxMs;
    state.counters["rows"] = static_cast<double>(rows);
    if (o.failed()) {
        char text[160];
        snprintf(text, sizeof text, "FAIL: median %.1f ms, the limit is %.0f ms", o.medianMs, limitMs);
        state.SkipWithError(text);
    }
}

void recordFailure(benchmark::State& state, const std::string& name, double limitMs, const char* what) {
    state.SkipWithError((std::string("failed: ") + what).c_str());
    g_outcomes.push_back({name, limitMs, limitMs, 0, 0, 0});
}

void timeCase(benchmark::State& state, const std::string& name, double limitMs, const std::function<qint64()>& run) {
    std::vector<double> times;
    qint64 rows = 0;
    try {
        run();
        for (auto _ : state) {
            const auto start = Clock::now();
            rows = run();
            const double ms = msSince(start);
            times.push_back(ms);
            state.SetIterationTime(ms / 1000.0);
        }
    } catch (const std::exception& ex) {
        recordFailure(state, name, limitMs, ex.what());
        return;
    }
    recordRuns(state, name, limitMs, std::move(times), rows);
}

bool reportOutcomes() {
    bool passed = true;
    for (const auto& o : g_outcomes) {
        passed = passed && !o.failed();
        printf("%s %-34s median %7.1f ms (mean %.1f, slowest %.1f; %lld rows; limit %.0f ms)\n",
               o.failed() ? "FAIL" : "PASS", o.name.c_str(), o.medianMs, o.meanMs, o.maxMs, o.rows, o.limitMs);
    }
    return passed;
}

} // namespace bench
