// The customer list at 200,000 customers: opening it (a new docked list queried and its first
// screen painted) and the searches an operator runs, on SQLite in its own database
// (DORVANE_BENCH_DIR, default ./bench-data). The list must open within half a second.
#include "CustomerList.h"
#include "BenchData.h"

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
#include <memory>

using namespace Qt::StringLiterals;

namespace bench {

void generateCustomers(db::Connection& conn, int count) {
    db::Transaction tx(conn);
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
        const int n = std::min(kPerStatement, count - first);
        QStringList rows;
        QVariantList values;
        for (int i = first; i < first + n; ++i) {
            rows << row;
            values << u"KH%1"_s.arg(i + 1, 7, 10, QLatin1Char('0')) << QString(surnames[i % 10]) + given[(i / 10) % 10]
                   << 1 + i % 3 << customerMobile(i) << 1 + i % 20 << (i % 10 == 9 ? 1 : 0)
                   << db::dateToDb(QDate(1960 + i % 45, 1 + i % 12, 1 + i % 28))
                   << db::dateTimeToDb(QDateTime(QDate(2020, 1, 1).addDays(i % 2000), QTime(9, 0))) << u"ADMIN"_s;
        }
        conn.exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, CustomType, CustomTel, DepartID, CustomFlag, BirthDate, "
                  "InPutDate, InputMan) VALUES "_s + rows.join(u", "_s),
                  values);
    }
    tx.commit();
}

} // namespace bench

namespace {

constexpr int kCustomers = 200000;

struct CustomerBench {
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<core::TDM_data> dm;
};

CustomerBench& customerBench() {
    static CustomerBench b = [] {
        CustomerBench out;
        const QString dir = qEnvironmentVariable("DORVANE_BENCH_DIR", u"bench-data"_s);
        QDir().mkpath(dir);
        db::ConnectionSettings s;
        s.sqliteFile = dir + u"/customers-%1.db"_s.arg(kCustomers);
        out.conn = std::make_unique<db::Connection>(s);
        out.conn->open();
        app::prepareDatabase(*out.conn);
        if (out.conn->scalar(u"SELECT COUNT(*) FROM CustomInfo"_s).toLongLong() < kCustomers)
            bench::generateCustomers(*out.conn, kCustomers);
        out.conn->execScript(u"ANALYZE"_s);
        out.dm = std::make_unique<core::TDM_data>(*out.conn);
        out.dm->LoginUserID = u"ADMIN"_s;
        out.dm->DepartFilter = u"DepartID <> 0"_s;
        out.dm->RightFlags.fill(true);
        out.dm->RightFlags[core::QxOwnOnly] = false;
        return out;
    }();
    core::DM_data = b.dm.get();
    return b;
}

void paint(customers::TFrmCustomList& f) {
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
void BM_CustomerListOpen(benchmark::State& state) {
    customerBench();
    openList(); // warms the engine's caches
    for (auto _ : state) {
        auto f = openList();
        state.PauseTiming();
        f->GoodsInfo->waitForTotals();
        state.counters["rows"] = static_cast<double>(f->GoodsInfo->totalRows());
        f.reset();
        state.ResumeTiming();
    }
}

void search(benchmark::State& state, const std::function<void(customers::TFrmCustomList&)>& apply) {
    customerBench();
    auto f = openList();
    f->GoodsInfo->waitForTotals();
    apply(*f);
    for (auto _ : state) {
        f->BtnQueryClick();
        paint(*f);
        state.PauseTiming();
        f->GoodsInfo->waitForTotals();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(f->GoodsInfo->totalRows());
}

void setText(customers::TFrmCustomList& f, const QString& name, const QString& text) {
    static_cast<QLineEdit*>(f.filterControl(name))->setText(text);
}

void BM_CustomerPhone(benchmark::State& state) {
    search(state, [](auto& f) { setText(f, u"EdtCustomTel"_s, bench::customerMobile(123456)); });
}

void BM_CustomerPhonePrefix(benchmark::State& state) {
    search(state, [](auto& f) { setText(f, u"EdtCustomTel"_s, bench::customerMobile(123456).left(6)); });
}

void BM_CustomerName(benchmark::State& state) {
    search(state, [](auto& f) { setText(f, u"EdtCustomName"_s, u"王芳"_s); });
}

void BM_CustomerBirthdayWeek(benchmark::State& state) {
    search(state, [](auto& f) {
        static_cast<QComboBox*>(f.filterControl(u"CBBirthday"_s))->setCurrentIndex(8); // 最近7天
    });
}

} // namespace

BENCHMARK(BM_CustomerListOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CustomerPhone)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CustomerPhonePrefix)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CustomerName)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CustomerBirthdayWeek)->Unit(benchmark::kMillisecond)->Iterations(5);
