// The saves an operator waits for, at a million documents (CarRepInfo) and 700,000 ledger rows
// (FinSyInfo), on each engine; every save must take under 10 ms on average:
//   ReceiptSave  租金收银 on a rental order: the receipt writer's one transaction with the ledger
//                row, its number from the numbering and the order's running totals (the update
//                the order window's rent collection passes to the receipt dialog);
//   OrderInsert  a new rental order through P_RepZulinInfoSave, which gives it the next number;
//   OrderUpdate  an existing rental order saved again through P_RepZulinInfoSave.
// Each case saves kSaves times (after kWarmUp saves that are not counted), each time on another
// order picked at random over the whole table, each loaded beforehand as the window has it. The
// report gives the mean per save (the time column) with median, 95th percentile and slowest; a
// case over the limit reports an error, and the program ends with a PASS or FAIL line per case
// and exit code 1 when any case failed.
//
// The database is the one dorvane_bench uses, and it is left as generated: the saves are dated
// on the day after the generated years (the fixed clock), and afterwards the rows they wrote are
// deleted, the orders' changed columns and the numbering counters put back.
//
//   DORVANE_BENCH_DOCUMENTS  documents to generate (default 1000000)
//   DORVANE_BENCH_DIR        folder of the SQLite benchmark database (default ./bench-data)
//   DORVANE_BENCH_PG         "host=... port=... user=... [dbname=...]" to measure PostgreSQL as well
//   DORVANE_BENCH_SQLITE     "off" to measure PostgreSQL only
#include "BusyNeighbour.h"
#include "BulkInsert.h"
#include "BenchData.h"

#include "core/base/Ucommon.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "documents/OrderMoney.h"
#include "documents/server/DocumentSave.h"
#include "finance/ReceiptWriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>

using namespace Qt::StringLiterals;

