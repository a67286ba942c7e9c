// The vehicle status chart and the available-car search at a large company's volume: 1,500 cars,
// a million rental-family documents (CarRepInfo) and 100,000 vehicle records (CarFuzhuInfo), on
// each engine. What an operator waits for:
//   StatusChart        the chart's refresh: the usable cars and every record that occupies one over
//                      the fifteen days, read in two statements, the days worked out per car;
//   StatusChartStore   the same for one store chosen in the filter bar, under a store filter;
//   OkCarSearch30      the available-car search over the next thirty days, all three boxes ticked;
//   OkCarSearchDay     the same for one day, searched from yesterday (that is, from now);
//   OkCarSearchPlate   thirty days, for plates containing a few typed characters;
//   OkCarSearchLater   thirty days half a year ahead, when most cars are free (the generated
//                      company's long-term orders keep every car busy over the next weeks).
//   StatusChartForm    车辆状态 opened: the form shown with its first chart until it is painted.
// Each case runs kRuns times after one run that is not counted, beside its twin (the statements it
// ran, straight on the engine); the report gives median, mean and slowest. A case whose median
// reaches its goal (0.3 s for the chart and the search, the form's opening included) is
// reported as an error, and the run ends with one PASS or FAIL line per case with its ratio to its
// twin (exit code 1 on any FAIL).
//
// The database is the one dorvane_bench uses; the first run adds the vehicle records it lacks.
//   DORVANE_BENCH_DOCUMENTS  documents to generate (default 1000000)
//   DORVANE_BENCH_DIR        folder of the SQLite benchmark database (default ./bench-data)
//   DORVANE_BENCH_PG         "host=... port=... user=... [dbname=...]" to measure PostgreSQL as well
//   DORVANE_BENCH_SQLITE     "off" to measure PostgreSQL only
#include "BusyNeighbour.h"
#include "BenchData.h"
#include "BenchLogin.h"
#include "BulkInsert.h"
#include "TimedCases.h"

#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "rental/status/CarStatusQuery.h"
#include "rental/status/OkCarSearchQuery.h"
#include "rental/status/UntCarNet.h"
#include "core/base/Rights.h"
#include "core/base/UntDM_data.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 9;
constexpr int kCars = 1500;
constexpr qint64 kVehicleRecords = 100000;
constexpr double kChartLimitMs = bench::kChartGoalMs;
constexpr double kSearchLimitMs = bench::kChartGoalMs;
// The form's first screen is the status chart itself: its opening is held to the chart's goal,
// not to a list's first screen.
constexpr double kFormLimitMs = bench::kChartGoalMs;

// "Now": the day after the generated five years, as the other benchmarks have it.
const QDateTime kNow(bench::firstDayAfterGeneratedYears(), QTime(9, 0));

struct Engine {
    QString name;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<core::TDM_data> dm;
};
std::vector<std::unique_ptr<Engine>> g_engines;

