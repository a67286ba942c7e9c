// The ledger's lists at a large company's volume: 2,000,000 ledger rows (FinSyInfo) of every kind
// over five years, 20 stores, 200 staff, 15 cash and bank accounts. What an operator waits for:
//   Detail/<panel>      明细对账 after 查询: the first screen painted (the count and sums follow in
//                       the background and are waited for outside the timing);
//   DetailTotals/Month  the same until the status panes show the count and the sums;
//   Statistics/<key>    账务统计 over a year, grouped by month or by store;
//   Balances/Month      账务余额 for a month.
// Each case runs kRuns times after one run that is not counted, beside its twin (the statements it
// ran, straight on the engine); a case whose median reaches its goal (a first screen 100 ms, the
// totals 1 s, the statistics and balances 0.5 s) is reported as an error, and the run ends with one
// PASS or FAIL line per case with its ratio to its twin (exit code 1 on any FAIL).
//
//   DORVANE_BENCH_LEDGER_ROWS  ledger rows to generate (default 2000000)
//   DORVANE_BENCH_DIR          folder of the SQLite benchmark database (default ./bench-data)
//   DORVANE_BENCH_PG           "host=... port=... user=..." to measure PostgreSQL as well
//   DORVANE_BENCH_SQLITE       "off" to measure PostgreSQL only
//   DORVANE_BENCH_LEDGER_DB    the PostgreSQL database the ledger is kept in, where a server is
//                              shared with others (default dorvane_bench_ledger_<rows>)
#include "BusyNeighbour.h"
#include "BenchData.h"
#include "BenchLogin.h"
#include "BulkInsert.h"
#include "TimedCases.h"

#include "app/BulkLoad.h"
#include "core/base/Rights.h"
#include "core/base/UntDM_data.h"
#include "db/DateTimeText.h"
#include "finance/UntShouFuChaXun.h"
#include "finance/UntShouFuSum.h"
#include "finance/UntZhangwuYuE.h"
#include "finance/server/LedgerIndexes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <random>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 9;
constexpr double kLimitMs = 500.0;
constexpr int kStores = 20;
constexpr int kStaff = 200;
constexpr int kCashAccounts = 5;
constexpr int kBankAccounts = 10;

qint64 ledgerRows() {
    bool ok = false;
    const qint64 rows = qEnvironmentVariable("DORVANE_BENCH_LEDGER_ROWS").toLongLong(&ok);
    return ok && rows > 0 ? rows : 2000000;
}

QString staffCode(int n) {
    return QString::number(1001 + n);
}