namespace {

constexpr double kLimitMs = 10.0;
constexpr int kSaves = 200;
constexpr int kWarmUp = 10;
const QString kOperator = u"1001"_s;

// "Now" of every save: the day after the generated five years.
const QDateTime kNow(bench::firstDayAfterGeneratedYears(), QTime(9, 0));

struct Engine {
    QString name;
    std::unique_ptr<db::Connection> conn;
};

std::vector<std::unique_ptr<Engine>> g_engines;

struct Outcome {
    std::string name;
    double meanMs = 0;
    double medianMs = 0;
    double p95Ms = 0;
    double maxMs = 0;
    int saves = 0;
    bool failed() const { return meanMs >= kLimitMs; }
};
std::vector<Outcome> g_outcomes;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Rental orders picked at random over the whole table, each once (a second save of an order loaded
// before the first is refused as changed elsewhere), loaded as the order window loads them.
std::vector<documents::server::DocumentRecord> pickOrders(db::Connection& conn, int count, quint64 seed) {
    const qint64 last = conn.scalar(u"SELECT MAX(FixNum) FROM CarRepInfo"_s).toLongLong();
    std::mt19937_64 rng(seed);
    std::vector<documents::server::DocumentRecord> orders;
    std::set<qint64> picked;
    while (static_cast<int>(orders.size()) < count) {
        const qint64 fixNum = 1 + static_cast<qint64>(rng() % static_cast<quint64>(last));
        if (!picked.insert(fixNum).second)
            continue;
        auto order = documents::server::LoadDocument(conn, fixNum);
        if (order && order->FixType == 0 && (order->DanjuFlags & (4 | 64)) == 0)
            orders.push_back(*order);
    }
    return orders;
}

// Puts the database back as generated once a case is done (also what an interrupted run left):
// the rows the saves wrote are those dated from the fixed clock's day on, and the numbering
// counters the saves advanced get their values from before.
class Restore {
public:
    explicit Restore(db::Connection& conn) : conn_(conn) {
        bench::removeSavedRows(conn_);
        // SQLite writes its log back into the database file on the commit that fills it: done
        // here, so the saves do not pay for the clean-up's deletes.
        if (conn_.isSqlite())
            conn_.scalar(u"PRAGMA wal_checkpoint(TRUNCATE)"_s);
        for (int series : {1, 12})
            counters_.emplace_back(series, conn_.scalar(u"SELECT CurrNo FROM SetXuhaoNo WHERE XuNo = ?"_s, {series}));
    }
    ~Restore() {
        try {
            bench::SeedTransaction tx(conn_);
            for (const auto& [statement, values] : putBack_)
                conn_.exec(statement, values);
            for (const auto& [series, value] : counters_)
                conn_.exec(u"UPDATE SetXuhaoNo SET CurrNo = ? WHERE XuNo = ?"_s, {value, series});
            tx.commit();
            bench::removeSavedRows(conn_);
        } catch (const db::Error& e) {
            fprintf(stderr, "putting the benchmark database back: %s\n", e.what());
        }
    }
    // A statement that puts back what a save changed, run when the case is done.
    void later(QString statement, QVariantList values) { putBack_.emplace_back(std::move(statement), std::move(values)); }

private:
    db::Connection& conn_;
    std::vector<std::pair<int, QVariant>> counters_;
    std::vector<std::pair<QString, QVariantList>> putBack_;
};

// Times `save(i)` for kWarmUp + kSaves different i, the first kWarmUp not counted; one benchmark
// iteration is one counted save.
template <class Save>
void timeSaves(benchmark::State& state, const std::string& name, Save&& save) {
    std::vector<double> times;
    int i = 0;
    try {
        for (; i < kWarmUp; ++i)
            save(i);
        for (auto _ : state) {
            const auto start = Clock::now();
            save(i++);
            times.push_back(msSince(start));
        }
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("save failed: ") + e.what()).c_str());
        g_outcomes.push_back({name, kLimitMs, 0, 0, 0, 0});
        return;
    }
    std::sort(times.begin(), times.end());
    Outcome o;
    o.name = name;
    o.saves = static_cast<int>(times.size());
    for (double t : times)
        o.meanMs += t / times.size();
    o.medianMs = times[times.size() / 2];
    o.p95Ms = times[times.size() * 95 / 100];
    o.maxMs = times.back();
    g_outcomes.push_back(o);
    state.counters["mean_ms"] = o.meanMs;
    state.counters["median_ms"] = o.medianMs;
    state.counters["p95_ms"] = o.p95Ms;
    state.counters["max_ms"] = o.maxMs;
    if (o.failed()) {
        char text[160];
        snprintf(text, sizeof text, "FAIL: %.2f ms per save on average, the limit is %.0f ms", o.meanMs, kLimitMs);
        state.SkipWithError(text);
    }
}

// 租金收银: the receipt the dialog collects for a rental order (cash, the server's time), written
// with the order's update.
void BM_ReceiptSave(benchmark::State& state, Engine* e) {
    db::Connection& conn = *e->conn;
    Restore restore(conn);
    const auto orders = pickOrders(conn, kWarmUp + static_cast<int>(state.max_iterations), 11);
    for (const auto& o : orders)
        restore.later(u"UPDATE CarRepInfo SET SumShoukMoney = ?, LastShouMoney = ?, SumQKMoney = ? WHERE FixNum = ?"_s,
                      {conn.scalar(u"SELECT SumShoukMoney FROM CarRepInfo WHERE FixNum = ?"_s, {o.FixNum}),
                       conn.scalar(u"SELECT LastShouMoney FROM CarRepInfo WHERE FixNum = ?"_s, {o.FixNum}),
                       conn.scalar(u"SELECT SumQKMoney FROM CarRepInfo WHERE FixNum = ?"_s, {o.FixNum}), o.FixNum});
    const int cashAccount = conn.scalar(u"SELECT COALESCE(MIN(KemuID), 1) FROM CanshuInit WHERE TypeID = 2"_s).toInt();
    const QString pcName = core::GetPcName();
    timeSaves(state, e->name.toStdString() + "/ReceiptSave", [&](int i) {
        const auto& o = orders[i];
        const Money amount = o.ZujinMoneys.value_or(Money::fromRaw(2000000));
        finance::Receipt r;
        r.inout = finance::SyReceipt;
        r.kind = finance::SyKindRental;
        r.businessId = o.FixNum;
        r.carCode = o.CarCode;
        r.customCode = o.CustomCode;
        r.userName = o.UserName;
        r.departId = o.DepartID;
        r.syMan = kOperator;
        r.inputMan = kOperator;
        r.sumMoneys = amount;
        r.cash = {cashAccount, amount};
        r.comeNote = u"租赁收款"_s;
        r.numberSeries = 12;
        // The figures the desk saw when it asked (CollectRent reads them then), compared by the gate.
        const documents::OwedFigures loaded = *documents::LoadOwedFigures(conn, o.FixNum);
        const auto written =
            finance::WriteReceipt(conn, r, documents::RentCollection({o.FixNum, loaded, kOperator, pcName}));
        benchmark::DoNotOptimize(written.syRecnum);
    });
}