// The vehicle records of five years over the generated cars: refuelling and charging most of
// all, then maintenance, internal use, violations, inspections, insurance and accidents. Internal
// use is back and maintenance completed, except for what began in the last days before "now".
void fillVehicleRecords(db::Connection& conn, qint64 rows) {
    const qint64 missing = rows - conn.scalar(u"SELECT COUNT(*) FROM CarFuzhuInfo"_s).toLongLong();
    if (missing <= 0)
        return;
    fprintf(stderr, "adding %lld vehicle records\n", missing);
    std::mt19937_64 rng(20261213);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };
    const QDateTime first(QDate(2020, 1, 1), QTime(0, 0));
    const qint64 span = first.secsTo(kNow);
    // kind by weight: 4 fuel 40, 3 maintenance 20, 0 internal use 10, 6 violation 10, 1 inspection 7,
    // 2 insurance 7, 5 accident 6
    const int kinds[] = {4, 4, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 0, 0, 6, 6, 1, 2, 5, 1};
    db::Transaction tx(conn);
    bench::BulkInsert records(conn, u"CarFuzhuInfo"_s,
                              {u"DanjuType"_s, u"Danhao"_s, u"DanDate"_s, u"DepartID"_s, u"InputMan"_s, u"CarCPH"_s,
                               u"BeginDate"_s, u"NextDate"_s, u"EndDate"_s, u"Notes"_s});
    for (qint64 i = 0; i < missing; ++i) {
        const int kind = kinds[pick(20)];
        const int car = pick(kCars);
        // Later years are busier: the square root of a uniform pick leans towards the end.
        const double lean = std::sqrt(std::uniform_real_distribution<double>(0, 1)(rng));
        const QDateTime begin = first.addSecs(static_cast<qint64>(lean * span) - 3600 * pick(48));
        QVariant next;
        QVariant end;
        const bool recent = begin.daysTo(kNow) < 3;
        if (kind == 0) {
            next = db::dateTimeToDb(begin.addSecs(3600 * (4 + pick(68))));
            if (!recent)
                end = db::dateTimeToDb(begin.addSecs(3600 * (2 + pick(70))));
        } else if (kind == 3) {
            next = db::dateTimeToDb(begin.addDays(180));
            if (!recent)
                end = db::dateTimeToDb(begin.addSecs(3600 * (2 + pick(96))));
        } else if (kind == 1 || kind == 2) {
            next = db::dateTimeToDb(begin.addYears(1));
        }
        records.add({kind, u"FZ%1"_s.arg(i + 1, 7, 10, QLatin1Char('0')), db::dateTimeToDb(begin), 1 + car % 20,
                     u"%1"_s.arg(1001 + pick(200)), bench::carPlate(car), db::dateTimeToDb(begin), next, end,
                     pick(10) == 0 ? QVariant(u"客户用车前检查"_s) : QVariant()});
    }
    records.flush();
    tx.commit();
    conn.execScript(u"ANALYZE CarFuzhuInfo"_s);
}

void timeChart(benchmark::State& state, Engine* e, const char* name, double limitMs, const std::function<qint64()>& run) {
    bench::timeCase(state, *e->conn, e->name.toStdString() + "/" + name, limitMs, run);
}

void BM_StatusChart(benchmark::State& state, Engine* e) {
    timeChart(state, e, "StatusChart", kChartLimitMs, [e] {
        const auto rows = rental::loadCarStatus(*e->conn, {}, QString(), kNow);
        benchmark::DoNotOptimize(rows.data());
        return static_cast<qint64>(rows.size());
    });
}

void BM_StatusChartStore(benchmark::State& state, Engine* e) {
    rental::CarStatusFilter filter;
    filter.departId = 1;
    timeChart(state, e, "StatusChartStore", kChartLimitMs, [e, filter] {
        const auto rows = rental::loadCarStatus(*e->conn, filter, u"DepartID IN (1, 2, 3)"_s, kNow);
        benchmark::DoNotOptimize(rows.data());
        return static_cast<qint64>(rows.size());
    });
}

// 车辆状态 from its menu entry: the form made and shown (its first reading of the chart, the
// fifteen day lists and the grid filled) until its first screen is painted.
void BM_StatusChartForm(benchmark::State& state, Engine* e) {
    core::DM_data = e->dm.get();
    std::unique_ptr<rental::TFrmCarNet> f;
    bench::timeCase(state, *e->conn, e->name.toStdString() + "/StatusChartForm", kFormLimitMs,
                    {{},
                     [&f] {
                         f = std::make_unique<rental::TFrmCarNet>();
                         f->resize(1280, 800);
                         f->show();
                         QImage image(f->size(), QImage::Format_ARGB32_Premultiplied);
                         f->render(&image);
                         benchmark::DoNotOptimize(image.constBits());
                         return static_cast<qint64>(f->rows().size());
                     },
                     [&f] { f.reset(); },
                     bench::Twin::OwnConnection});
}

qint64 runSearch(db::Connection& conn, const rental::OkCarSearch& s) {
    const auto st = rental::okCarSearchStatement(s, QString(), kNow);
    db::Query q(conn, st.sql);
    q.bindAll(st.params).exec();
    qint64 n = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(q.value(c));
        ++n;
    }
    return n;
}

