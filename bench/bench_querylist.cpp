// The list frame at a million documents: opening the rental list (first screen, then its totals)
// with the filters an operator uses, jumping to the last page, re-sorting by a column title and
// quick locate, beside the same statements run straight on the engine.
//
// Every case starts from a list of its own (no sort order or cached page left by another case);
// quick locate and the last page are timed on a freshly queried list each time. Each case runs
// kRuns times, one timing each; the report gives the median with mean, spread and range.
//
//   DORVANE_BENCH_DOCUMENTS  documents to generate (default 1000000)
//   DORVANE_BENCH_DIR        folder of the SQLite benchmark database (default ./bench-data)
//   DORVANE_BENCH_PG         "host=... port=... user=... [dbname=...]" to measure PostgreSQL as well
//   DORVANE_BENCH_SQLITE     "off" to measure PostgreSQL only
#include "BenchData.h"
#include "CustomerList.h"
#include "RentalList.h"

#include "core/lists/GridRoutines.h"
#include "core/lists/QueryListForm.h"
#include "core/base/UntDM_data.h"
#include "db/Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace core;

namespace {

constexpr int kRuns = 9;

struct Engine {
    QString name;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<TDM_data> dm;

    // A rental list as the main window docks it, not yet queried.
    std::unique_ptr<QueryListForm> newList() {
        DM_data = dm.get();
        auto f = newBenchRentalList();
        f->resize(1280, 800);
        f->show();
        f->FormShow();
        return f;
    }
};

std::vector<std::unique_ptr<Engine>> g_engines;

// The query panels measured.
struct Scenario {
    const char* name;
    std::function<void(QueryListForm&)> apply;
};

void resetPanel(QueryListForm& f) {
    f.BtnClearClick();
    f.CBZhidan->setChecked(false);
}

void setText(QueryListForm& f, const QString& filter, const QString& text) {
    static_cast<QLineEdit*>(f.filterControl(filter))->setText(text);
}

void setStatus(QueryListForm& f, const QString& item) {
    f.COMcheck->setCurrentIndex(f.COMcheck->findText(item));
}

const Scenario kScenarios[] = {
    {"NoFilter", [](QueryListForm& f) { resetPanel(f); }},
    {"OneMonth",
     [](QueryListForm& f) {
         resetPanel(f);
         f.CBZhidan->setChecked(true);
         f.DTPBegin->setDate(QDate(2024, 6, 1));
         f.DTPEnd->setDate(QDate(2024, 6, 30));
     }},
    {"StoreAndMonth",
     [](QueryListForm& f) {
         resetPanel(f);
         f.CBZhidan->setChecked(true);
         f.DTPBegin->setDate(QDate(2024, 6, 1));
         f.DTPEnd->setDate(QDate(2024, 6, 30));
         f.CBDepart->setCurrentIndex(f.CBDepart->findText(u"第3门店"_s));
     }},
    {"CustomerName",
     [](QueryListForm& f) {
         resetPanel(f);
         setText(f, u"UserName"_s, u"王芳"_s);
     }},
    // A customer of middle size, by the mobile number he gave.
    {"Phone",
     [](QueryListForm& f) {
         resetPanel(f);
         setText(f, u"UserTele"_s, bench::customerMobile(5000));
     }},
    {"Plate",
     [](QueryListForm& f) {
         resetPanel(f);
         setText(f, u"CarCPH"_s, bench::carPlate(700));
     }},
    {"NotSettled",
     [](QueryListForm& f) {
         resetPanel(f);
         setStatus(f, u"未结算"_s);
     }},
    {"Overdue",
     [](QueryListForm& f) {
         resetPanel(f);
         setStatus(f, u"超期未还"_s);
     }},
};

// Paints what the grid shows, as the screen would.
void paintFirstScreen(QueryListForm& f) {
    QImage image(f.DBGrid1->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    f.DBGrid1->viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

// A list queried with the scenario's panel, its totals in; the engine's caches warmed by it.
std::unique_ptr<QueryListForm> queriedList(Engine* e, const Scenario& s) {
    auto f = e->newList();
    s.apply(*f);
    f->BtnQueryClick();
    f->GoodsInfo->waitForTotals();
    return f;
}

// What the operator waits for after 查询: the first screen painted. The totals still being
// read in the background are waited for outside the timing, so that runs do not overlap.
void BM_FirstScreen(benchmark::State& state, Engine* e, const Scenario* s) {
    auto f = queriedList(e, *s);
    for (auto _ : state) {
        f->BtnQueryClick();
        paintFirstScreen(*f);
        state.PauseTiming();
        f->GoodsInfo->waitForTotals();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(f->GoodsInfo->totalRows());
}

// From 查询 until the status panes show the row count and the sums.
void BM_Totals(benchmark::State& state, Engine* e, const Scenario* s) {
    auto f = queriedList(e, *s);
    for (auto _ : state) {
        f->BtnQueryClick();
        paintFirstScreen(*f);
        f->GoodsInfo->waitForTotals();
    }
}

// Runs one statement straight on the engine and reads every value; collects the first column.
void runRaw(benchmark::State& state, Engine* e, const QString& sql, const QVariantList& values,
            QVariantList* firstColumn = nullptr) {
    QSqlQuery q(e->conn->database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        state.SkipWithError(q.lastError().text().toStdString().c_str());
    const int n = q.record().count();
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(q.value(i));
        if (firstColumn)
            *firstColumn << q.value(0);
    }
}

// The first page's statements of the list, straight on the engine: its keys, then its rows.
void BM_RawFirstPage(benchmark::State& state, Engine* e, const Scenario* s) {
    auto f = queriedList(e, *s);
    const ListModel& m = *f->GoodsInfo;
    for (auto _ : state) {
        QVariantList keys;
        runRaw(state, e, m.pageKeySql(), m.statementParams() + QVariantList{ListModel::kPageSize + 1, 0}, &keys);
        if (!keys.isEmpty())
            runRaw(state, e, m.pageRowsSql(keys.size()), m.statementParams() + keys);
    }
}

// The totals statement of the list, straight on the engine.
void BM_RawTotals(benchmark::State& state, Engine* e, const Scenario* s) {
    auto f = queriedList(e, *s);
    const ListModel& m = *f->GoodsInfo;
    for (auto _ : state)
        runRaw(state, e, m.totalsSql(), m.statementParams());
}

// Ctrl+End on a freshly queried list: the last row current and its page painted.
void BM_LastPage(benchmark::State& state, Engine* e) {
    auto f = queriedList(e, kScenarios[0]);
    for (auto _ : state) {
        state.PauseTiming();
        f->BtnQueryClick();
        f->GoodsInfo->waitForTotals();
        state.ResumeTiming();
        f->DBGrid1->setCurrentCell(f->GoodsInfo->rowCount() - 1, 2);
        f->DBGrid1->scrollToBottom();
        paintFirstScreen(*f);
    }
}

// The scroll bar dragged to the middle of a freshly queried list: that page read and painted.
void BM_MiddlePage(benchmark::State& state, Engine* e) {
    auto f = queriedList(e, kScenarios[0]);
    for (auto _ : state) {
        state.PauseTiming();
        f->BtnQueryClick();
        f->GoodsInfo->waitForTotals();
        state.ResumeTiming();
        const int middle = f->GoodsInfo->rowCount() / 2;
        f->DBGrid1->scrollTo(f->GoodsInfo->index(middle, 2), QAbstractItemView::PositionAtTop);
        paintFirstScreen(*f);
    }
}

int columnOf(const QueryListForm& f, const QString& field) {
    const auto& columns = f.GoodsInfo->columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].fieldName == field)
            return c;
    return -1;
}

// A click on a column title of the whole list (each click turns the order round).
void BM_Resort(benchmark::State& state, Engine* e, QString field) {
    auto f = queriedList(e, kScenarios[0]);
    const int column = columnOf(*f, field);
    if (column < 0)
        state.SkipWithError("no such column");
    for (auto _ : state) {
        SortColumnByTitle(f->DBGrid1, column);
        paintFirstScreen(*f);
    }
}

// Quick locate on a freshly queried list, so the page it found last time is not in hand.
void BM_Locate(benchmark::State& state, Engine* e, QString field, QString text, bool exact) {
    auto f = queriedList(e, kScenarios[0]);
    int row = -1;
    for (auto _ : state) {
        state.PauseTiming();
        f->BtnQueryClick();
        f->GoodsInfo->waitForTotals();
        state.ResumeTiming();
        row = f->GoodsInfo->locate(field, text, exact);
        if (row >= 0)
            f->DBGrid1->setCurrentCell(row, 2);
        paintFirstScreen(*f);
    }
    state.counters["row"] = row;
}

void BM_FormCreate(benchmark::State& state, Engine* e) {
    for (auto _ : state) {
        auto f = e->newList();
        benchmark::DoNotOptimize(f.get());
    }
}

void addEngine(const QString& name, std::unique_ptr<db::Connection> conn) {
    auto e = std::make_unique<Engine>();
    e->name = name;
    e->conn = std::move(conn);
    e->dm = std::make_unique<TDM_data>(*e->conn);
    e->dm->LoginUserID = u"admin"_s;
    e->dm->LoginUserName = u"管理员"_s;
    e->dm->DepartFilter = u"DepartID <> 0"_s;
    e->dm->RightFlags.fill(true);
    e->dm->RightFlags[QxOwnOnly] = false;
    g_engines.push_back(std::move(e));
}

double spread(const std::vector<double>& v) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *hi - *lo;
}

void registerAll() {
    for (auto& owned : g_engines) {
        Engine* e = owned.get();
        const std::string engine = e->name.toStdString();
        auto add = [&](const std::string& name, auto fn, auto... args) {
            benchmark::RegisterBenchmark((engine + "/" + name).c_str(), fn, e, args...)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1)
                ->Repetitions(kRuns)
                ->ReportAggregatesOnly(true)
                ->ComputeStatistics("spread", spread);
        };
        add("FormCreate", BM_FormCreate);
        for (const auto& s : kScenarios) {
            add(std::string("FirstScreen/") + s.name, BM_FirstScreen, &s);
            add(std::string("Totals/") + s.name, BM_Totals, &s);
            add(std::string("RawFirstPage/") + s.name, BM_RawFirstPage, &s);
            add(std::string("RawTotals/") + s.name, BM_RawTotals, &s);
        }
        add("LastPage", BM_LastPage);
        add("MiddlePage", BM_MiddlePage);
        for (const char* field : {"CarCode", "UserName", "ZujinMoneys", "CarDate", "YewuManName", "DepartName"})
            add(std::string("Resort/") + field, BM_Resort, QString::fromLatin1(field));
        add("Locate/CarCodeExact", BM_Locate, u"CarCode"_s, u"ZL20230315-0007"_s, true);
        add("Locate/UserNameContains", BM_Locate, u"UserName"_s, u"周秀英"_s, false);
        add("Locate/CarDateExact", BM_Locate, u"CarDate"_s, u"2022-02-14"_s, true);
        add("Locate/PlateExact", BM_Locate, u"CarCPH"_s, bench::carPlate(1200), true);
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
    // The day after the generated five years: "now" for the state columns.
    db::Connection::setFixedClock(QDateTime(QDate(2025, 1, 1), QTime(9, 0)));
    try {
        bench::openBenchEngines(documents, &addEngine);
    } catch (const db::Error& e) {
        fprintf(stderr, "benchmark database: %s\n", e.what());
        return 1;
    }
    registerAll();
    // The customer list's cases run last, each engine on its own customer database.
    if (qEnvironmentVariable("DORVANE_BENCH_SQLITE") != u"off"_s)
        bench::registerCustomerBenchmarks(u"SQLite"_s, db::Dialect::Sqlite);
    if (!qEnvironmentVariableIsEmpty("DORVANE_BENCH_PG"))
        bench::registerCustomerBenchmarks(u"PostgreSQL"_s, db::Dialect::Postgres);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_engines.clear();
    DM_data = nullptr;
    return 0;
}
