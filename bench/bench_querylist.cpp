// The list frame at a million documents: opening the rental list (first screen, then its totals)
// with the filters an operator uses, jumping to the last page, re-sorting by a column title and
// quick locate, each beside its twin: the statements the case ran, straight on the engine.
//
// Every case starts from a list of its own (no sort order or cached page left by another case);
// quick locate and the last page are timed on a freshly queried list each time. Each case runs
// kRuns times after one uncounted run; a case whose median reaches its goal (first screen, a deep
// page and a form's opening 100 ms, totals and the whole list's keys 1 s, the keys' memory 50 MB,
// 全选 with a batch over 10,000 rows 2 s, last page, re-sort and quick locate 0.5 s) is reported as
// an error, and the run ends with one PASS or FAIL line per case and its ratio to its twin (exit
// code 1 on any FAIL).
//
//   DORVANE_BENCH_DOCUMENTS  documents to generate (default 1000000)
//   DORVANE_BENCH_DIR        folder of the SQLite benchmark database (default ./bench-data)
//   DORVANE_BENCH_PG         "host=... port=... user=... [dbname=...]" to measure PostgreSQL as well
//   DORVANE_BENCH_SQLITE     "off" to measure PostgreSQL only
#include "BusyNeighbour.h"
#include "BenchData.h"
#include "BenchLogin.h"
#include "CustomerList.h"
#include "RentalList.h"
#include "TimedCases.h"

#include "core/lists/GridRoutines.h"
#include "core/lists/ListAction.h"
#include "core/lists/QueryListForm.h"
#include "core/base/UntDM_data.h"
#include "core/shell/ReminderCounts.h"
#include "core/shell/UntMain.h"
#include "app/Features.h"
#include "app/Registration.h"
#include "db/Query.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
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

// Every case below starts from a list of its own, queried with its panel and its totals in.
using bench::TimedSteps;
using bench::Twin;

void timeListCase(benchmark::State& state, Engine* e, const std::string& name, double limitMs, TimedSteps steps) {
    bench::timeCase(state, *e->conn, e->name.toStdString() + "/" + name, limitMs, steps);
}

// What the operator waits for after 查询: the first screen painted. The totals still being
// read in the background are waited for outside the timing, so that runs do not overlap.
void BM_FirstScreen(benchmark::State& state, Engine* e, const Scenario* s) {
    auto f = queriedList(e, *s);
    QueryListForm* list = f.get();
    timeListCase(state, e, std::string("FirstScreen/") + s->name, bench::kFirstScreenGoalMs,
                 {{},
                  [list] {
                      list->BtnQueryClick();
                      paintFirstScreen(*list);
                      return static_cast<qint64>(list->GoodsInfo->rowCount());
                  },
                  [list] { list->GoodsInfo->waitForTotals(); },
                  Twin::OwnConnection});
}

// From 查询 until the status panes show the row count and the sums.
void BM_Totals(benchmark::State& state, Engine* e, const Scenario* s) {
    auto f = queriedList(e, *s);
    QueryListForm* list = f.get();
    timeListCase(state, e, std::string("Totals/") + s->name, bench::kTotalsGoalMs,
                 {{},
                  [list] {
                      list->BtnQueryClick();
                      paintFirstScreen(*list);
                      list->GoodsInfo->waitForTotals();
                      return list->GoodsInfo->totalRows();
                  },
                  {},
                  Twin::AllConnections});
}

// A fresh query of the whole list, its totals in: outside the timing of the cases that follow it.
std::function<void()> freshQuery(QueryListForm* list) {
    return [list] {
        list->BtnQueryClick();
        list->GoodsInfo->waitForTotals();
    };
}

// Ctrl+End on a freshly queried list: the last row current and its page painted.
void BM_LastPage(benchmark::State& state, Engine* e) {
    auto f = queriedList(e, kScenarios[0]);
    QueryListForm* list = f.get();
    timeListCase(state, e, "LastPage", bench::kListActionGoalMs,
                 {freshQuery(list),
                  [list] {
                      list->DBGrid1->setCurrentCell(list->GoodsInfo->rowCount() - 1, 2);
                      list->DBGrid1->scrollToBottom();
                      paintFirstScreen(*list);
                      return list->GoodsInfo->totalRows();
                  },
                  {},
                  Twin::OwnConnection});
}

