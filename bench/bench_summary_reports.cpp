// The summary reports and the daily overview at a large company's volume (a million
// rental-family documents, two million ledger rows), on each engine, timed from the call of the
// report's procedure until its rows are in:
//   Yingye/<kind>, Lirun/<kind>   营业总表 and 利润总表 by day, month, year and store over the last
//                                 generated year;
//   Penson, Huifang, CarSum       人员统计, 回访统计, 车辆统计 over the last generated year;
//   DaySum                        每日总揽 of the last generated day.
// Each case runs kRuns times after one run that is not counted, beside its twin (the statements the
// procedure ran, straight on the engine); a report whose median reaches 1 s (the daily overview
// 0.5 s) is reported as an error, and the run ends with one PASS or FAIL line per case with its
// ratio to its twin (exit code 1 on any FAIL).
//
//   DORVANE_BENCH_DOCUMENTS  documents to generate (default 1000000)
//   DORVANE_BENCH_LEDGER     ledger rows to top up to (default twice the documents)
//   DORVANE_BENCH_DIR        folder of the SQLite benchmark database (default ./bench-data)
//   DORVANE_BENCH_PG         "host=... port=... user=... [dbname=...]" to measure PostgreSQL as well
//   DORVANE_BENCH_SQLITE     "off" to measure PostgreSQL only
#include "BusyNeighbour.h"
#include "BenchData.h"
#include "TimedCases.h"

#include "db/Connection.h"
#include "db/Error.h"
#include "finance/server/SummaryIndexes.h"
#include "rental/server/SummaryIndexes.h"
#include "reports/server/SummaryReports.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;
using namespace reports::server;

namespace {

constexpr int kRuns = 5;
constexpr double kReportLimitMs = bench::kReportGoalMs;
constexpr double kOverviewLimitMs = 500.0;

// The last generated year and its last day.
const QDate kYearFrom = bench::firstDayAfterGeneratedYears().addYears(-1);
const QDate kLastDay = bench::firstDayAfterGeneratedYears().addDays(-1);

struct Engine {
    QString name;
    std::unique_ptr<db::Connection> conn;
};
std::vector<std::unique_ptr<Engine>> g_engines;

using Report = std::function<reports::ReportTable(db::Connection&)>;

void timeReport(benchmark::State& state, Engine* e, const std::string& name, double limitMs, const Report& report) {
    bench::timeCase(state, *e->conn, e->name.toStdString() + "/" + name, limitMs,
                    [&] { return static_cast<qint64>(report(*e->conn).rows.size()); });
}

void registerAll() {
    const std::pair<const char*, SummaryPeriod> kinds[] = {
        {"Day", SummaryPeriod::Day}, {"Month", SummaryPeriod::Month}, {"Year", SummaryPeriod::Year},
        {"Store", SummaryPeriod::Store}};
    for (auto& owned : g_engines) {
        Engine* e = owned.get();
        auto add = [&](const std::string& name, double limit, Report report) {
            benchmark::RegisterBenchmark((e->name.toStdString() + "/" + name).c_str(),
                                         [name, limit, report](benchmark::State& s, Engine* en) {
                                             timeReport(s, en, name, limit, report);
                                         },
                                         e)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(kRuns);
        };
        for (const auto& [caption, period] : kinds) {
            const SummaryPeriod p = period;
            add(std::string("Yingye/") + caption, kReportLimitMs, [p](db::Connection& c) {
                return YingyeSum(c, p, kYearFrom, kLastDay, -1, u"admin"_s);
            });
            add(std::string("Lirun/") + caption, kReportLimitMs, [p](db::Connection& c) {
                return LirunSum(c, p, kYearFrom, kLastDay, -1, u"admin"_s);
            });
        }
        add("Penson", kReportLimitMs, [](db::Connection& c) {
            return P_RepSearch_Penson(c, kYearFrom, kLastDay.addDays(1), -1, {});
        });
        add("Huifang", kReportLimitMs, [](db::Connection& c) {
            return P_RepSearch_Huifang(c, kYearFrom, kLastDay.addDays(1), -1, {}, HuifangBothRoles);
        });
        add("CarSum", kReportLimitMs, [](db::Connection& c) {
            return P_RepSearch_CarSum(c, kYearFrom, kLastDay.addDays(1), -1, {}, {}, {}, -1, -1, u"admin"_s);
        });
        add("DaySum", kOverviewLimitMs, [](db::Connection& c) { return P_RepSearch_DaySum(c, kLastDay, u"admin"_s); });
    }
}

void addEngine(const QString& name, std::unique_ptr<db::Connection> conn) {
    const qint64 ledger = qEnvironmentVariableIsSet("DORVANE_BENCH_LEDGER")
                              ? qEnvironmentVariable("DORVANE_BENCH_LEDGER").toLongLong()
                              : 2 * bench::benchDocuments();
    const qint64 added = bench::fillLedger(*conn, ledger);
    if (added > 0)
        fprintf(stderr, "%s: %lld ledger rows added\n", qPrintable(name), static_cast<long long>(added));
    // The reports' indexes of the version-9 step, on a database made before it.
    rental::server::upgradeToVersion9SummaryReports(*conn);
    finance::server::upgradeToVersion9SummaryReports(*conn);
    if (added > 0)
        bench::refreshLedgerStatistics(*conn);
    auto e = std::make_unique<Engine>();
    e->name = name;
    e->conn = std::move(conn);
    g_engines.push_back(std::move(e));
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("DORVANE_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    db::Connection::setFixedClock(QDateTime(bench::firstDayAfterGeneratedYears(), QTime(9, 0)));
    try {
        bench::openBenchEngines(bench::benchDocuments(), &addEngine);
    } catch (const db::Error& e) {
        fprintf(stderr, "benchmark database: %s\n", e.what());
        return 1;
    }
    registerAll();
    const bench::BusyNeighbour busyNeighbour;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_engines.clear();
    return bench::reportOutcomes() ? 0 : 1;
}
