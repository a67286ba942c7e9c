// The list frame at a million documents: opening the rental list (query, first screen, totals)
// with and without filters, re-sorting by a column title and quick locate, each beside the same
// statements run straight on the engine.
//
//   DORVANE_BENCH_DOCUMENTS  documents to generate (default 1000000)
//   DORVANE_BENCH_DIR        folder of the SQLite benchmark database (default ./bench-data)
//   DORVANE_BENCH_PG         "host=... port=... user=..." to measure PostgreSQL as well
#include "BenchData.h"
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
#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;
using namespace core;

namespace {

struct Engine {
    QString name;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<TDM_data> dm;
    std::unique_ptr<QueryListForm> form;

    void activate() { DM_data = dm.get(); }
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
         static_cast<QLineEdit*>(f.filterControl(u"UserName"_s))->setText(u"王芳"_s);
     }},
    {"NotSettled",
     [](QueryListForm& f) {
         resetPanel(f);
         f.COMcheck->setCurrentIndex(f.COMcheck->findText(u"未结算"_s));
     }},
};

// Paints what the grid shows, as the screen would.
void paintFirstScreen(QueryListForm& f) {
    QImage image(f.DBGrid1->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    f.DBGrid1->viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

void BM_ListOpen(benchmark::State& state, Engine* e, const Scenario* s) {
    e->activate();
    s->apply(*e->form);
    e->form->BtnQueryClick(); // warm the engine's caches as the raw run does
    for (auto _ : state) {
        e->form->BtnQueryClick();
        paintFirstScreen(*e->form);
    }
    state.counters["rows"] = static_cast<double>(e->form->GoodsInfo->totalRows());
}

// The query alone, without painting: the list's data path against the raw engine.
void BM_QueryOnly(benchmark::State& state, Engine* e, const Scenario* s) {
    e->activate();
    s->apply(*e->form);
    e->form->BtnQueryClick();
    for (auto _ : state)
        e->form->BtnQueryClick();
}

// The statements the list runs, straight on the engine: totals, the first page's keys and rows.
void BM_RawEngine(benchmark::State& state, Engine* e, const Scenario* s) {
    e->activate();
    s->apply(*e->form);
    e->form->BtnQueryClick();
    ListModel& m = *e->form->GoodsInfo;
    const QVariantList params = m.statementParams();
    auto run = [&](const QString& sql, const QVariantList& values, QVariantList* firstColumn) {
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
    };
    for (auto _ : state) {
        run(m.totalsSql(), params, nullptr);
        QVariantList keys;
        run(m.pageKeySql(), params + QVariantList{ListModel::kPageSize, 0}, &keys);
        if (!keys.isEmpty())
            run(m.pageRowsSql(keys.size()), params + keys, nullptr);
    }
}

void BM_Resort(benchmark::State& state, Engine* e, QString field) {
    e->activate();
    kScenarios[0].apply(*e->form);
    e->form->BtnQueryClick();
    int column = -1;
    for (int c = 0; c < e->form->GoodsInfo->columns().size(); ++c)
        if (e->form->GoodsInfo->columns()[c].fieldName == field)
            column = c;
    for (auto _ : state) {
        SortColumnByTitle(e->form->DBGrid1, column);
        paintFirstScreen(*e->form);
    }
}

void BM_Locate(benchmark::State& state, Engine* e, QString field, QString text, bool exact) {
    e->activate();
    kScenarios[0].apply(*e->form);
    e->form->BtnQueryClick();
    int row = -1;
    for (auto _ : state) {
        row = e->form->GoodsInfo->locate(field, text, exact);
        if (row >= 0)
            e->form->DBGrid1->setCurrentCell(row, 2);
        paintFirstScreen(*e->form);
    }
    state.counters["row"] = row;
}

void BM_FormCreate(benchmark::State& state, Engine* e) {
    e->activate();
    for (auto _ : state) {
        QueryListForm form(benchRentalList());
        form.FormShow();
        benchmark::DoNotOptimize(&form);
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
    e->activate();
    e->form = std::make_unique<QueryListForm>(benchRentalList());
    e->form->resize(1280, 800);
    e->form->show();
    e->form->FormShow();
    g_engines.push_back(std::move(e));
}

void registerAll() {
    for (auto& owned : g_engines) {
        Engine* e = owned.get();
        const std::string engine = e->name.toStdString();
        auto unit = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0); };
        unit(benchmark::RegisterBenchmark((engine + "/FormCreate").c_str(), BM_FormCreate, e));
        for (const auto& s : kScenarios) {
            unit(benchmark::RegisterBenchmark((engine + "/ListOpen/" + s.name).c_str(), BM_ListOpen, e, &s));
            unit(benchmark::RegisterBenchmark((engine + "/QueryOnly/" + s.name).c_str(), BM_QueryOnly, e, &s));
            unit(benchmark::RegisterBenchmark((engine + "/RawEngine/" + s.name).c_str(), BM_RawEngine, e, &s));
        }
        for (const char* field : {"CarCode", "UserName", "ZujinMoneys", "CarDate"})
            unit(benchmark::RegisterBenchmark((engine + "/Resort/" + field).c_str(), BM_Resort, e, QString::fromLatin1(field)));
        unit(benchmark::RegisterBenchmark((engine + "/Locate/CarCodeExact").c_str(), BM_Locate, e, u"CarCode"_s,
                                          u"ZL20230315-0007"_s, true));
        unit(benchmark::RegisterBenchmark((engine + "/Locate/UserNameContains").c_str(), BM_Locate, e, u"UserName"_s,
                                          u"周秀英"_s, false));
        unit(benchmark::RegisterBenchmark((engine + "/Locate/CarDateExact").c_str(), BM_Locate, e, u"CarDate"_s,
                                          u"2022-02-14"_s, true));
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("DORVANE_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    bool ok = false;
    qint64 documents = qEnvironmentVariable("DORVANE_BENCH_DOCUMENTS").toLongLong(&ok);
    if (!ok || documents <= 0)
        documents = 1000000;
    // The day after the generated five years: "now" for the state columns.
    db::Connection::setFixedClock(QDateTime(QDate(2025, 1, 1), QTime(9, 0)));
    try {
        addEngine(u"SQLite"_s, bench::openBenchDatabase(db::Dialect::Sqlite, documents));
        if (!qEnvironmentVariableIsEmpty("DORVANE_BENCH_PG"))
            addEngine(u"PostgreSQL"_s, bench::openBenchDatabase(db::Dialect::Postgres, documents));
    } catch (const db::Error& e) {
        fprintf(stderr, "benchmark database: %s\n", e.what());
        return 1;
    }
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_engines.clear();
    DM_data = nullptr;
    return 0;
}
