// The customer list at 200,000 customers: opening it (a new docked list queried and its first
// screen painted) and the searches an operator runs, on each engine in a database of its own (a
// file in DORVANE_BENCH_DIR, or a database of the DORVANE_BENCH_PG server). The list must open,
// and show the first screen of a search, within 100 ms.
#include "CustomerList.h"
#include "BulkInsert.h"
#include "BenchData.h"
#include "TimedCases.h"

#include "app/ServerCatalog.h"
#include "core/base/Rights.h"
#include "core/base/UntDM_data.h"
#include "customers/UntCustomList.h"
#include "db/Connection.h"
#include "db/DateTimeText.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace bench {

// Inserts 20 departments and three customer types, then the customers, all in one SeedTransaction.
// Customers go in multi-row inserts of kPerStatement rows; 200,000 customers take 1,000
// statements.
void generateCustomers(db::Connection& conn, int count) {
    SeedTransaction tx(conn);
    for (int s = 1; s <= 20; ++s)
        conn.exec(u"INSERT INTO Department (DepartID, DepartName, DepartFlag) VALUES (?, ?, 0)"_s, {s, u"第%1门店"_s.arg(s)});
    for (int t = 1; t <= 3; ++t)
        conn.exec(u"INSERT INTO CustomInfo_Type (TypeFlag, TypeName, TypeDis, TypeJifen) VALUES (0, ?, 1, 1)"_s,
                  {u"类型%1"_s.arg(t)});
    const QString surnames = u"王李张刘陈杨赵黄周吴"_s;
    const QString given = u"芳伟娜敏静丽强磊军洋"_s;
    constexpr int kPerStatement = 200;
    const QString row = u"(?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
    for (int first = 0; first < count; first += kPerStatement) {
        // The last statement takes what remains: 450 customers go as 200, 200 and 50 rows.
        const int n = std::min(kPerStatement, count - first);
        QStringList rows;
        QVariantList values;
        for (int i = first; i < first + n; ++i) {
            rows << row;
            // Row i gets code KH plus i+1 padded to seven digits (i=0 gives KH0000001). Its name
            // combines surname i%10 with given name (i/10)%10, so every i with i%100==0 is 王芳:
            // 2,000 of 200,000. Type is 1 to 3, department 1 to 20, and the flag is 1 for each i
            // ending in 9. The birthday day stops at 28, so every date exists. The input date
            // cycles over 2,000 days.
            values << u"KH%1"_s.arg(i + 1, 7, 10, QLatin1Char('0')) << QString(surnames[i % 10]) + given[(i / 10) % 10]
                   << 1 + i % 3 << customerMobile(i) << 1 + i % 20 << (i % 10 == 9 ? 1 : 0)
                   << db::dateToDb(QDate(1960 + i % 45, 1 + i % 12, 1 + i % 28))
                   << db::dateTimeToDb(QDateTime(QDate(2020, 1, 1).addDays(i % 2000), QTime(9, 0))) << u"ADMIN"_s;
        }
        // Nine placeholders per row, so a full statement binds 1,800 values.
        conn.exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomType, CustomTel, DepartID, CustomFlag, BirthDate, "
                  "InPutDate, InputMan) VALUES "_s + rows.join(u", "_s),
                  values);
    }
    tx.commit();
}

} // namespace bench