// Stores, staff, accounts and `rows` ledger rows from 2020 to 2024, in date order; older rows are
// mostly reconciled and printed.
void generateLedger(db::Connection& conn, qint64 rows) {
    fprintf(stderr, "generating %lld ledger rows\n", rows);
    bench::SeedTransaction tx(conn);
    app::BulkLoad load(conn);
    for (int s = 1; s <= kStores; ++s)
        conn.exec(u"INSERT INTO Department (DepartID, DepartName, DepartFlag) VALUES (?, ?, 0)"_s,
                  {s, u"第%1门店"_s.arg(s)});
    for (int p = 0; p < kStaff; ++p)
        conn.exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES (?, ?, ?, 1, 4)"_s,
                  {staffCode(p), u"员工%1"_s.arg(p), 1 + p % kStores});
    QVector<int> cash, bank;
    for (int a = 0; a < kCashAccounts + kBankAccounts; ++a) {
        const bool isCash = a < kCashAccounts;
        const int id = conn.scalar(u"INSERT INTO CanshuInit (TypeID, KemuFlag, KemuCode, KemuName, InitMoney) "
                                   "VALUES (1, ?, ?, ?, ?) RETURNING KemuID"_s,
                                   {isCash ? 2 : 3, u"%1"_s.arg(a + 1, 2, 10, QLatin1Char('0')),
                                    (isCash ? u"现金%1"_s : u"银行%1"_s).arg(a + 1), 10000 * (a + 1)})
                           .toInt();
        (isCash ? cash : bank) << id;
    }
    for (int c = 0; c < 300; ++c)
        conn.exec(u"INSERT INTO ClientInfo (ClientCode, ClientName, LeixingFlag) VALUES (?, ?, 0)"_s,
                  {u"KH%1"_s.arg(c), u"往来单位%1"_s.arg(c)});

    // kind, direction, summary; by weight.
    struct Kind {
        int type, inout;
        const char16_t* summary;
    };
    const Kind kinds[] = {
        {0, 0, u"租赁收款"},     {0, 0, u"租赁收款"},   {0, 0, u"租赁收押金"},   {0, 0, u"租赁退押金"},
        {0, 0, u"租赁结算收款"}, {-1, 0, u"预约收定金"}, {-2, 0, u"长租收款"},    {-2, 0, u"长租收押金"},
        {-3, 1, u"挂靠结算付款"}, {1, 0, u"客户充值提现"}, {2, 0, u"其他收入收款"}, {2, 1, u"其他费用付款"},
        {3, 1, u"费用申请付款"}, {4, 1, u"费用报销付款"}, {100, 0, u"其他收款"},  {100, 1, u"付款"},
        {200, 1, u"账务转出"},   {200, 0, u"账务转入"},
    };
    std::mt19937_64 rng(20261213);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<quint64>(n)); };
    const QDateTime first(QDate(2020, 1, 1), QTime(8, 0));
    const qint64 span = first.secsTo(QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    const QDateTime reconciledUntil(QDate(2024, 10, 1), QTime(0, 0));
    bench::BulkInsert ledger(conn, u"FinSyInfo"_s,
                             {u"DanJucode"_s, u"SyInout"_s, u"SyType"_s, u"FixNum"_s, u"CarCode"_s, u"CustomCode"_s,
                              u"UserName"_s, u"DepartID"_s, u"ClientID"_s, u"SyMan"_s, u"InputMan"_s, u"InputDate"_s,
                              u"SyDate"_s, u"SumMoneys"_s, u"CashID"_s, u"CashMoney"_s, u"BankID"_s, u"BankMoney"_s,
                              u"ComeNote"_s, u"DuizhangMan"_s, u"DuizhangDate"_s, u"PrintNum"_s, u"PrintMan"_s,
                              u"PrintDate"_s},
                             100);
    const QVariant none;
    for (qint64 i = 0; i < rows; ++i) {
        const Kind& k = kinds[pick(int(std::size(kinds)))];
        const QDateTime at = first.addSecs(span * i / rows);
        const QVariant when = db::dateTimeToDb(at);
        const int amount = (k.summary == std::u16string_view(u"租赁退押金") ? -1 : 1) * (50 + pick(5000));
        const bool inCash = pick(3) == 0;
        const QString man = staffCode(pick(kStaff));
        const bool reconciled = at < reconciledUntil && pick(10) < 8;
        const bool printed = pick(2) == 0;
        const int customer = pick(200000);
        ledger.add({u"SY%1"_s.arg(i + 1, 8, 10, QLatin1Char('0')), k.inout, k.type, i + 1,
                    u"YW%1"_s.arg(i / 3 + 1, 8, 10, QLatin1Char('0')),
                    k.type <= 1 ? QVariant(u"C%1"_s.arg(customer)) : none, u"客户%1"_s.arg(customer),
                    1 + pick(kStores), k.type >= 2 && k.type <= 4 && pick(2) ? QVariant(1 + pick(300)) : none, man, man,
                    when, when, amount, inCash ? QVariant(cash[pick(kCashAccounts)]) : none,
                    inCash ? QVariant(amount) : none, inCash ? none : QVariant(bank[pick(kBankAccounts)]),
                    inCash ? none : QVariant(amount), QString::fromUtf16(k.summary),
                    reconciled ? QVariant(staffCode(pick(kStaff))) : none,
                    reconciled ? QVariant(db::dateTimeToDb(at.addDays(2))) : none, printed ? QVariant(1) : none,
                    printed ? QVariant(man) : none, printed ? QVariant(db::dateTimeToDb(at.addSecs(600))) : none});
    }
    ledger.flush();
    load.finish();
    tx.commit();
    conn.execScript(conn.isSqlite() ? u"ANALYZE"_s : u"VACUUM ANALYZE"_s);
}

struct Engine {
    QString name;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<core::TDM_data> dm;
};
std::vector<std::unique_ptr<Engine>> g_engines;

