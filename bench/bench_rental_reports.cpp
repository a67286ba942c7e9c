// The rental lists and analyses at a large company's volume (a million rental-family documents,
// 700,000 ledger rows), on each engine, as the operator waits for them:
//   ReturnVisits/Unvisited   租赁回访 opened from 未回访: every unvisited order of every date;
//   ReturnVisits/Today       租赁回访 with its default panel (today's orders, 未回访);
//   Overdue/Open             租赁超期 as it opens (the query runs at once);
//   Overdue/DueAhead         租赁超期, "即将到期": every order out whose end lies ahead;
//   Receipts/Month           收款查询 over a month;
//   Receipts/Year            收款查询 over the last generated year;
//   Analysis/<grouping>      租赁分析 over the last generated year, both tabs;
//   GrossProfit/<grouping>   毛利分析 over the last generated year, detail and summary;
//   Ranking/<grouping>       租赁排行榜 over the last generated year;
//   ReservationAnalysis/<grouping>, ReservationRanking/<grouping>
//                            预约分析 and 预约排行榜 over the last generated year.
// A list is timed from 查询 until its first screen is painted (the totals that follow in the
// background are waited for outside the timing); an analysis until every tab's result is in.
// Each case runs kRuns times after one run that is not counted, beside its twin (the statements it
// ran, straight on the engine); a case whose median reaches its goal (100 ms for a list's first
// screen, 1 s for an analysis) is reported as an error, and the run ends with one PASS or FAIL
// line per case with its ratio to its twin (exit code 1 on any FAIL).
//
//   DORVANE_BENCH_DOCUMENTS  documents to generate (default 1000000)
//   DORVANE_BENCH_DIR        folder of the SQLite benchmark database (default ./bench-data)
//   DORVANE_BENCH_PG         "host=... port=... user=... [dbname=...]" to measure PostgreSQL as well
//   DORVANE_BENCH_SQLITE     "off" to measure PostgreSQL only
#include "BusyNeighbour.h"
#include "BenchData.h"
#include "BenchLogin.h"
#include "TimedCases.h"

#include "core/base/Rights.h"
#include "core/base/UntDM_data.h"
#include "core/lists/QueryListForm.h"
#include "db/Connection.h"
#include "documents/OrderAnalysisForm.h"
#include "documents/UntShouyinChaXun.h"
#include "documents/UntZulinYingyeFx.h"
#include "rental/lists/UntZulinChaoqi.h"
#include "rental/lists/UntZulinHuifangList.h"
#include "rental/lists/UntZulinMaoli.h"
#include "rental/lists/UntZulinPaiming.h"
#include "reservations/UntYuyueFx.h"
#include "reservations/UntYuyuePaiming.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 9;
constexpr double kListLimitMs = bench::kFirstScreenGoalMs;
constexpr double kAnalysisLimitMs = bench::kReportGoalMs;

const QDateTime kNow(bench::firstDayAfterGeneratedYears(), QTime(9, 0));
// The last generated year.
const QDate kYearFrom = bench::firstDayAfterGeneratedYears().addYears(-1);
const QDate kYearTo = bench::firstDayAfterGeneratedYears().addDays(-1);

struct Engine {
    QString name;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<core::TDM_data> dm;
};
std::vector<std::unique_ptr<Engine>> g_engines;