// A new rental order as the order window fills it: a customer and a car of the generated company,
// three days from the next hour.
documents::server::DocumentRecord newOrder(int i) {
    documents::server::DocumentRecord r;
    const int customer = (i * 7919) % 60000;
    const int car = (i * 37) % 1500;
    r.FixType = 0;
    r.CarDate = kNow;
    r.DepartID = 1 + i % 20;
    r.UserType = u"个人客户"_s;
    r.CustomCode = u"KH%1"_s.arg(customer + 1, 6, 10, QLatin1Char('0'));
    r.UserName = u"王芳"_s;
    r.MobilePhone = bench::customerMobile(customer);
    r.UserAddress = u"深圳市南山区科技园%1号"_s.arg(1 + customer % 300);
    r.ZhengjianType = u"身份证"_s;
    r.ZhengjianCode = u"4403%1"_s.arg(10000000000000LL + customer * 104729LL);
    r.InfoCome = u"老客户"_s;
    r.Yongtu = u"商务"_s;
    r.CarCPH = bench::carPlate(car);
    r.CarPmtype = u"轿车"_s;
    r.CarName = u"比亚迪汉EV"_s;
    r.CarYanse = u"白色"_s;
    r.RanyouType = u"纯电动"_s;
    r.QixianType = u"按天短租"_s;
    r.CarBeginDate = kNow.addSecs(3600);
    r.CarEndDate = r.CarBeginDate.addDays(3);
    r.CarDayPrice = Money::fromRaw(2000000);
    r.ZujinMoneys = Money::fromRaw(6000000);
    r.YajinMoneys = Money::fromRaw(30000000);
    r.KDSumMoney = Money::fromRaw(36000000);
    r.YewuMan = u"%1"_s.arg(1001 + i % 200);
    r.JSMan = kOperator;
    return r;
}

void BM_OrderInsert(benchmark::State& state, Engine* e) {
    db::Connection& conn = *e->conn;
    Restore restore(conn);
    std::vector<documents::server::DocumentRecord> orders;
    for (int i = 0; i < kWarmUp + state.max_iterations; ++i)
        orders.push_back(newOrder(i));
    timeSaves(state, e->name.toStdString() + "/OrderInsert", [&](int i) {
        // Every generated car is booked over the coming weeks: the schedule check runs and finds the
        // clash, and the operator goes on as he may when switch 21 asks.
        const auto saved = documents::server::P_RepZulinInfoSave(conn, orders[i], kOperator, /*clashAccepted=*/true);
        benchmark::DoNotOptimize(saved.fixNum);
    });
}