// The scroll bar dragged to the middle of a freshly queried list: that page read and painted.
void BM_MiddlePage(benchmark::State& state, Engine* e) {
    auto f = queriedList(e, kScenarios[0]);
    QueryListForm* list = f.get();
    timeListCase(state, e, "MiddlePage", bench::kListActionGoalMs,
                 {freshQuery(list),
                  [list] {
                      const int middle = list->GoodsInfo->rowCount() / 2;
                      list->DBGrid1->scrollTo(list->GoodsInfo->index(middle, 2), QAbstractItemView::PositionAtTop);
                      paintFirstScreen(*list);
                      return list->GoodsInfo->totalRows();
                  },
                  {},
                  Twin::OwnConnection});
}

// A page three quarters down a freshly queried list whose keys are in: read by its keys and painted.
void BM_DeepPage(benchmark::State& state, Engine* e) {
    auto f = queriedList(e, kScenarios[0]);
    QueryListForm* list = f.get();
    timeListCase(state, e, "DeepPage", bench::kDeepPageGoalMs,
                 {freshQuery(list),
                  [list] {
                      const int deep = list->GoodsInfo->rowCount() / 4 * 3;
                      list->DBGrid1->scrollTo(list->GoodsInfo->index(deep, 2), QAbstractItemView::PositionAtTop);
                      paintFirstScreen(*list);
                      return list->GoodsInfo->totalRows();
                  },
                  {},
                  Twin::OwnConnection});
}

// 全选 on a month's orders, then a batch over the first 10,000 rows ticked: the rows locked and
// found as shown a group at a time, as the document batches act on them; with `write`, also
// written with the least an action writes (the row's version raised, no value changed). What an
// action changes besides costs what that change costs, whoever picks the rows. No twin: the writes
// pass the program's write gate only.
void BM_SelectAllBatch(benchmark::State& state, Engine* e, bool write) {
    constexpr size_t kShown = 10000;
    auto f = queriedList(e, kScenarios[1]);
    QueryListForm* list = f.get();
    db::Connection* conn = e->conn.get();
    ListActionSpec spec;
    spec.rows = {u"CarRepInfo"_s, u"FixNum"_s, u"CarCode"_s};
    spec.redoable = true; // as the document batches
    spec.act = [conn, write](const ListRow& row) -> std::optional<QString> {
        if (write) {
            conn->sanctionGuardedWrites();
            conn->exec(u"UPDATE CarRepInfo SET RowVersion = RowVersion WHERE FixNum = ?"_s, {row.key});
        }
        return std::nullopt;
    };
    timeListCase(state, e, write ? "SelectAllBatch/Write" : "SelectAllBatch/Check", bench::kBatchGoalMs,
                 {freshQuery(list),
                  [list, conn, &spec] {
                      list->SelectAllClick();
                      std::vector<ListRow> rows = list->GoodsInfo->tickedRows();
                      if (rows.size() > kShown)
                          rows.resize(kShown);
                      const ListActionReport report = ActOnRows(*conn, rows, spec);
                      if (!report.allDone())
                          throw std::runtime_error(report.message().toStdString());
                      list->UnselectAllClick();
                      return static_cast<qint64>(report.done.size());
                  },
                  {},
                  Twin::None});
}