// Paints what a grid shows, as the screen would.
void paint(core::DataGrid* grid) {
    QImage image(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    grid->viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
}

template <class Form>
std::unique_ptr<Form> newForm(Engine* e) {
    core::DM_data = e->dm.get();
    auto f = std::make_unique<Form>();
    f->resize(1280, 800);
    f->show();
    return f;
}

void setStatus(core::QueryListForm& f, const QString& item) {
    f.COMcheck->setCurrentIndex(f.COMcheck->findText(item));
}

void setPeriod(core::QueryListForm& f, const QDate& from, const QDate& to) {
    f.CBZhidan->setChecked(true);
    f.DTPBegin->setDate(from);
    f.DTPEnd->setDate(to);
}

// A list queried with its panel as `prepare` leaves it: 查询 until the first screen is painted;
// the totals that follow in the background are waited for outside the timing.
template <class Form, class Prepare>
void listCase(benchmark::State& state, Engine* e, const char* name, Prepare prepare) {
    auto f = newForm<Form>(e);
    prepare(*f);
    Form* list = f.get();
    bench::timeCase(state, *e->conn, e->name.toStdString() + "/" + name, kListLimitMs,
                    {{},
                     [list] {
                         list->BtnQueryClick();
                         paint(list->DBGrid1);
                         return static_cast<qint64>(list->GoodsInfo->rowCount());
                     },
                     [list] { list->GoodsInfo->waitForTotals(); },
                     bench::Twin::OwnConnection});
}

void BM_ReturnVisitsUnvisited(benchmark::State& state, Engine* e) {
    listCase<rental::TFrmZulinHuifangList>(state, e, "ReturnVisits/Unvisited", [](core::QueryListForm& f) {
        f.CBZhidan->setChecked(false);
        setStatus(f, u"未回访"_s);
    });
}

void BM_ReturnVisitsToday(benchmark::State& state, Engine* e) {
    listCase<rental::TFrmZulinHuifangList>(state, e, "ReturnVisits/Today", [](core::QueryListForm& f) {
        setPeriod(f, kNow.date(), kNow.date());
        setStatus(f, u"未回访"_s);
    });
}

// The overdue list as it opens: created, shown and queried at once.
void BM_OverdueOpen(benchmark::State& state, Engine* e) {
    std::unique_ptr<rental::TFrmZulinChaoqi> f;
    bench::timeCase(state, *e->conn, e->name.toStdString() + "/Overdue/Open", kListLimitMs,
                    {{},
                     [e, &f] {
                         f = newForm<rental::TFrmZulinChaoqi>(e);
                         f->FormShow();
                         paint(f->DBGrid1);
                         return static_cast<qint64>(f->GoodsInfo->rowCount());
                     },
                     [&f] {
                         f->GoodsInfo->waitForTotals();
                         f.reset();
                     },
                     bench::Twin::OwnConnection});
}

void BM_OverdueDueAhead(benchmark::State& state, Engine* e) {
    listCase<rental::TFrmZulinChaoqi>(state, e, "Overdue/DueAhead",
                                      [](core::QueryListForm& f) { setStatus(f, u"即将到期"_s); });
}

void BM_ReceiptsMonth(benchmark::State& state, Engine* e) {
    listCase<documents::TFrmShouyinChaXun>(state, e, "Receipts/Month", [](core::QueryListForm& f) {
        setPeriod(f, kNow.date().addMonths(-1), kNow.date().addDays(-1));
    });
}

void BM_ReceiptsYear(benchmark::State& state, Engine* e) {
    listCase<documents::TFrmShouyinChaXun>(state, e, "Receipts/Year",
                                        [](core::QueryListForm& f) { setPeriod(f, kYearFrom, kYearTo); });
}

// An analysis over the last generated year by a grouping: 查询 until every result is in.
template <class Form>
void analysisCase(benchmark::State& state, Engine* e, const std::string& name, int grouping, int measure = -1) {
    auto f = newForm<Form>(e);
    f->FormShow();
    setPeriod(*f, kYearFrom, kYearTo);
    f->CBBoxType->setCurrentIndex(grouping);
    if (measure >= 0)
        if (auto* measures = f->template findChild<QComboBox*>(u"RzCBPX"_s))
            measures->setCurrentIndex(measure);
    Form* form = f.get();
    bench::timeCase(state, *e->conn, e->name.toStdString() + "/" + name, kAnalysisLimitMs,
                    {{},
                     [form] {
                         form->BtnQueryClick();
                         // An analysis whose first tab is a list waits for its totals too: the panes
                         // show them.
                         form->GoodsInfo->waitForTotals();
                         paint(form->tabGrid(form->currentTab()));
                         return static_cast<qint64>(form->tabModel(form->currentTab())->rowCount());
                     },
                     {},
                     bench::Twin::AllConnections});
}

void registerAll() {
    for (auto& owned : g_engines) {
        Engine* e = owned.get();
        const std::string engine = e->name.toStdString();
        auto add = [&](const std::string& name, auto fn) {
            benchmark::RegisterBenchmark((engine + "/" + name).c_str(), fn, e)
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(kRuns);
        };
        add("ReturnVisits/Unvisited", BM_ReturnVisitsUnvisited);
        add("ReturnVisits/Today", BM_ReturnVisitsToday);
        add("Overdue/Open", BM_OverdueOpen);
        add("Overdue/DueAhead", BM_OverdueDueAhead);
        add("Receipts/Month", BM_ReceiptsMonth);
        add("Receipts/Year", BM_ReceiptsYear);
        // 年月, 门店, 车辆, 业务员 of the eight groupings.
        const std::pair<const char*, int> groupings[] = {{"YearMonth", 0}, {"Store", 1}, {"Car", 2}, {"Salesman", 6}};
        for (const auto& [caption, index] : groupings) {
            const int g = index;
            add(std::string("Analysis/") + caption, [g, name = std::string("Analysis/") + caption](benchmark::State& s, Engine* en) {
                analysisCase<documents::TFrmZulinYingyeFx>(s, en, name, g);
            });
            if (g <= 2)
                add(std::string("GrossProfit/") + caption,
                    [g, name = std::string("GrossProfit/") + caption](benchmark::State& s, Engine* en) {
                        analysisCase<rental::TFrmZulinMaoli>(s, en, name, g);
                    });
            // Ranked by 毛利率, whose NULL margins sort last.
            add(std::string("Ranking/") + caption, [g, name = std::string("Ranking/") + caption](benchmark::State& s, Engine* en) {
                analysisCase<rental::TFrmZulinPaiming>(s, en, name, g, 13);
            });
            // The reservation forms list the same groupings at the same places (no driver).
            add(std::string("ReservationAnalysis/") + caption,
                [g, name = std::string("ReservationAnalysis/") + caption](benchmark::State& s, Engine* en) {
                    analysisCase<reservations::TFrmYuyueFx>(s, en, name, g);
                });
            // Ranked by 取消笔数.
            add(std::string("ReservationRanking/") + caption,
                [g, name = std::string("ReservationRanking/") + caption](benchmark::State& s, Engine* en) {
                    analysisCase<reservations::TFrmYuyuePaiming>(s, en, name, g, 1);
                });
        }
    }
}

void addEngine(const QString& name, std::unique_ptr<db::Connection> conn) {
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

    const qint64 documents = bench::benchDocuments();
    db::Connection::setFixedClock(kNow);
    try {
        bench::openBenchEngines(documents, &addEngine);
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