namespace {

// Also part of the database's name.
constexpr int kCustomers = 200000;

struct CustomerBench {
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<core::TDM_data> dm;
};

// The customer database of an engine, opened (and generated) on first use.
CustomerBench& customerBench(db::Dialect dialect) {
    // Static, so each engine's database and data module are made once and shared by every later
    // case in the process.
    static std::map<db::Dialect, CustomerBench> engines;
    CustomerBench& b = engines[dialect];
    if (!b.conn) {
        b.conn = bench::openGeneratedDatabase(
            dialect, u"dorvane_bench_customers_%1"_s.arg(kCustomers), kCustomers,
            [](db::Connection& c) { return c.scalar(u"SELECT COUNT(*) FROM CustomInfo"_s).toLongLong(); },
            [](db::Connection& c) {
                bench::generateCustomers(c, kCustomers);
                // Planner statistics for the fresh rows. On PostgreSQL, VACUUM also fills the
                // visibility map the index-only scans rely on (see SeedTransaction).
                c.execScript(c.isSqlite() ? u"ANALYZE"_s : u"VACUUM ANALYZE"_s);
            });
        // The data module is logged in as ADMIN and covers every department but 0. Every right
        // flag is set except QxOwnOnly.
        b.dm = std::make_unique<core::TDM_data>(*b.conn);
        b.dm->LoginUserID = u"ADMIN"_s;
        b.dm->DepartFilter = u"DepartID <> 0"_s;
        b.dm->RightFlags.fill(true);
        b.dm->RightFlags[core::QxOwnOnly] = false;
    }
    // Set on every call, not only the first, because cases of both engines alternate and the forms
    // read this global.
    core::DM_data = b.dm.get();
    return b;
}

void paint(customers::TFrmCustomList& f) {
    // The grid's viewport is drawn into an offscreen image, so the timing includes painting the
    // first screen. DoNotOptimize keeps the drawing from being discarded.
    QImage image(f.DBGrid1->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    f.DBGrid1->viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

std::unique_ptr<customers::TFrmCustomList> openList() {
    auto f = std::make_unique<customers::TFrmCustomList>();
    f->resize(1280, 800);
    f->show(); // runs FormShow: lists, defaults and the first query
    paint(*f);
    return f;
}

// From the menu entry to the first screen of customers (the count follows in the background).
void BM_CustomerListOpen(benchmark::State& state, const std::string& name, db::Dialect dialect) {
    CustomerBench& b = customerBench(dialect);
    std::unique_ptr<customers::TFrmCustomList> f;
    // There is no before step. after waits for the background count, then destroys the form, so
    // each run opens a fresh list and no count overlaps the next run. OwnConnection leaves the
    // background count's statements out of the twin.
    bench::timeCase(state, *b.conn, name, bench::kFirstScreenGoalMs,
                    {{},
                     [&f] {
                         f = openList();
                         return static_cast<qint64>(f->GoodsInfo->rowCount());
                     },
                     [&f] {
                         f->GoodsInfo->waitForTotals();
                         f.reset();
                     },
                     bench::Twin::OwnConnection});
}

using Filter = std::function<void(customers::TFrmCustomList&)>;

void search(benchmark::State& state, const std::string& name, db::Dialect dialect, const Filter& apply) {
    CustomerBench& b = customerBench(dialect);
    // The list is opened and its totals awaited once, outside the timing, so each timed run is
    // only the query button and the repaint. The filter stays set across runs.
    auto f = openList();
    f->GoodsInfo->waitForTotals();
    apply(*f);
    // A raw pointer is enough: f owns the form until this function returns, after timeCase.
    customers::TFrmCustomList* list = f.get();
    bench::timeCase(state, *b.conn, name, bench::kFirstScreenGoalMs,
                    {{},
                     [list] {
                         list->BtnQueryClick();
                         paint(*list);
                         return static_cast<qint64>(list->GoodsInfo->rowCount());
                     },
                     [list] { list->GoodsInfo->waitForTotals(); },
                     bench::Twin::OwnConnection});
}

void setText(customers::TFrmCustomList& f, const QString& name, const QString& text) {
    static_cast<QLineEdit*>(f.filterControl(name))->setText(text);
}

// The searches an operator runs.
const std::pair<const char*, Filter> kSearches[] = {
    {"Phone", [](auto& f) { setText(f, u"EdtCustomTel"_s, bench::customerMobile(123456)); }},
    {"PhonePrefix", [](auto& f) { setText(f, u"EdtCustomTel"_s, bench::customerMobile(123456).left(6)); }},
    {"Name", [](auto& f) { setText(f, u"EdtCustomName"_s, u"王芳"_s); }},
    {"BirthdayWeek",
     [](auto& f) { static_cast<QComboBox*>(f.filterControl(u"CBBirthday"_s))->setCurrentIndex(8); }}, // 最近7天
};

} // namespace

namespace bench {

void registerCustomerBenchmarks(const QString& engine, db::Dialect dialect) {
    // Engine SQLite gives SQLite/CustomerListOpen and searches such as SQLite/CustomerPhone.
    const std::string prefix = engine.toStdString() + "/Customer";
    // Manual time: each iteration's time comes from timeCase's SetIterationTime. The uncounted
    // warm-up run is added to the nine.
    benchmark::RegisterBenchmark((prefix + "ListOpen").c_str(), BM_CustomerListOpen, prefix + "ListOpen", dialect)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(9);
    for (const auto& [name, filter] : kSearches)
        benchmark::RegisterBenchmark((prefix + name).c_str(),
                                     [dialect, filter = filter, caseName = prefix + name](benchmark::State& state) {
                                         search(state, caseName, dialect, filter);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(9);
}

} // namespace bench