// The process's resident memory now and at its peak since the peak was last reset, in bytes.
qint64 residentBytes(const char* field) {
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

void resetPeakResident() {
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Every key of the whole list (the largest) with its version, read in the background in list
// order: from 查询 until the keys are in.
void BM_Keys(benchmark::State& state, Engine* e) {
    auto f = queriedList(e, kScenarios[0]);
    QueryListForm* list = f.get();
    timeListCase(state, e, "Keys/NoFilter", bench::kKeysGoalMs,
                 {{},
                  [list] {
                      list->BtnQueryClick();
                      list->GoodsInfo->waitForTotals();
                      return list->GoodsInfo->totalRows();
                  },
                  {},
                  Twin::AllConnections});
}

// What those keys hold in memory, in megabytes (the case's figures are megabytes, not
// milliseconds): the snapshot's own vectors. The rise of the process's peak memory while they
// were read (the driver's buffers included) is printed beside it.
void BM_KeysMemory(benchmark::State& state, Engine* e) {
    auto f = queriedList(e, kScenarios[0]);
    QueryListForm* list = f.get();
    const std::string name = e->name.toStdString() + "/KeysMB/NoFilter";
    std::vector<double> held;
    double peakRise = 0;
    for (auto _ : state) {
        list->GoodsInfo->close();
        const qint64 before = residentBytes("VmRSS:");
        resetPeakResident();
        list->BtnQueryClick();
        list->GoodsInfo->waitForTotals();
        peakRise = std::max(peakRise, double(residentBytes("VmHWM:") - before) / 1e6);
        held.push_back(double(list->GoodsInfo->keysBytes()) / 1e6);
        state.SetIterationTime(held.back() / 1000.0);
    }
    fprintf(stderr, "%s: %lld keys hold %.1f MB; peak memory rose by %.1f MB while reading them\n", name.c_str(),
            static_cast<long long>(list->GoodsInfo->totalRows()), held.back(), peakRise);
    bench::recordRuns(state, name, bench::kKeysGoalMB, std::move(held), list->GoodsInfo->totalRows());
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
    QueryListForm* list = f.get();
    const int column = columnOf(*list, field);
    if (column < 0)
        return bench::recordFailure(state, e->name.toStdString() + "/Resort/" + field.toStdString(),
                                    bench::kListActionGoalMs, "no such column");
    timeListCase(state, e, "Resort/" + field.toStdString(), bench::kListActionGoalMs,
                 {{},
                  [list, column] {
                      SortColumnByTitle(list->DBGrid1, column);
                      paintFirstScreen(*list);
                      return list->GoodsInfo->totalRows();
                  },
                  // The keys still being read in the new order are waited for outside the timing,
                  // so that runs do not overlap.
                  [list] { list->GoodsInfo->waitForTotals(); },
                  Twin::OwnConnection});
}

// Quick locate on a freshly queried list, so the page it found last time is not in hand.
void BM_Locate(benchmark::State& state, Engine* e, std::string name, QString field, QString text, bool exact) {
    auto f = queriedList(e, kScenarios[0]);
    QueryListForm* list = f.get();
    timeListCase(state, e, "Locate/" + name, bench::kListActionGoalMs,
                 {freshQuery(list),
                  [list, field, text, exact] {
                      const int row = list->GoodsInfo->locate(field, text, exact);
                      if (row >= 0)
                          list->DBGrid1->setCurrentCell(row, 2);
                      paintFirstScreen(*list);
                      return static_cast<qint64>(row);
                  },
                  {},
                  Twin::OwnConnection});
}

// After login: the main window made and shown, its timers running, until the reminder counts
// half a second later are shown. The case's figure is the longest the window's thread was busy
// at a stretch (a timer asks for a tick every 5 ms; the longest wait between ticks, less 5 ms), so
// that nothing the window does there may hold the operator up for long; the twin is the reminder
// counts' statement.
void BM_AfterLogin(benchmark::State& state, Engine* e) {
    DM_data = e->dm.get();
    const std::string name = e->name.toStdString() + "/MainWindow/AfterLogin";
    const core::ReminderStatement reminders = core::ReminderCountsStatement(core::CurrentReminderOptions());
    auto once = [&] {
        QElapsedTimer clock;
        clock.start();
        double longest = 0;
        qint64 last = clock.nsecsElapsed();
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, (now - last) / 1e6 - 5.0);
            last = now;
        });
        tick.start();
        auto w = core::CreateMainWindow();
        w->resize(1600, 900);
        w->show();
        longest = std::max(longest, (clock.nsecsElapsed() - last) / 1e6);
        last = clock.nsecsElapsed();
        // The counts begin half a second after the window; then until they are in.
        while (clock.elapsed() < 700 || w->reminderCountsPending())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        return longest;
    };
    std::vector<double> stalls;
    double twin = -1;
    try {
        once();
        for (auto _ : state) {
            const double ms = once();
            stalls.push_back(ms);
            state.SetIterationTime(ms / 1000.0);
        }
        std::vector<double> raw;
        for (size_t i = 0; i < stalls.size(); ++i) {
            const auto start = bench::Clock::now();
            bench::runStatement(*e->conn, reminders.sql, reminders.params);
            raw.push_back(bench::msSince(start));
        }
        std::sort(raw.begin(), raw.end());
        twin = raw[raw.size() / 2];
    } catch (const std::exception& ex) {
        return bench::recordFailure(state, name, bench::kGuiStallGoalMs, ex.what());
    }
    bench::recordRuns(state, name, bench::kGuiStallGoalMs, std::move(stalls), 0, twin);
}