void searchCase(benchmark::State& state, Engine* e, const char* name, const rental::OkCarSearch& s) {
    timeChart(state, e, name, kSearchLimitMs, [e, s] { return runSearch(*e->conn, s); });
}

void BM_OkCarSearch30(benchmark::State& state, Engine* e) {
    rental::OkCarSearch s;
    s.from = kNow;
    s.to = kNow.addDays(30);
    searchCase(state, e, "OkCarSearch30", s);
}

void BM_OkCarSearchDay(benchmark::State& state, Engine* e) {
    rental::OkCarSearch s;
    s.from = kNow.addDays(-1);
    s.to = kNow.addSecs(8 * 3600);
    searchCase(state, e, "OkCarSearchDay", s);
}

// Half a year ahead the long-term orders of the generated company have ended: most cars are
// listed, every column of each read.
void BM_OkCarSearchLater(benchmark::State& state, Engine* e) {
    rental::OkCarSearch s;
    s.from = kNow.addMonths(6);
    s.to = s.from.addDays(30);
    searchCase(state, e, "OkCarSearchLater", s);
}

void BM_OkCarSearchPlate(benchmark::State& state, Engine* e) {
    rental::OkCarSearch s;
    s.from = kNow;
    s.to = kNow.addDays(30);
    s.plate = u"b1"_s;
    searchCase(state, e, "OkCarSearchPlate", s);
}

void registerAll() {
    for (auto& owned : g_engines) {
        Engine* e = owned.get();
        const std::string engine = e->name.toStdString();
        auto add = [&](const char* name, void (*fn)(benchmark::State&, Engine*)) {
            benchmark::RegisterBenchmark((engine + "/" + name).c_str(), fn, e)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(kRuns);
        };
        add("StatusChartForm", BM_StatusChartForm);
        add("StatusChart", BM_StatusChart);
        add("StatusChartStore", BM_StatusChartStore);
        add("OkCarSearch30", BM_OkCarSearch30);
        add("OkCarSearchDay", BM_OkCarSearchDay);
        add("OkCarSearchPlate", BM_OkCarSearchPlate);
        add("OkCarSearchLater", BM_OkCarSearchLater);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("DORVANE_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const qint64 documents = bench::benchDocuments();
    db::Connection::setFixedClock(kNow);
    try {
        auto add = [](const QString& name, std::unique_ptr<db::Connection> conn) {
            fillVehicleRecords(*conn, kVehicleRecords);
            const QVariant now = db::dateTimeToDb(kNow);
            fprintf(stderr, "%s: %lld documents (%lld open orders ending after now, %lld reservations ending after now), "
                            "%lld vehicle records (%lld open internal use or repair)\n",
                    qPrintable(name), conn->scalar(u"SELECT COUNT(*) FROM CarRepInfo"_s).toLongLong(),
                    conn->scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE HuanCarDate IS NULL AND FixType IN (0, 2) "
                                 "AND COALESCE(XuzuEndDate, CarEndDate) > ?"_s, {now}).toLongLong(),
                    conn->scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixType = 1 AND CarEndDate > ?"_s, {now}).toLongLong(),
                    conn->scalar(u"SELECT COUNT(*) FROM CarFuzhuInfo"_s).toLongLong(),
                    conn->scalar(u"SELECT COUNT(*) FROM CarFuzhuInfo WHERE DanjuType IN (0, 3) AND EndDate IS NULL"_s).toLongLong());
            auto e = std::make_unique<Engine>();
            e->name = name;
            e->conn = std::move(conn);
            e->dm = std::make_unique<core::TDM_data>(*e->conn);
            bench::logInAsAdministrator(*e->dm);
            g_engines.push_back(std::move(e));
        };
        bench::openBenchEngines(documents, add);
    } catch (const db::Error& e) {
        fprintf(stderr, "benchmark database: %s\n", e.what());
        return 1;
    }
    registerAll();
    const bench::BusyNeighbour busyNeighbour;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_engines.clear();
    core::DM_data = nullptr;

    return bench::reportOutcomes() ? 0 : 1;
}