void paint(core::QueryListForm& f) {
    QImage image(f.DBGrid1->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    f.DBGrid1->viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

template <class Form>
std::unique_ptr<Form> newForm(Engine* e) {
    core::DM_data = e->dm.get();
    auto f = std::make_unique<Form>();
    f->resize(1280, 800);
    f->show();
    f->FormShow();
    return f;
}

void month(core::QueryListForm& f, const QDate& first) {
    f.CBZhidan->setChecked(true);
    f.DTPBegin->setDate(first);
    f.DTPEnd->setDate(first.addMonths(1).addDays(-1));
}

using Panel = std::function<void(core::QueryListForm&)>;

void timeList(benchmark::State& state, Engine* e, const std::string& caseName, double limitMs,
              bench::TimedSteps steps) {
    bench::timeCase(state, *e->conn, e->name.toStdString() + "/" + caseName, limitMs, steps);
}

// 明细对账 after 查询 with the panel: the first screen painted (the count and sums follow in the
// background, waited for outside the timing), or with `totals` until they are in.
void BM_Detail(benchmark::State& state, Engine* e, std::string caseName, Panel panel, bool totals) {
    auto f = newForm<finance::TFrmShouFuChaXun>(e);
    f->CBZhidan->setChecked(false);
    panel(*f);
    core::QueryListForm* list = f.get();
    if (totals)
        timeList(state, e, caseName, bench::kTotalsGoalMs,
                 {{},
                  [list] {
                      list->BtnQueryClick();
                      paint(*list);
                      list->GoodsInfo->waitForTotals();
                      return list->GoodsInfo->totalRows();
                  },
                  {},
                  bench::Twin::AllConnections});
    else
        timeList(state, e, caseName, bench::kFirstScreenGoalMs,
                 {{},
                  [list] {
                      list->BtnQueryClick();
                      paint(*list);
                      return static_cast<qint64>(list->GoodsInfo->rowCount());
                  },
                  [list] { list->GoodsInfo->waitForTotals(); },
                  bench::Twin::OwnConnection});
}

// A report form's 查询 (its own) until its rows are painted.
template <class Form>
bench::TimedSteps reportSteps(Form* f) {
    return {{},
            [f] {
                f->BtnQueryClick();
                paint(*f);
                return static_cast<qint64>(f->GoodsInfo->rowCount());
            },
            {},
            bench::Twin::OwnConnection};
}

void BM_Statistics(benchmark::State& state, Engine* e, std::string caseName, int key) {
    auto f = newForm<finance::TFrmShouFuSum>(e);
    f->CBSumType->setCurrentIndex(key);
    f->CBZhidan->setChecked(true);
    f->DTPBegin->setDate(QDate(2024, 1, 1));
    f->DTPEnd->setDate(QDate(2024, 12, 31));
    timeList(state, e, caseName, kLimitMs, reportSteps(f.get()));
}

void BM_Balances(benchmark::State& state, Engine* e) {
    auto f = newForm<finance::TFrmZhangwuYuE>(e);
    month(*f, QDate(2024, 6, 1));
    timeList(state, e, "Balances/Month", kLimitMs, reportSteps(f.get()));
}

void registerAll() {
    const std::pair<const char*, Panel> panels[] = {
        {"Detail/NoFilter", [](core::QueryListForm&) {}},
        {"Detail/Month", [](core::QueryListForm& f) { month(f, QDate(2024, 6, 1)); }},
        {"Detail/StoreMonth",
         [](core::QueryListForm& f) {
             month(f, QDate(2024, 6, 1));
             f.CBDepart->setCurrentIndex(f.CBDepart->findText(u"第3门店"_s));
         }},
        {"Detail/Unreconciled",
         [](core::QueryListForm& f) { f.COMcheck->setCurrentIndex(f.COMcheck->findText(u"未对账"_s)); }},
        {"Detail/Summary",
         [](core::QueryListForm& f) {
             auto* c = qobject_cast<QComboBox*>(f.filterControl(u"ComeNote"_s));
             c->setCurrentIndex(c->findText(u"费用报销付款"_s));
         }},
        {"Detail/CustomerName",
         [](core::QueryListForm& f) { qobject_cast<QLineEdit*>(f.filterControl(u"UserName"_s))->setText(u"客户1234"_s); }},
    };
    for (auto& owned : g_engines) {
        Engine* e = owned.get();
        const std::string engine = e->name.toStdString();
        auto add = [&](const std::string& name, auto fn, auto... args) {
            benchmark::RegisterBenchmark((engine + "/" + name).c_str(), fn, e, args...)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(kRuns);
        };
        for (const auto& [name, panel] : panels)
            add(name, BM_Detail, std::string(name), panel, false);
        add("DetailTotals/Month", BM_Detail, std::string("DetailTotals/Month"),
            Panel([](core::QueryListForm& f) { month(f, QDate(2024, 6, 1)); }), true);
        add("Statistics/YearByMonth", BM_Statistics, std::string("Statistics/YearByMonth"), 0);
        add("Statistics/YearByStore", BM_Statistics, std::string("Statistics/YearByStore"), 1);
        add("Balances/Month", BM_Balances);
    }
}

void addEngine(const QString& name, db::Dialect dialect, qint64 rows) {
    QString dbName = u"dorvane_bench_ledger_%1"_s.arg(rows);
    if (dialect == db::Dialect::Postgres && !qEnvironmentVariableIsEmpty("DORVANE_BENCH_LEDGER_DB"))
        dbName = qEnvironmentVariable("DORVANE_BENCH_LEDGER_DB");
    auto conn = bench::openGeneratedDatabase(
        dialect, dbName, rows,
        [](db::Connection& c) { return c.scalar(u"SELECT COUNT(*) FROM FinSyInfo"_s).toLongLong(); },
        [rows](db::Connection& c) { generateLedger(c, rows); });
    // A database generated before the balances' indexes gets them.
    finance::server::upgradeToVersion9LedgerIndexes(*conn);
    auto e = std::make_unique<Engine>();
    e->name = name;
    e->conn = std::move(conn);
    e->dm = std::make_unique<core::TDM_data>(*e->conn);
    bench::logInAsAdministrator(*e->dm);
    g_engines.push_back(std::move(e));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("DORVANE_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    db::Connection::setFixedClock(QDateTime(QDate(2025, 1, 1), QTime(9, 0)));
    const qint64 rows = ledgerRows();
    try {
        if (qEnvironmentVariable("DORVANE_BENCH_SQLITE") != u"off"_s)
            addEngine(u"SQLite"_s, db::Dialect::Sqlite, rows);
        if (!qEnvironmentVariableIsEmpty("DORVANE_BENCH_PG"))
            addEngine(u"PostgreSQL"_s, db::Dialect::Postgres, rows);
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