// A rental list made, shown and laid out as the menu entry opens it, before its first query.
void BM_FormCreate(benchmark::State& state, Engine* e) {
    timeListCase(state, e, "FormCreate", bench::kFirstScreenGoalMs,
                 {{},
                  [e] {
                      auto f = e->newList();
                      benchmark::DoNotOptimize(f.get());
                      return qint64(0);
                  },
                  {},
                  Twin::None});
}

void addEngine(const QString& name, std::unique_ptr<db::Connection> conn) {
    auto e = std::make_unique<Engine>();
    e->name = name;
    e->conn = std::move(conn);
    e->dm = std::make_unique<TDM_data>(*e->conn);
    bench::logInAsAdministrator(*e->dm);
    e->dm->FeedbackFlag = u"1"_s; // no feedback question after login
    g_engines.push_back(std::move(e));
}

void registerAll() {
    for (auto& owned : g_engines) {
        Engine* e = owned.get();
        const std::string engine = e->name.toStdString();
        auto add = [&](const std::string& name, auto fn, auto... args) {
            benchmark::RegisterBenchmark((engine + "/" + name).c_str(), fn, e, args...)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(kRuns);
        };
        add("FormCreate", BM_FormCreate);
        add("MainWindow/AfterLogin", BM_AfterLogin);
        for (const auto& s : kScenarios) {
            add(std::string("FirstScreen/") + s.name, BM_FirstScreen, &s);
            add(std::string("Totals/") + s.name, BM_Totals, &s);
        }
        add("LastPage", BM_LastPage);
        add("MiddlePage", BM_MiddlePage);
        add("DeepPage", BM_DeepPage);
        add("SelectAllBatch/Check", BM_SelectAllBatch, false);
        add("SelectAllBatch/Write", BM_SelectAllBatch, true);
        add("Keys/NoFilter", BM_Keys);
        add("KeysMB/NoFilter", BM_KeysMemory);
        for (const char* field : {"CarCode", "UserName", "ZujinMoneys", "CarDate", "YewuManName", "DepartName"})
            add(std::string("Resort/") + field, BM_Resort, QString::fromLatin1(field));
        add("Locate/CarCodeExact", BM_Locate, std::string("CarCodeExact"), u"CarCode"_s, u"ZL20230315-0007"_s, true);
        add("Locate/UserNameContains", BM_Locate, std::string("UserNameContains"), u"UserName"_s, u"周秀英"_s, false);
        add("Locate/CarDateExact", BM_Locate, std::string("CarDateExact"), u"CarDate"_s, u"2022-02-14"_s, true);
        add("Locate/PlateExact", BM_Locate, std::string("PlateExact"), u"CarCPH"_s, bench::carPlate(1200), true);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("DORVANE_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // As the program starts: the subsystems' reminder counts and the main window's features.
    app::registerSubsystems();
    app::registerAllFeatures();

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
    const bench::BusyNeighbour busyNeighbour;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_engines.clear();
    DM_data = nullptr;
    return bench::reportOutcomes() ? 0 : 1;
}
