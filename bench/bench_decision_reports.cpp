// The ranking reports over the last generated year of a large company (a million rental-family
// documents, two million ledger rows), on each engine, as the operator waits for them: each
// procedure from its call until its rows are ranked.
//   Ranking/Stores, Ranking/Customers, Ranking/Salesmen, Ranking/Drivers, Ranking/Introducers
// Each case runs kRuns times after one run that is not counted, beside its twin (the statements the
// procedure ran, straight on the engine); a case whose median reaches 1 s is reported as an error,
// and the run ends with one PASS or FAIL line per case with its ratio to its twin (exit code 1 on
// any FAIL).
//
//   DORVANE_BENCH_DOCUMENTS  documents to generate (default 1000000)
//   DORVANE_BENCH_DIR        folder of the SQLite benchmark database (default ./bench-data)
//   DORVANE_BENCH_PG         "host=... port=... user=... [dbname=...]" to measure PostgreSQL as well
//   DORVANE_BENCH_SQLITE     "off" to measure PostgreSQL only
#include "BusyNeighbour.h"
#include "BenchData.h"
#include "BulkInsert.h"
#include "TimedCases.h"

#include "app/BulkLoad.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "reports/server/RankingReports.h"
#include "reports/server/ReportsServer.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 5;
constexpr double kReportLimitMs = bench::kReportGoalMs;

const QDate kYearFrom = bench::firstDayAfterGeneratedYears().addYears(-1);
const QDate kDayAfter = bench::firstDayAfterGeneratedYears();

struct Engine {
    QString name;
    std::unique_ptr<db::Connection> conn;
};
std::vector<std::unique_ptr<Engine>> g_engines;

// Tops the ledger up to `rows` rows: each pass books one more row per rental and long-term order,
// newest first (its collection, a refund, a further receipt), on its settlement date.
void topUpLedger(db::Connection& conn, qint64 rows) {
    const std::pair<int, QString> passes[] = {{0, u"报表租金"_s}, {1, u"报表退款"_s}, {0, u"报表杂费"_s}};
    for (const auto& [inout, note] : passes) {
        const qint64 missing = rows - conn.scalar(u"SELECT COUNT(*) FROM FinSyInfo"_s).toLongLong();
        if (missing <= 0)
            return;
        bench::SeedTransaction tx(conn);
        app::BulkLoad load(conn);
        conn.exec(u"INSERT INTO FinSyInfo (DanJucode, SyInout, SyType, FixNum, CarCode, CustomCode, UserName, DepartID, "
                  "InputDate, SyDate, SumMoneys, CashMoney, ComeNote) "
                  "SELECT CAST(? AS VARCHAR(10)) || SUBSTR(d.CarCode, 3), ?, CASE WHEN d.FixType = 2 THEN -2 ELSE 0 END, "
                  "d.FixNum, d.CarCode, d.CustomCode, d.UserName, d.DepartID, COALESCE(d.JiesuanDate, d.CarDate), "
                  "COALESCE(d.JiesuanDate, d.CarDate), COALESCE(d.SumMoneys, 0), COALESCE(d.SumMoneys, 0), ? "
                  "FROM CarRepInfo d WHERE d.FixType IN (0, 2) AND NOT EXISTS (SELECT 1 FROM FinSyInfo f "
                  "WHERE f.FixNum = d.FixNum AND f.ComeNote = ?) ORDER BY d.FixNum DESC LIMIT ?"_s,
                  {u"RB"_s, inout, note, note, missing});
        load.finish();
        tx.commit();
        bench::refreshLedgerStatistics(conn);
    }
}

using Report = std::function<reports::ReportTable(db::Connection&)>;

void reportCase(benchmark::State& state, Engine* e, const std::string& name, const Report& run) {
    bench::timeCase(state, *e->conn, e->name.toStdString() + "/" + name, kReportLimitMs,
                    [&] { return static_cast<qint64>(run(*e->conn).rows.size()); });
}

void registerAll() {
    using namespace reports::server;
    const QString admin = u"admin"_s;
    const std::pair<const char*, Report> cases[] = {
        {"Ranking/Stores",
         [=](db::Connection& c) { return P_RepSearch_DepartIDSum(c, 0, kYearFrom, kDayAfter, -1, {}, 9, admin); }},
        {"Ranking/Customers",
         [=](db::Connection& c) {
             return P_RepSearch_CustomSum(c, 0, kYearFrom, kDayAfter, -1, {}, {}, {}, {}, {}, -1, 0, admin);
         }},
        {"Ranking/Salesmen",
         [=](db::Connection& c) {
             return P_RepSearch_YewunanSum(c, 0, kYearFrom, kDayAfter, -1, {}, {}, {}, {}, {}, -1, 15, admin);
         }},
        {"Ranking/Drivers",
         [=](db::Connection& c) {
             return P_RepSearch_JiashiyuanSum(c, 0, kYearFrom, kDayAfter, -1, {}, {}, {}, {}, {}, -1, 0, admin);
         }},
        {"Ranking/Introducers",
         [=](db::Connection& c) {
             return P_RepSearch_Jieshao(c, 0, kYearFrom, kDayAfter, -1, {}, {}, {}, {}, {}, -1, 0, admin);
         }},
    };
    for (auto& owned : g_engines) {
        Engine* e = owned.get();
        for (const auto& [name, run] : cases) {
            const std::string caseName = name;
            const Report report = run;
            benchmark::RegisterBenchmark((e->name.toStdString() + "/" + caseName).c_str(),
                                         [e, caseName, report](benchmark::State& s) { reportCase(s, e, caseName, report); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(kRuns);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("DORVANE_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const qint64 documents = bench::benchDocuments();
    try {
        bench::openBenchEngines(documents, [&](const QString& name, std::unique_ptr<db::Connection> conn) {
            // Two ledger rows per document; the reports' indexes of a database made before them.
            topUpLedger(*conn, documents * 2);
            reports::server::upgradeToVersion9Reports(*conn);
            conn->execScript(u"ANALYZE"_s);
            auto e = std::make_unique<Engine>();
            e->name = name;
            e->conn = std::move(conn);
            g_engines.push_back(std::move(e));
        });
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