// An order opened and saved again with a longer remark and another price, as an operator corrects
// one; the order as it was is written back when the case is done.
void BM_OrderUpdate(benchmark::State& state, Engine* e) {
    db::Connection& conn = *e->conn;
    Restore restore(conn);
    auto orders = pickOrders(conn, kWarmUp + static_cast<int>(state.max_iterations), 23);
    for (const auto& o : orders) {
        if (!o.YdCarCode.trimmed().isEmpty())
            restore.later(u"UPDATE CarRepInfo SET DanjuFlags = ? WHERE FixType = 1 AND CarCode = ?"_s,
                          {conn.scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixType = 1 AND CarCode = ?"_s,
                                       {o.YdCarCode.trimmed()}),
                           o.YdCarCode.trimmed()});
        restore.later(u"UPDATE CarRepInfo SET Notes = ?, CarDayPrice = ?, GuakaoFlag = ?, GuakaoCode = ?, "
                      "GuakaoBl = ?, GuakaoCxPrice = ?, DayMaxLichen = ? WHERE FixNum = ?"_s,
                      {conn.scalar(u"SELECT Notes FROM CarRepInfo WHERE FixNum = ?"_s, {o.FixNum}),
                       conn.scalar(u"SELECT CarDayPrice FROM CarRepInfo WHERE FixNum = ?"_s, {o.FixNum}),
                       conn.scalar(u"SELECT GuakaoFlag FROM CarRepInfo WHERE FixNum = ?"_s, {o.FixNum}),
                       conn.scalar(u"SELECT GuakaoCode FROM CarRepInfo WHERE FixNum = ?"_s, {o.FixNum}),
                       conn.scalar(u"SELECT GuakaoBl FROM CarRepInfo WHERE FixNum = ?"_s, {o.FixNum}),
                       conn.scalar(u"SELECT GuakaoCxPrice FROM CarRepInfo WHERE FixNum = ?"_s, {o.FixNum}),
                       conn.scalar(u"SELECT DayMaxLichen FROM CarRepInfo WHERE FixNum = ?"_s, {o.FixNum}), o.FixNum});
    }
    timeSaves(state, e->name.toStdString() + "/OrderUpdate", [&](int i) {
        auto& o = orders[i];
        o.Notes = (o.Notes + u" 客户要求改为下午取车"_s).trimmed();
        o.CarDayPrice = o.CarDayPrice.value_or(Money()) + Money::fromRaw(100000);
        const auto saved = documents::server::P_RepZulinInfoSave(conn, o, kOperator, /*clashAccepted=*/true);
        benchmark::DoNotOptimize(saved.fixNum);
    });
}

void registerAll() {
    for (auto& owned : g_engines) {
        Engine* e = owned.get();
        const std::string engine = e->name.toStdString();
        auto add = [&](const char* name, void (*fn)(benchmark::State&, Engine*)) {
            benchmark::RegisterBenchmark((engine + "/" + name).c_str(), fn, e)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(kSaves);
        };
        add("ReceiptSave", BM_ReceiptSave);
        add("OrderInsert", BM_OrderInsert);
        add("OrderUpdate", BM_OrderUpdate);
    }
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("DORVANE_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const qint64 documents = bench::benchDocuments();
    db::Connection::setFixedClock(kNow);
    try {
        auto add = [](const QString& name, std::unique_ptr<db::Connection> conn) {
            fprintf(stderr, "%s: %lld documents, %lld ledger rows\n", qPrintable(name),
                    conn->scalar(u"SELECT COUNT(*) FROM CarRepInfo"_s).toLongLong(),
                    conn->scalar(u"SELECT COUNT(*) FROM FinSyInfo"_s).toLongLong());
            g_engines.push_back(std::make_unique<Engine>(Engine{name, std::move(conn)}));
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

    bool failed = false;
    for (const auto& o : g_outcomes) {
        failed = failed || o.failed();
        printf("%s %-24s mean %6.2f ms per save (median %.2f, p95 %.2f, slowest %.2f; %d saves; limit %.0f ms)\n",
               o.failed() ? "FAIL" : "PASS", o.name.c_str(), o.meanMs, o.medianMs, o.p95Ms, o.maxMs, o.saves, kLimitMs);
    }
    return failed ? 1 : 0;
}
