// The plans of the statements that must stay fast at a large company's volume: the lists'
// filters of open and unsettled documents, the reminder counts, the status chart and the
// available-car search, the ledger's name search and the reports. They run over a small company
// generated with the shape of a large one (most documents returned, settled and visited; a
// quarter open, every date different), whose statistics the engine gathers as a running database
// has them; then each statement the program ran is explained and must read the documents and
// the ledger through the indexes meant for it. A new index or condition that leads the engine
// elsewhere (SQLite reading the open documents by "HuanCarDate IS NULL" as a look-up of a few
// rows, then sorting them) fails here.
//
// SQLite plans by the statistics ANALYZE writes for the generated rows. PostgreSQL's statistics
// cannot be written and its plans for a table this small would read it whole, so there the
// statements are explained with sequential scans disabled: each must still find an index that
// serves its conditions, and the one the case names where only that one fits.

#include "support/AppTest.h"
#include "support/ListChecks.h"
#include "support/Shards.h"
#include "support/Unpainted.h"

#include "app/BulkLoad.h"
#include "core/base/Rights.h"
#include "core/lists/GridRoutines.h"
#include "core/lists/ListQuery.h"
#include "core/lists/QueryListForm.h"
#include "core/shell/ReminderCounts.h"
#include "customers/UntCustomList.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "documents/UntZulinYingyeFx.h"
#include "finance/ReceiptWriter.h"
#include "finance/UntShouFuChaXun.h"
#include "finance/UntShouFuSum.h"
#include "finance/UntZhangwuYuE.h"
#include "rental/lists/UntZulinChaXun.h"
#include "rental/lists/UntZulinChaoqi.h"
#include "rental/lists/UntZulinHuifangList.h"
#include "rental/lists/UntZulinMaoli.h"
#include "rental/lists/UntZulinPaiming.h"
#include "reservations/UntYuyuePaiming.h"
#include "rental/status/CarStatusQuery.h"
#include "rental/status/OkCarSearchQuery.h"
#include "reports/server/RankingReports.h"
#include "reports/server/SummaryReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <functional>
#include <mutex>
#include <random>

using namespace Qt::StringLiterals;

namespace {

const QDateTime kPlanNow(QDate(2025, 1, 1), QTime(9, 0));

// On SQLite each program builds the company itself: the cases run in one shard, which builds it
// once. On PostgreSQL the shards of a run build it once between them.
[[maybe_unused]] const bool kPlansInOneShard =
    !testsupport::usingPostgres() && testsupport::KeepInOneShard(u"plans"_s, u"QueryPlanDbTest"_s);

// A statement as the program ran it.
struct RanStatement {
    QString sql;
    QVariantList values;
};

// The statements run while `action` runs (on any connection).
std::vector<RanStatement> statementsOf(const std::function<void()>& action) {
    std::vector<RanStatement> ran;
    // A list reads its keys on a thread of its own meanwhile.
    std::mutex taking;
    db::Query::setObserver([&ran, &taking](const db::Connection&, const QString& sql, const QVariantList& values) {
        const std::lock_guard lock(taking);
        ran.push_back({sql, values});
    });
    try {
        action();
    } catch (...) {
        db::Query::setObserver({});
        throw;
    }
    db::Query::setObserver({});
    return ran;
}

// The statement with its values written in, for EXPLAIN (PostgreSQL cannot prepare an EXPLAIN).
QString withValues(const RanStatement& s) {
    QString out;
    int next = 0;
    for (const QChar ch : s.sql) {
        if (ch != u'?' || next >= s.values.size()) {
            out += ch;
            continue;
        }
        const QVariant v = s.values[next++];
        if (v.isNull())
            out += u"NULL"_s;
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double)
            out += v.toString();
        else if (v.typeId() == QMetaType::QDateTime)
            out += u"'"_s + v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u"'"_s;
        else if (v.typeId() == QMetaType::QDate)
            out += u"'"_s + v.toDate().toString(u"yyyy-MM-dd"_s) + u"'"_s;
        else
            out += u"'"_s + v.toString().replace(u"'"_s, u"''"_s) + u"'"_s;
    }
    return out;
}

// A page of a list's keys: the first page, or a page in the order of a looked-up name.
bool isPageOfKeys(const RanStatement& s) {
    return s.sql.contains(u"LIMIT ? OFFSET ?"_s);
}

// Every key of a list in its order (the snapshot a query reads): the whole list, no limit.
bool isSnapshot(const RanStatement& s) {
    static const QRegularExpression keys(u"^(SELECT q\\.\\w+(?:, q\\.RowVersion)? FROM \\(|WITH RECURSIVE codes\\b)"_s);
    return keys.match(s.sql).hasMatch() && !s.sql.contains(u" LIMIT "_s) && s.sql.contains(u" ORDER BY "_s);
}

// What a case expects of the statements it runs that read the documents or the ledger: the
// indexes they may read them through on each engine (none named: any index), and whether the
// statements reading keys in the list's order (a page of keys, every key of the snapshot) must
// find that order in an index (no sort).
struct Expected {
    QStringList sqlite;
    QStringList postgres;
    bool pagesInOrder = true;
    // The count and sums of a search for text inside a value examine every row (SQLite).
    bool totalsReadEveryRow = false;
    // The documents are read from the index alone, never from their rows (SQLite). The snapshot
    // reads each row's version from the row.
    bool indexOnly = false;
};

class QueryPlanDbTest : public AppDbTest {
protected:
    // The lists are read for their statements, never looked at.
    const testsupport::Unpainted unpainted_;

    // Every case reads one company, generated and its statistics gathered once per program.
    std::unique_ptr<db::Connection> openDatabase() override {
        return testsupport::openCopyOfBuiltDatabase(u"plans"_s, [](db::Connection& c) {
            db::Connection::setFixedClock(kPlanNow);
            generateCompany(c);
            gatherSampledStatistics(c);
        });
    }

    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kPlanNow);
        loginAs(u"ADMIN"_s, u"系统管理员"_s);
        dm().DepartFilter = u"DepartID <> 0"_s;
        dm().RightFlags.fill(true);
        dm().RightFlags[core::QxOwnOnly] = false;
    }

    void TearDown() override {
        if (isPostgres())
            conn().execScript(u"RESET enable_seqscan"_s);
        db::Connection::setFixedClock(std::nullopt);
        AppDbTest::TearDown();
    }

    // Inserts the rows in one transaction, `perStatement` at a time. Qt gives each "?" of a
    // statement a name for SQLite, whose lookup of a parameter by name walks the statement's list
    // of names: a statement of a hundred rows of thirty values cost more in those walks than in
    // everything else. PostgreSQL takes a hundred rows a statement.
    static void insertRows(db::Connection& c, const QString& table, const QStringList& columns, const std::vector<QVariantList>& rows) {
        const QString one = u"("_s + QStringList(columns.size(), u"?"_s).join(u", "_s) + u")"_s;
        const size_t perStatement = c.isSqlite() ? 10 : 100;
        db::Transaction tx(c);
        c.sanctionGuardedWrites();
        for (size_t first = 0; first < rows.size(); first += perStatement) {
            const size_t n = std::min(perStatement, rows.size() - first);
            QVariantList values;
            for (size_t i = first; i < first + n; ++i)
                values += rows[i];
            c.exec(u"INSERT INTO %1 (%2) VALUES "_s.arg(table, columns.join(u", "_s))
                       + QStringList(static_cast<qsizetype>(n), one).join(u", "_s),
                   values);
        }
        tx.commit();
    }

    // Twenty stores, a hundred cars, five years of documents of every kind, most of them
    // returned, settled and visited, and their ledger rows; a few vehicle records still open.
    // Loaded as a company's data is: in one transaction, the kept totals added up once at its end
    // instead of moved by every row's triggers.
    static void generateCompany(db::Connection& c) {
        db::Transaction tx(c);
        c.sanctionGuardedWrites();
        app::BulkLoad load(c);
        generateRows(c);
        load.finish();
        tx.commit();
    }

    static void generateRows(db::Connection& c) {
        constexpr int kDocuments = 6000;
        std::mt19937 rng(20261214);
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        auto chance = [&](int percent) { return pick(100) < percent; };
        auto dt = [](const QDateTime& d) { return db::dateTimeToDb(d); };
        for (int s = 1; s <= 20; ++s)
            testsupport::seedExec(c, u"INSERT INTO Department (DepartID, DepartName, DepartFlag) VALUES (?, ?, 0)"_s, {s, u"第%1门店"_s.arg(s)});
        for (int p = 0; p < 40; ++p)
            testsupport::seedExec(c, u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass) VALUES (?, ?, ?, 1, 1)"_s,
                 {u"%1"_s.arg(1001 + p), u"员工%1"_s.arg(p), 1 + p % 20});
        std::vector<QVariantList> cars;
        for (int c = 0; c < 100; ++c)
            cars.push_back({u"粤B%1D"_s.arg(10000 + c), u"车型%1"_s.arg(c % 10), 1 + c % 20});
        insertRows(c, u"CarListInfo"_s, {u"CarCPH"_s, u"CarName"_s, u"DepartID"_s}, cars);

        const QDateTime first(QDate(2020, 1, 1), QTime(8, 0));
        const qint64 span = first.secsTo(kPlanNow);
        std::vector<QVariantList> docs;
        std::vector<QVariantList> ledger;
        for (int i = 0; i < kDocuments; ++i) {
            const int roll = pick(100);
            const int kind = roll < 70 ? 0 : roll < 90 ? 1 : roll < 97 ? 2 : 3;
            // Later years are busier.
            const QDateTime carDate = first.addSecs(static_cast<qint64>(std::sqrt(double(i) / kDocuments) * span));
            const QDateTime begin = carDate.addSecs(3600 * (1 + pick(48)));
            const QDateTime end = begin.addDays(kind >= 2 ? 30 * (1 + pick(12)) : 1 + pick(7));
            const bool past = end < kPlanNow;
            const bool pickedUp = kind != 1 && (past || chance(60));
            const bool returned = pickedUp && past && chance(96);
            const bool settled = returned && chance(95);
            const bool visited = settled && chance(40);
            const bool extended = pickedUp && chance(12);
            const int flags = (chance(3) ? 4 : 0) | (chance(85) ? 8 : 0) | (chance(20) ? 64 : 0);
            const QString code = u"D%1"_s.arg(i + 1, 6, 10, QLatin1Char('0'));
            const int customer = pick(1000);
            docs.push_back({code, kind, dt(carDate), 1 + pick(20), u"%1"_s.arg(1001 + pick(40)), flags,
                            u"KH%1"_s.arg(customer), u"个人客户"_s, u"客户%1"_s.arg(customer), u"139%1"_s.arg(10000000 + customer),
                            u"粤B%1D"_s.arg(10000 + pick(100)), dt(begin), dt(end), 100 * (1 + pick(30)), 2000, 0, 2000,
                            100 * (1 + pick(30)), 0, 0, u"%1"_s.arg(1001 + pick(40)),
                            pickedUp ? dt(begin) : QVariant(), extended ? dt(end.addDays(-1)) : QVariant(),
                            extended ? dt(end.addDays(2)) : QVariant(), returned ? dt(end) : QVariant(),
                            settled ? dt(end.addSecs(600)) : QVariant(), visited ? dt(end.addDays(2)) : QVariant(),
                            kind == 2 && !returned ? dt(end.addDays(-20)) : QVariant(), settled ? QVariant(3) : QVariant(),
                            settled && i % 3 == 0 ? QVariant(50) : QVariant()});
            if (kind == 0)
                ledger.push_back({u"SK%1"_s.arg(i + 1), 0, 0, i + 1, code, u"KH%1"_s.arg(customer), u"客户%1"_s.arg(customer),
                                  1 + pick(20), u"1001"_s, u"1001"_s, dt(carDate), dt(carDate), 500, 1, 500, u"租赁收款"_s});
        }
        insertRows(c, u"CarRepInfo"_s,
                   {u"CarCode"_s, u"FixType"_s, u"CarDate"_s, u"DepartID"_s, u"InputMan"_s, u"DanjuFlags"_s, u"CustomCode"_s,
                    u"UserType"_s, u"UserName"_s, u"MobilePhone"_s, u"CarCPH"_s, u"CarBeginDate"_s, u"CarEndDate"_s,
                    u"ZujinMoneys"_s, u"YajinMoneys"_s, u"YTYajinMoney"_s, u"SyYajinMoney"_s, u"SumMoneys"_s,
                    u"SumShoukMoney"_s, u"SumQKMoney"_s, u"YewuMan"_s, u"QucheDate"_s, u"XuzuDate"_s, u"XuzuEndDate"_s,
                    u"HuanCarDate"_s, u"JiesuanDate"_s, u"EndHuifangDate"_s, u"NextSKDate"_s, u"UsCarDay"_s,
                    u"CBSumMoney"_s},
                   docs);
        insertRows(c, u"FinSyInfo"_s,
                   {u"DanJucode"_s, u"SyInout"_s, u"SyType"_s, u"FixNum"_s, u"CarCode"_s, u"CustomCode"_s, u"UserName"_s,
                    u"DepartID"_s, u"SyMan"_s, u"InputMan"_s, u"InputDate"_s, u"SyDate"_s, u"SumMoneys"_s, u"CashID"_s,
                    u"CashMoney"_s, u"ComeNote"_s},
                   ledger);
        std::vector<QVariantList> records;
        for (int r = 0; r < 600; ++r) {
            const QDateTime begin = first.addSecs(static_cast<qint64>(std::sqrt(double(r) / 600) * span));
            const bool open = begin.daysTo(kPlanNow) < 3;
            records.push_back({r % 2 == 0 ? 0 : 3, u"FZ%1"_s.arg(r), dt(begin), 1 + r % 20, u"粤B%1D"_s.arg(10000 + r % 100),
                               dt(begin), dt(begin.addDays(2)), open ? QVariant() : dt(begin.addDays(1))});
        }
        insertRows(c, u"CarFuzhuInfo"_s,
                   {u"DanjuType"_s, u"Danhao"_s, u"DanDate"_s, u"DepartID"_s, u"CarCPH"_s, u"BeginDate"_s, u"NextDate"_s,
                    u"EndDate"_s},
                   records);
    }

    // SQLite: the statistics of the documents and the ledger as a company of a million documents
    // and 700,000 ledger rows has them. Rows and the rows per value of columns with few values
    // (kinds, stores, flags, staff) grow with the company; the rows per date or customer do not.
    static void scaleStatistics(db::Connection& c,
                                std::initializer_list<std::pair<const char*, double>> targets = {{"CarRepInfo", 1e6},
                                                                                                {"FinSyInfo", 7e5}}) {
        for (const auto& [table, target] : targets) {
            const double rows = c.scalar(u"SELECT COUNT(*) FROM %1"_s.arg(QString::fromLatin1(table))).toDouble();
            const double factor = target / rows;
            std::vector<std::pair<QString, QString>> stats;
            {
                QSqlQuery q(c.database());
                ASSERT_TRUE(q.exec(u"SELECT idx, stat FROM sqlite_stat1 WHERE tbl = '%1'"_s.arg(QString::fromLatin1(table))));
                while (q.next())
                    stats.emplace_back(q.value(0).toString(), q.value(1).toString());
            }
            for (auto& [index, stat] : stats) {
                QStringList parts = stat.split(u' ');
                const double entries = parts.value(0).toDouble();
                for (int i = 0; i < parts.size(); ++i) {
                    bool number = false;
                    const double value = parts[i].toDouble(&number);
                    if (!number)
                        continue;
                    // Few distinct values: each value's rows grow with the company.
                    const bool fewValues = i == 0 || entries / value < entries / 50;
                    parts[i] = QString::number(static_cast<qint64>(std::llround(fewValues ? value * factor : value)));
                }
                c.exec(u"UPDATE sqlite_stat1 SET stat = ? WHERE tbl = ? AND idx IS ?"_s,
                     {parts.join(u' '), QString::fromLatin1(table), index.isEmpty() ? QVariant() : QVariant(index)});
            }
        }
        c.execScript(u"ANALYZE sqlite_schema"_s);
    }

    // Statistics gathered anew, as ANALYZE gathers a large company's. PostgreSQL reads a sample of
    // 300 rows per unit of a table's largest target, a different one each time, and keeps up to a
    // column's target of most common values and histogram bounds: a million documents are far more
    // than the default target's sample, and here target 10 stands for the default (a column with
    // a target of its own keeps it). SQLite's ANALYZE reads every row (the program sets no limit),
    // and the statistics are then scaled as a large company's.
    static void gatherSampledStatistics(db::Connection& c) {
        if (c.dialect() == db::Dialect::Postgres) {
            c.execScript(u"SET default_statistics_target = 10"_s);
            c.execScript(u"ANALYZE"_s);
            c.execScript(u"RESET default_statistics_target"_s);
            return;
        }
        c.execScript(u"ANALYZE"_s);
        scaleStatistics(c);
    }

    // Runs `check` under statistics gathered anew `samples` times (once on SQLite, whose
    // statistics do not depend on a sample).
    void forEachSample(const std::function<void()>& check, int samples = 2) {
        for (int sample = 0; sample < (isPostgres() ? samples : 1); ++sample) {
            SCOPED_TRACE(u"statistics sample %1"_s.arg(sample + 1).toStdString());
            if (sample > 0)
                gatherSampledStatistics(conn());
            check();
        }
    }

    // A report over whole months reads no document, and its one statement that reads the kept
    // totals (`kept`, as its SQL names them) reads them along their key: the index `postgresIndex`,
    // or on SQLite the search `sqliteSearch`.
    void expectKeptTotalsOnly(const std::vector<RanStatement>& ran, const QString& kept, const QString& postgresIndex,
                              const QString& sqliteSearch) {
        static const QRegularExpression documents(u"\\bCarRepInfo\\b"_s);
        int read = 0;
        for (const RanStatement& s : ran) {
            EXPECT_FALSE(documents.match(s.sql).hasMatch()) << "reads the documents: " << s.sql.toStdString();
            if (!s.sql.contains(kept))
                continue;
            ++read;
            const QString plan = planOf(s).join(u"\n  "_s);
            EXPECT_TRUE(plan.contains(isPostgres() ? postgresIndex : sqliteSearch)) << plan.toStdString();
        }
        EXPECT_EQ(read, 1);
    }

    // PostgreSQL: the rows the plan of `s` expects of the documents' step that tests `condition`.
    // SQLite does not estimate rows.
    qint64 expectedDocuments(const RanStatement& s) {
        static const QRegularExpression estimate(u"on carrepinfo\\b.*rows=(\\d+)"_s);
        for (const QString& line : planOf(s))
            if (const auto m = estimate.match(line); m.hasMatch())
                return m.captured(1).toLongLong();
        return -1;
    }

    // The plan's lines; with `noSort`, PostgreSQL's with sorts disabled.
    QStringList planOf(const RanStatement& s, bool noSort = false) {
        noSort = noSort && isPostgres();
        if (noSort)
            conn().execScript(u"SET enable_sort = off"_s);
        QSqlQuery q(conn().database());
        const QString explain = isPostgres() ? u"EXPLAIN "_s : u"EXPLAIN QUERY PLAN "_s;
        EXPECT_TRUE(q.exec(explain + withValues(s))) << withValues(s).toStdString();
        QStringList lines;
        while (q.next())
            lines << q.value(q.record().count() - 1).toString();
        if (noSort)
            conn().execScript(u"RESET enable_sort"_s);
        return lines;
    }

    // The grouping statements 账务统计 runs over 2024, by month (`sumType` 0) or by store (1).
    std::vector<RanStatement> groupedLedgerStatisticsOf2024(int sumType) {
        auto f = std::make_unique<finance::TFrmShouFuSum>();
        f->resize(1280, 800);
        f->show();
        f->FormShow();
        f->CBSumType->setCurrentIndex(sumType);
        f->CBZhidan->setChecked(true);
        f->DTPBegin->setDate(QDate(2024, 1, 1));
        f->DTPEnd->setDate(QDate(2024, 12, 31));
        std::vector<RanStatement> grouped;
        for (const RanStatement& s : statementsOf([&] { f->BtnQueryClick(); }))
            if (s.sql.contains(u"GROUP BY"_s))
                grouped.push_back(s);
        return grouped;
    }

    // The same statement read from the ledger's rows, as a panel that also filters by what the day
    // totals do not keep runs it.
    std::vector<RanStatement> ledgerStatisticsRowsOf2024(int sumType) {
        core::ListFilterValues v;
        v.dateChecked = true;
        v.dateFrom = QDate(2024, 1, 1);
        v.dateTo = QDate(2024, 12, 31);
        const core::BuiltListQuery q =
            core::BuildListQuery(finance::ShouFuSumDefinition(sumType, finance::LedgerSumSource::Rows), v,
                                 {dm().DepartFilter, dm().LoginUserID, false});
        return {{q.sql, q.sqlParams}};
    }

    // The statements add up the ledger's day totals by date and read no ledger row.
    void expectDayTotalsOnly(const std::vector<RanStatement>& ran) {
        static const QRegularExpression ledgerRows(u"FinSyInfo(?!Day)"_s, QRegularExpression::CaseInsensitiveOption);
        for (const RanStatement& s : ran) {
            EXPECT_FALSE(s.sql.contains(ledgerRows)) << "reads the ledger's rows: " << s.sql.toStdString();
            const QString plan = planOf(s).join(u"\n  "_s);
            EXPECT_FALSE(plan.contains(ledgerRows)) << plan.toStdString();
            // SQLite reads the year's days from the index by date (PostgreSQL may read so small a
            // table whole).
            EXPECT_TRUE(plan.contains(isPostgres() ? u"on finsyinfoday"_s : u"INDEX ix_FinSyInfoDay_SyDate (SyDate>? AND SyDate<?)"_s))
                << plan.toStdString();
        }
    }

    // PostgreSQL: every aggregate step of the plan expects at most `groups` groups.
    static void expectGroupsAtMost(const QStringList& plan, int groups) {
        static const QRegularExpression aggregate(u"Aggregate .*rows=(\\d+)"_s);
        for (const QString& line : plan)
            if (const auto m = aggregate.match(line); m.hasMatch()) {
                EXPECT_LE(m.captured(1).toInt(), groups) << "groups expected: " << line.toStdString() << "\n  "
                                                         << plan.join(u"\n  "_s).toStdString();
            }
    }

    // Checks every statement that reads the documents or the ledger against the case.
    void expectPlans(const char* name, const std::vector<RanStatement>& ran, const Expected& expected) {
        if (isPostgres())
            conn().execScript(u"SET enable_seqscan = off"_s);
        static const QRegularExpression bigTable(u"\\b(CarRepInfo|FinSyInfo)\\s+(?:INDEXED BY \\w+\\s+)?([A-Za-z_]\\w*)"_s,
                                                 QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression sqliteStep(u"^(SCAN|SEARCH) (\\w+)(?: USING (?:COVERING )?INDEX (\\w+))?"_s);
        static const QRegularExpression pgIndex(
            u"(?:Index (?:Only )?Scan(?: Backward)? using (\\w+) on (?:carrepinfo|finsyinfo)|Bitmap Index Scan on (\\w+))"_s);
        static const QRegularExpression pgSeq(u"Seq Scan on (carrepinfo|finsyinfo)"_s);
        int checked = 0;
        for (const RanStatement& s : ran) {
            static const QStringList keywords{u"WHERE"_s, u"ON"_s, u"JOIN"_s, u"LEFT"_s, u"INNER"_s, u"GROUP"_s, u"ORDER"_s};
            static const QRegularExpression anyTable(u"\\b(?:FROM|JOIN)\\s+(\\w+)\\s+(?:INDEXED BY \\w+\\s+)?([A-Za-z_]\\w*)"_s,
                                                     QRegularExpression::CaseInsensitiveOption);
            QSet<QString> aliases;
            for (auto m = bigTable.globalMatch(s.sql); m.hasNext();) {
                const auto hit = m.next();
                aliases << hit.captured(1);
                if (!keywords.contains(hit.captured(2), Qt::CaseInsensitive))
                    aliases << hit.captured(2);
            }
            // An alias the statement also gives a small table (x of a look-up) tells nothing.
            for (auto m = anyTable.globalMatch(s.sql); m.hasNext();) {
                const auto hit = m.next();
                if (hit.captured(1).compare(u"CarRepInfo"_s, Qt::CaseInsensitive) != 0
                    && hit.captured(1).compare(u"FinSyInfo"_s, Qt::CaseInsensitive) != 0)
                    aliases.remove(hit.captured(2));
            }
            if (aliases.isEmpty())
                continue;
            ++checked;
            const bool keysInOrder = isPageOfKeys(s) || isSnapshot(s);
            // PostgreSQL would sort every row of so small a company for the whole list: with sorts
            // disabled as well, an index must serve the list's order.
            const QStringList plan = planOf(s, isSnapshot(s) && expected.pagesInOrder);
            const QString shown = u"\n  "_s + s.sql.left(400) + u"\n  plan:\n    "_s + plan.join(u"\n    "_s);
            const bool totals = s.sql.startsWith(u"SELECT COUNT(*)"_s);
            static const QRegularExpression bigIndex(u"^ix_(CarRepInfo|FinSyInfo)_"_s, QRegularExpression::CaseInsensitiveOption);
            for (const QString& line : plan) {
                if (isPostgres()) {
                    EXPECT_FALSE(pgSeq.match(line).hasMatch()) << name << ": reads every row" << shown.toStdString();
                    const auto used = pgIndex.match(line);
                    const QString index = used.captured(1).isEmpty() ? used.captured(3) : used.captured(1);
                    if (used.hasMatch() && !expected.postgres.isEmpty()
                        && (index.startsWith(u"ix_carrepinfo"_s) || index.startsWith(u"ix_finsyinfo"_s))) {
                        EXPECT_TRUE(expected.postgres.contains(index, Qt::CaseInsensitive))
                            << name << ": " << index.toStdString() << shown.toStdString();
                    }
                    // A sort of every row found; an incremental sort of rows read in the order's
                    // first key (ties by the key) reads them in order.
                    static const QRegularExpression sortStep(u"^(->\\s+)?Sort\\s+\\("_s);
                    if (keysInOrder && expected.pagesInOrder) {
                        EXPECT_FALSE(sortStep.match(line.trimmed()).hasMatch())
                            << name << ": sorts the rows it reads in list order" << shown.toStdString();
                    }
                    continue;
                }
                const QString step = line.trimmed().remove(QRegularExpression(u"^[|`-]+"_s));
                const auto m = sqliteStep.match(step);
                if (m.hasMatch() && aliases.contains(m.captured(2))) {
                    EXPECT_FALSE(m.captured(3).isEmpty() && m.captured(1) == u"SCAN" && !(totals && expected.totalsReadEveryRow))
                        << name << ": reads every row" << shown.toStdString();
                    if (expected.indexOnly && !isSnapshot(s)) {
                        EXPECT_TRUE(step.contains(u"COVERING INDEX"_s)) << name << ": reads the rows" << shown.toStdString();
                    }
                    if (bigIndex.match(m.captured(3)).hasMatch() && !expected.sqlite.isEmpty()) {
                        EXPECT_TRUE(expected.sqlite.contains(m.captured(3)))
                            << name << ": " << m.captured(3).toStdString() << shown.toStdString();
                    }
                }
                if (keysInOrder && expected.pagesInOrder) {
                    EXPECT_FALSE(step.contains(u"TEMP B-TREE FOR ORDER BY"_s))
                        << name << ": sorts the rows it reads in list order" << shown.toStdString();
                }
            }
        }
        EXPECT_GT(checked, 0) << name << ": no statement read the documents or the ledger";
        if (isPostgres())
            conn().execScript(u"RESET enable_seqscan"_s);
    }

    // An analysis over 2024 from `from` by one grouping (the index of its combo): 查询 until every
    // tab is in.
    template <class Form>
    std::vector<RanStatement> analysisStatements(int grouping, const QDate& from = QDate(2024, 1, 1)) {
        auto f = std::make_unique<Form>();
        f->resize(1280, 800);
        f->show();
        f->FormShow();
        f->CBZhidan->setChecked(true);
        f->DTPBegin->setDate(from);
        f->DTPEnd->setDate(QDate(2024, 12, 31));
        f->CBBoxType->setCurrentIndex(grouping);
        return statementsOf([&] {
            f->BtnQueryClick();
            f->GoodsInfo->waitForTotals();
        });
    }

    // 租赁查询 as docked, queried over every date.
    static std::unique_ptr<rental::TFrmZulinChaXun> wholeRentalList() {
        auto f = std::make_unique<rental::TFrmZulinChaXun>();
        f->resize(1280, 800);
        f->show();
        f->FormShow();
        testsupport::SettleList(*f);
        f->BtnClearClick();
        f->CBZhidan->setChecked(false);
        testsupport::QueryList(*f);
        return f;
    }

    // The statements of a click on the title of `field`'s column and of the first page it shows.
    static std::vector<RanStatement> resortStatements(core::QueryListForm& f, const char* field) {
        const auto& columns = f.GoodsInfo->columns();
        int column = -1;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].fieldName == QString::fromLatin1(field))
                column = i;
        EXPECT_GE(column, 0) << field;
        auto ran = statementsOf([&] {
            core::SortColumnByTitle(f.DBGrid1, column);
            f.GoodsInfo->code(0);
            // The keys read behind the first page belong to this sort, not to the next one's.
            f.GoodsInfo->waitForTotals();
        });
        withFirstPage(f, ran);
        return ran;
    }

    // A list over a database a second connection shares reads its first page of keys, then its
    // snapshot in the background; over this in-memory one it reads the snapshot at once. The first
    // page's statement is added where it did not run, so both are checked on either engine.
    static void withFirstPage(const core::QueryListForm& f, std::vector<RanStatement>& ran) {
        if (std::none_of(ran.begin(), ran.end(), isPageOfKeys))
            ran.push_back({f.GoodsInfo->pageKeySql(),
                           f.GoodsInfo->pageKeyParams() + QVariantList{core::ListModel::kPageSize + 1, 0}});
    }

    // The statements that read a page of keys.
    static std::vector<RanStatement> pagesOf(const std::vector<RanStatement>& ran) {
        std::vector<RanStatement> pages;
        std::copy_if(ran.begin(), ran.end(), std::back_inserter(pages),
                     [](const RanStatement& s) { return isPageOfKeys(s); });
        return pages;
    }

    template <class Form>
    std::vector<RanStatement> listStatements(const std::function<void(core::QueryListForm&)>& panel) {
        auto f = std::make_unique<Form>();
        f->resize(1280, 800);
        f->show();
        f->FormShow();
        testsupport::SettleList(*f);
        panel(*f);
        auto ran = statementsOf([&] { testsupport::QueryList(*f); });
        withFirstPage(*f, ran);
        return ran;
    }
};

void status(core::QueryListForm& f, const QString& item) {
    testsupport::ChooseItem(f.COMcheck, item);
}

// The document lists over their open, overdue and unsettled documents: each page of keys read in
// the list's order from an index, the count and sums from an index.
TEST_F(QueryPlanDbTest, ListsOfOpenAndUnsettledDocuments) {
    forEachSample([&] {
        const QStringList kindByDate{u"ix_CarRepInfo_FixType_CarDate"_s};
        const QStringList openByDate{u"ix_CarRepInfo_Open_FixType_CarDate"_s};
        const struct {
            const char* name;
            const char* item;
            QStringList sqlite;
        } rentalCases[] = {
            {"租赁查询", nullptr, kindByDate},
            {"租赁查询 未结算", "未结算", kindByDate},
            {"租赁查询 已结算", "已结算", kindByDate},
            {"租赁查询 超期未还", "超期未还", openByDate},
            {"租赁查询 未还车", "未还车", openByDate},
            {"租赁查询 未回访", "未回访", kindByDate + QStringList{u"ix_CarRepInfo_Unvisited"_s}},
        };
        // Reservations' names are looked up by their number (ix_CarRepInfo_CarCode) for a page's rows.
        const QStringList lookups{u"ix_CarRepInfo_FixType_CarCode"_s, u"ix_CarRepInfo_CarCode"_s};
        for (const auto& c : rentalCases) {
            const auto ran = listStatements<rental::TFrmZulinChaXun>([&](core::QueryListForm& f) {
                f.BtnClearClick();
                f.CBZhidan->setChecked(false);
                if (c.item)
                    status(f, QString::fromUtf8(c.item));
            });
            expectPlans(c.name, ran, {c.sqlite + lookups, {}});
            // Every key and version of the whole kind from the index by kind and date alone
            // (SQLite; PostgreSQL's choice depends on what its visibility map holds).
            if (!c.item && !isPostgres()) {
                int snapshots = 0;
                for (const RanStatement& st : ran)
                    if (isSnapshot(st)) {
                        ++snapshots;
                        const QString plan = planOf(st).join(u"\n"_s);
                        EXPECT_TRUE(plan.contains(u"COVERING INDEX ix_CarRepInfo_FixType_CarDate"_s)) << plan.toStdString();
                    }
                EXPECT_EQ(snapshots, 1);
            }
        }
        // 租赁超期 (rental and long-term orders) as it opens (超期未还), on 即将到期 and for an
        // operator who sees only his own documents: the first page from the open orders' index
        // alone (SQLite sorted both kinds' open orders, PostgreSQL read every kind's index by date
        // and each open document's row), the count and sums from either index of open documents.
        // PostgreSQL sorts this small company's few orders still running or of one maker.
        const QStringList openOrders{u"ix_CarRepInfo_OpenOrders_CarDate"_s};
        // Every key of an operator's own open orders (SQLite): his documents in date order.
        const QStringList ownByDate{u"ix_CarRepInfo_InputMan_CarDate"_s};
        const struct {
            const char* name;
            const char* item;
            bool ownOnly;
            bool pagesInOrder;
        } overdueCases[] = {{"租赁超期", "超期未还", false, true},
                            {"租赁超期 即将到期", "即将到期", false, !isPostgres()},
                            {"租赁超期 本人单据", "超期未还", true, !isPostgres()}};
        for (const auto& c : overdueCases) {
            dm().RightFlags[core::QxOwnOnly] = c.ownOnly;
            const QString user = std::exchange(dm().LoginUserID, c.ownOnly ? u"1001"_s : dm().LoginUserID);
            const auto ran = listStatements<rental::TFrmZulinChaoqi>(
                [&](core::QueryListForm& f) { status(f, QString::fromUtf8(c.item)); });
            dm().RightFlags[core::QxOwnOnly] = false;
            dm().LoginUserID = user;
            expectPlans(c.name, pagesOf(ran), {openOrders, openOrders, c.pagesInOrder, false, true});
            expectPlans(c.name, ran, {openOrders + openByDate + lookups + ownByDate, openOrders + openByDate + lookups, c.pagesInOrder});
        }
        // 租赁回访 from 未回访: every unvisited order in date order.
        expectPlans("租赁回访 未回访", listStatements<rental::TFrmZulinHuifangList>([](core::QueryListForm& f) {
                        f.CBZhidan->setChecked(false);
                        status(f, u"未回访"_s);
                    }),
                    {{u"ix_CarRepInfo_CarDate_Kinds"_s, u"ix_CarRepInfo_Unvisited"_s}, {}});
    });
}

// 租赁查询 re-sorted by 应收租金 and by 客户姓名, one way and back: each page of keys read in the
// column's order from the kind's index by that column (PostgreSQL sorted every document of the kind
// for one page).
TEST_F(QueryPlanDbTest, ListResortedByRentAndName) {
    forEachSample([&] {
        auto f = wholeRentalList();
        const struct {
            const char* field;
            const char* index;
            const char* name;
        } cases[] = {
            {"ZujinMoneys", "ix_CarRepInfo_FixType_ZujinMoneys", "租赁查询 按应收租金"},
            {"UserName", "ix_CarRepInfo_FixType_UserName", "租赁查询 按客户姓名"},
        };
        for (const auto& c : cases) {
            const QStringList byColumn{QString::fromLatin1(c.index), u"ix_CarRepInfo_FixType_CarCode"_s,
                                       u"ix_CarRepInfo_CarCode"_s};
            for (const QString& name : {QString::fromUtf8(c.name), QString::fromUtf8(c.name) + u" 倒序"_s})
                expectPlans(name.toUtf8().constData(), resortStatements(*f, c.field), {byColumn, byColumn});
        }
    });
}

// 租赁查询 re-sorted by 业务员 and by 门店, one way and back: the first page of keys and every key of
// the list read the names in order from their table's index by name and each name's orders from the orders' index by its key
// column, sorting only the orders of one name at a time (SQLite: "RIGHT PART OF ORDER BY"), never
// naming and sorting every order of the kind (which grew with the company: 0.98 s at three million).
TEST_F(QueryPlanDbTest, ListResortedByStaffAndStoreName) {
    auto f = wholeRentalList();
    const struct {
        const char* field;
        const char* names;
        const char* rows;
    } cases[] = {
        {"YewuManName", "ix_DepartPeson_Name", "ix_CarRepInfo_FixType_YewuMan"},
        {"DepartName", "ix_Department_Name", "ix_CarRepInfo_DepartID_CarDate"},
    };
    forEachSample([&] {
        for (const auto& c : cases) {
            for (const char* direction : {"", " 倒序"}) {
                const std::string name = std::string(c.field) + direction;
                const auto ran = resortStatements(*f, c.field);
                expectPlans(name.c_str(), ran,
                            {{QString::fromLatin1(c.rows), u"ix_CarRepInfo_FixType_CarCode"_s, u"ix_CarRepInfo_CarCode"_s}, {}, false});
                if (isPostgres())
                    continue;
                int pages = 0;
                int snapshots = 0;
                for (const RanStatement& st : ran) {
                    if (!isPageOfKeys(st) && !isSnapshot(st))
                        continue;
                    ++(isSnapshot(st) ? snapshots : pages);
                    const QString plan = planOf(st).join(u"\n"_s);
                    EXPECT_TRUE(plan.contains(QString::fromLatin1(c.names)) && plan.contains(u"RIGHT PART OF ORDER BY"_s))
                        << name << ": names every order\n" << plan.toStdString();
                }
                EXPECT_EQ(pages, 1) << name;
                EXPECT_EQ(snapshots, 1) << name;
            }
        }
    });
}

// A receipt looks for the rows an earlier attempt of its action booked by their keys: each key from
// the ledger's unique index (SQLite walked the whole ledger in its key order for "IN (...) ORDER
// BY", its statistics counting the rows without a key as one value).
TEST_F(QueryPlanDbTest, ReceiptLooksUpAnEarlierAttemptByItsKeys) {
    finance::Receipt r;
    r.inout = finance::SyReceipt;
    r.kind = finance::SyKindFree;
    r.departId = 1;
    r.syMan = u"ADMIN"_s;
    r.inputMan = u"ADMIN"_s;
    r.sumMoneys = Money::fromRaw(1000000);
    r.cash = {scalar(u"SELECT COALESCE(MIN(KemuID), 1) FROM CanshuInit WHERE TypeID = 2"_s).toInt(), r.sumMoneys};
    r.comeNote = u"其他收款"_s;
    r.clientKey = u"plan-test-action"_s;
    const auto ran = statementsOf([&] { finance::WriteReceipt(conn(), r); });
    int lookups = 0;
    for (const RanStatement& s : ran) {
        if (!s.sql.contains(u"WHERE ClientKey"_s) || !s.sql.startsWith(u"SELECT"_s))
            continue;
        ++lookups;
        const QString plan = planOf(s).join(u"\n"_s);
        EXPECT_TRUE(plan.contains(isPostgres() ? u"ux_finsyinfo_clientkey"_s : u"ux_FinSyInfo_ClientKey"_s,
                                  Qt::CaseInsensitive))
            << s.sql.toStdString() << "\n" << plan.toStdString();
        EXPECT_FALSE(plan.contains(u"SCAN FinSyInfo\n"_s) || plan.endsWith(u"SCAN FinSyInfo"_s)) << plan.toStdString();
    }
    EXPECT_EQ(lookups, 1);
}

// The reminder counts of the documents: each from the index of its own rows.
TEST_F(QueryPlanDbTest, ReminderCounts) {
    core::ReminderOptions o = core::CurrentReminderOptions();
    o.now = kPlanNow;
    o.reservationDays = 1;
    o.collectionDays = 3;
    const struct {
        const char* name;
        core::ReminderCount count;
        QStringList indexes;
    } cases[] = {
        {"租赁超期", core::TishiZulinChaoqi, {u"ix_CarRepInfo_Open_FixType_CarDate"_s, u"ix_CarRepInfo_OpenOrders_CarDate"_s}},
        {"预约到期", core::TishiYuyueDaoqi, {u"ix_CarRepInfo_Reservation_Begin"_s}},
        {"未回访", core::TishiWeiHuifang, {u"ix_CarRepInfo_Unvisited"_s}},
        {"约定收款", core::TishiYuedingSK, {u"ix_CarRepInfo_FixType_NextSKDate"_s}},
    };
    for (const auto& c : cases) {
        QVariantList params;
        const QString condition = core::ReminderCondition(c.count, o, params);
        expectPlans(c.name, {{u"SELECT COUNT(1) FROM CarRepInfo a WHERE "_s + condition + u" AND DepartID <> 0"_s, params}},
                    {c.indexes, c.indexes});
    }
}

// 近期生日 of the customer list and the main window's count of customers' birthdays at a large
// company's 200,000 customers: the coming week's customers are found in the index of their birthdays'
// month and day, in one range or, over the year's end, two; never by reading every customer.
TEST_F(QueryPlanDbTest, CustomersBirthdaysOfTheComingWeek) {
    testsupport::ScriptedUi ui; // no box: the list's statements run
    // Sixty customers born on each day of a year, every seventh without a birthday.
    std::vector<QVariantList> customers;
    for (int i = 0; i < 366 * 60; ++i) {
        const QDate day = QDate(2000, 1, 1).addDays(i % 366);
        const QDate birth(2000 - 4 * (i / 366 % 10), day.month(), day.day());
        customers.push_back({u"KH%1"_s.arg(i + 1, 7, 10, QLatin1Char('0')), u"客户%1"_s.arg(i), 1 + i % 20,
                             i % 10 == 9 ? 1 : 0, i % 7 == 0 ? QVariant() : db::dateToDb(birth)});
    }
    insertRows(conn(), u"CustomInfo"_s, {u"CustomCode"_s, u"CustomName"_s, u"DepartID"_s, u"CustomFlag"_s, u"BirthDate"_s},
               customers);
    gatherSampledStatistics(conn());
    if (!isPostgres())
        scaleStatistics(conn(), {{"CustomInfo", 2e5}});

    // Every step that reads the customers reads them through the birthday index.
    const auto expectReadThroughTheIndex = [this](const char* name, const RanStatement& s) {
        const QStringList plan = planOf(s);
        const std::string shown = (s.sql.left(300) + u"\n  "_s + plan.join(u"\n  "_s)).toStdString();
        static const QRegularExpression pgStep(
            u"(?:Seq Scan on custominfo|(?:Index|Index Only) Scan(?: Backward)? using (\\w+) on custominfo|"
            "Bitmap Index Scan on ((?:ix|ux)_custominfo\\w*|custominfo_pkey))"_s);
        static const QRegularExpression sqliteStep(u"\\b(?:SCAN|SEARCH) a\\b(?: USING (?:COVERING )?INDEX (\\w+))?"_s);
        int throughIndex = 0;
        for (const QString& line : plan) {
            const auto m = (isPostgres() ? pgStep : sqliteStep).match(line);
            if (!m.hasMatch())
                continue;
            const QString index = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
            EXPECT_EQ(index.toLower(), u"ix_custominfo_birthmonthday"_s) << name << ": " << shown;
            ++throughIndex;
        }
        EXPECT_GT(throughIndex, 0) << name << ": " << shown;
    };
    const QDateTime clocks[] = {QDateTime(QDate(2025, 6, 10), QTime(9, 0)), QDateTime(QDate(2024, 12, 28), QTime(9, 0))};
    forEachSample([&] {
        if (isPostgres())
            conn().execScript(u"SET enable_seqscan = off"_s);
        for (const QDateTime& now : clocks) {
            SCOPED_TRACE(now.toString(Qt::ISODate).toStdString());
            db::Connection::setFixedClock(now);
            int windows = 0;
            auto f = std::make_unique<customers::TFrmCustomList>();
            f->resize(1280, 800);
            f->show();
            f->GoodsInfo->waitForTotals();
            static_cast<QComboBox*>(f->filterControl(u"CBBirthday"_s))->setCurrentIndex(8); // 最近7天
            const auto ran = statementsOf([&] {
                f->BtnQueryClick();
                f->GoodsInfo->waitForTotals();
            });
            // The page's rows are then read by their keys (named one by one on SQLite, as one array
            // on PostgreSQL).
            for (const RanStatement& s : ran)
                if (s.sql.contains(u"MonthDay("_s) && !s.sql.contains(u"CustomID IN (?"_s)
                    && !s.sql.contains(u"CustomID = ANY(?)"_s)) {
                    expectReadThroughTheIndex("客户资料 最近7天", s);
                    ++windows;
                }
            EXPECT_GE(windows, 2) << "the page of codes and the count";
            core::ReminderOptions o = core::CurrentReminderOptions();
            o.now = now;
            o.birthdayDays = 7;
            QVariantList params;
            const QString condition = core::ReminderCondition(core::TishiCustomBrth, o, params);
            expectReadThroughTheIndex("客户生日", {u"SELECT COUNT(1) FROM CustomInfo a WHERE "_s + condition, params});
        }
        db::Connection::setFixedClock(kPlanNow);
    });
}

// 租赁查询 by two characters of a customer's name under statistics gathered from a different sample
// each time: characters that many orders' names hold (户1: 客户1, 客户10 to 客户19, 客户100 to
// 客户199) are expected about as often as they are found, so the first page is read in date order
// from the kind's index, never by sorting every order found. The name column's statistics are
// gathered from every document here (its target); at the default a sample missed a common name
// (PostgreSQL expected 41 orders of 1,549 in 2 samples of 12 and sorted them all for the first page).
TEST_F(QueryPlanDbTest, NameSearchesPlanAlikeWhateverTheSample) {
    forEachSample(
        [&] {
            const auto ran = listStatements<rental::TFrmZulinChaXun>([](core::QueryListForm& f) {
                f.BtnClearClick();
                f.CBZhidan->setChecked(false);
                qobject_cast<QLineEdit*>(f.filterControl(u"UserName"_s))->setText(u"户1"_s);
            });
            expectPlans("租赁查询 客户姓名", ran,
                        {{u"ix_CarRepInfo_FixType_CarDate"_s, u"ix_CarRepInfo_FixType_CarCode"_s, u"ix_CarRepInfo_CarCode"_s},
                         {},
                         true,
                         true});
            if (!isPostgres())
                return;
            const qint64 found =
                scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixType = 0 AND UserName LIKE '%户1%'"_s).toLongLong();
            for (const RanStatement& st : ran) {
                if (!isPageOfKeys(st))
                    continue;
                const qint64 expected = expectedDocuments(st);
                EXPECT_GE(expected * 3, found) << "expects " << expected << " of " << found << " orders";
                EXPECT_LE(expected, found * 3) << "expects " << expected << " of " << found << " orders";
            }
        },
        3);
}

// The status chart, the available-car search and the ledger's search of a customer's name.
TEST_F(QueryPlanDbTest, ChartSearchAndLedger) {
    forEachSample([&] {
        const QStringList occupying{u"ix_CarRepInfo_Open_EndDate"_s, u"ix_CarRepInfo_FixType_CarEndDate"_s};
        // The chart reads the open orders and the reservations ahead from their indexes alone
        // (SQLite), never from the documents' rows.
        expectPlans("车辆状态", statementsOf([&] { rental::loadCarStatus(conn(), {}, QString(), kPlanNow); }),
                    {occupying, occupying, true, false, true});
        rental::OkCarSearch search;
        search.from = kPlanNow;
        search.to = kPlanNow.addDays(30);
        const auto st = rental::okCarSearchStatement(search, QString(), kPlanNow);
        expectPlans("可租车辆", {{st.sql, st.params}}, {occupying, {}});

        auto ledger = std::make_unique<finance::TFrmShouFuChaXun>();
        ledger->resize(1280, 800);
        ledger->show();
        ledger->FormShow();
        ledger->CBZhidan->setChecked(false);
        qobject_cast<QLineEdit*>(ledger->filterControl(u"UserName"_s))->setText(u"客户12"_s);
        const auto ran = statementsOf([&] { testsupport::QueryList(*ledger); });
        // SQLite walks the ledger by date along an index that holds the name; PostgreSQL finds the
        // name's rows by its trigrams (when the server has pg_trgm) or else by the same walk.
        const bool trigrams = isPostgres() && scalar(u"SELECT COUNT(*) FROM pg_extension WHERE extname = 'pg_trgm'"_s).toInt() > 0;
        expectPlans("明细对账 客户姓名", ran,
                    {{u"ix_FinSyInfo_SyDate_SyRecnum"_s},
                     trigrams ? QStringList{u"ix_FinSyInfo_UserName_Trigram"_s} : QStringList{},
                     !trigrams,
                     true});
    });
}

// The reports over a year: the documents of the period by date from the reports' indexes.
TEST_F(QueryPlanDbTest, Reports) {
    forEachSample([&] {
        const QDate from(2024, 1, 1);
        const QDate to(2025, 1, 1);
        // 客户统计 reads the members along their index on SQLite (RankingsAlongTheCustomersAndSalesmen),
        // those without a code from the reports' index: the part month at the period's start (its
        // whole months come from the customers' kept totals, CustomersOfWholeMonths).
        expectPlans("客户统计",
                    statementsOf([&] {
                        reports::server::P_RepSearch_CustomSum(conn(), 0, from.addDays(1), to, -1, {}, {}, {}, {}, {},
                                                               -1, 0, u"admin"_s);
                    }),
                    {{u"ix_CarRepInfo_Reports"_s, u"ix_CarRepInfo_Customer_Reports"_s, u"ix_CarRepInfo_CustomCode"_s}, {}, false});
        constexpr int byCar = 2;
        // The ranking by car sums each plate's orders of a part month along the cars' index on
        // SQLite, the plates found one step each on the plate's own index (VehicleReportsAlongTheCars;
        // the whole months come from the kept totals, CarAnalysesOfWholeMonths).
        const QDate partMonth(2024, 1, 15);
        expectPlans("租赁排行榜 车辆", analysisStatements<rental::TFrmZulinPaiming>(byCar, partMonth),
                    {{u"ix_CarRepInfo_Car_Reports"_s, u"ix_CarRepInfo_CarCPH_EndDate"_s}, {}, false, false, true});
        // 毛利分析's sums by car count the days of use from the dates (its detail list reads the rows).
        std::vector<RanStatement> grossProfitSums;
        for (const RanStatement& st : analysisStatements<rental::TFrmZulinMaoli>(byCar, partMonth))
            if (st.sql.contains(u"GROUP BY"_s))
                grossProfitSums.push_back(st);
        expectPlans("毛利分析 车辆", grossProfitSums,
                    {{u"ix_CarRepInfo_Car_Reports"_s, u"ix_CarRepInfo_CarCPH_EndDate"_s}, {}, false, false, true});
        const std::vector<RanStatement> byStore = statementsOf([&] {
            reports::server::YingyeSum(conn(), reports::server::SummaryPeriod::Store, from, to.addDays(-1), -1, u"admin"_s);
        });
        expectPlans("营业总表 门店", byStore,
                    {{u"ix_CarRepInfo_JiesuanDate_Kinds"_s, u"ix_CarRepInfo_Open_EndDate"_s, u"ix_FinSyInfoDay_SyDate"_s},
                     {},
                     false,
                     false,
                     true});
        // The ledger's figures are added up from its day totals, never from its rows, and the
        // documents' figures by date of the year's months from their month totals, never from the
        // documents (a year's rows grow with the company; its days and months do not).
        int dayTotals = 0;
        int monthTotals = 0;
        for (const RanStatement& st : byStore) {
            EXPECT_FALSE(st.sql.contains(u"FROM FinSyInfo "_s)) << "reads the ledger's rows: " << st.sql.toStdString();
            EXPECT_FALSE(st.sql.contains(u"a.CarDate"_s)) << "reads the documents by date: " << st.sql.toStdString();
            dayTotals += st.sql.contains(u"FROM FinSyInfoDay "_s) ? 1 : 0;
            monthTotals += st.sql.contains(u"FROM CarRepInfoMonth "_s) ? 1 : 0;
        }
        EXPECT_GT(dayTotals, 0);
        EXPECT_GT(monthTotals, 0);
        // The return visits: the orders of the part months at the period's ends with their persons
        // and results from the index by date alone (VisitsOfWholeMonths for the months between).
        expectPlans("回访统计",
                    statementsOf([&] {
                        reports::server::P_RepSearch_Huifang(conn(), QDate(2024, 1, 15), QDate(2024, 3, 10), -1, {},
                                                             reports::server::HuifangBothRoles);
                    }),
                    {{u"ix_CarRepInfo_CarDate_Kinds"_s}, {}, false, false, true});
    });
}

// 门店统计 over a year of whole months adds up the documents' kept totals: of the documents it reads
// only each store's first and last order, along the store's documents by date, never the year's
// orders and reservations; its money comes from the ledger's day totals, never the ledger's rows.
TEST_F(QueryPlanDbTest, StoreRankingOfWholeMonths) {
    forEachSample([&] {
        const std::vector<RanStatement> ran = statementsOf([&] {
            reports::server::P_RepSearch_DepartIDSum(conn(), 0, QDate(2024, 1, 1), QDate(2025, 1, 1), -1, {}, 9, u"admin"_s);
        });
        std::vector<RanStatement> documents;
        for (const RanStatement& s : ran) {
            if (s.sql.contains(u"CarRepInfo a"_s))
                documents.push_back(s);
            EXPECT_FALSE(s.sql.contains(u"FROM FinSyInfo "_s)) << "reads the ledger's rows: " << s.sql.toStdString();
        }
        ASSERT_EQ(documents.size(), 1u);
        // PostgreSQL may read a table this small along the dates instead (a large one by store).
        expectPlans("门店统计", documents, {{u"ix_CarRepInfo_DepartID_CarDate"_s}, {}, false});
    });
}

// 回访统计 over a year of whole months adds up the orders' kept visit totals, the year's months one
// range of their key, and reads no order.
TEST_F(QueryPlanDbTest, VisitsOfWholeMonths) {
    forEachSample([&] {
        expectKeptTotalsOnly(statementsOf([&] {
                                 reports::server::P_RepSearch_Huifang(conn(), QDate(2024, 1, 1), QDate(2025, 1, 1), -1, {},
                                                                      reports::server::HuifangBothRoles);
                             }),
                             u"FROM CarRepInfoVisits v"_s, u"carrepinfovisits_pkey"_s, u"(CarMonth>? AND CarMonth<?)"_s);
    });
}

// 人员统计 over a year of whole months adds up the documents' kept role counts, each staff member's
// months one range of their key, and reads no document.
TEST_F(QueryPlanDbTest, StaffStatisticsOfWholeMonths) {
    // PostgreSQL reads a table this small whole; a large one along its key.
    if (isPostgres())
        conn().execScript(u"SET enable_seqscan = off"_s);
    forEachSample([&] {
        expectKeptTotalsOnly(statementsOf([&] {
                                 reports::server::P_RepSearch_Penson(conn(), QDate(2024, 1, 1), QDate(2025, 1, 1), -1, {});
                             }),
                             u"JOIN CarRepInfoRoles k"_s, u"carrepinforoles_pkey"_s,
                             u"(Person=? AND CarMonth>? AND CarMonth<?)"_s);
    });
}

// 业绩统计 and 代驾统计 over a year of whole months add up the persons' kept totals, the year's months
// one range of their key; of the documents they read only each person's first and last order,
// along the documents that name the person by date, never the year's orders and reservations.
TEST_F(QueryPlanDbTest, PersonRankingsOfWholeMonths) {
    if (isPostgres())
        conn().execScript(u"SET enable_seqscan = off"_s);
    forEachSample([&] {
        for (const bool salesmen : {true, false}) {
            SCOPED_TRACE(salesmen ? "业绩统计" : "代驾统计");
            qsizetype persons = 0;
            const std::vector<RanStatement> ran = statementsOf([&] {
                persons = (salesmen ? reports::server::P_RepSearch_YewunanSum(conn(), 0, QDate(2024, 1, 1),
                                                                              QDate(2025, 1, 1), -1, {}, {}, {}, {}, {},
                                                                              -1, 0, u"admin"_s)
                                    : reports::server::P_RepSearch_JiashiyuanSum(conn(), 0, QDate(2024, 1, 1),
                                                                                 QDate(2025, 1, 1), -1, {}, {}, {}, {},
                                                                                 {}, -1, 0, u"admin"_s))
                              .rows.size();
            });
            // The person's documents from the period's first day (or its last, backwards).
            static const QRegularExpression sqliteSeek(
                u"SEARCH a USING (COVERING )?INDEX \\w+ \\((YewuMan2?|DaijiaMan2?)=\\? AND CarDate>\\? AND CarDate<\\?\\)"_s);
            static const QRegularExpression postgresSeek(
                u"Index Cond: \\(\\((yewuman2?|daijiaman2?) = k\\.v\\) AND .*\\(cardate >= .*\\(cardate < "_s);
            const QRegularExpression& personSeek = isPostgres() ? postgresSeek : sqliteSeek;
            int kept = 0;
            int seeks = 0;
            for (const RanStatement& s : ran) {
                const QString plan = planOf(s).join(u"\n  "_s);
                if (s.sql.contains(u"FROM CarRepInfoPersons t"_s)) {
                    ++kept;
                    EXPECT_TRUE(plan.contains(isPostgres() ? u"carrepinfopersons_pkey"_s : u"(CarMonth>? AND CarMonth<?)"_s))
                        << plan.toStdString();
                    continue;
                }
                if (!s.sql.contains(u"CarRepInfo a"_s))
                    continue;
                ++seeks;
                EXPECT_TRUE(personSeek.match(plan).hasMatch()) << plan.toStdString();
                EXPECT_FALSE(plan.contains(u"Seq Scan on carrepinfo"_s)) << plan.toStdString();
                EXPECT_FALSE(plan.contains(u"SCAN a"_s)) << plan.toStdString();
            }
            // The orders, and for salesmen the reservations; the names of each slot, when there are
            // persons to find the dates of.
            EXPECT_EQ(kept, salesmen ? 2 : 1);
            EXPECT_EQ(seeks, persons > 0 ? 2 : 0);
            if (salesmen)
                EXPECT_GT(persons, 0);
        }
    });
}

// 客户统计 over whole months of two years adds up the customers' kept totals and reads no document:
// the half year's months, the whole year's years. On SQLite each year's rows of a kind are one
// range of their key, which gives them customer by customer, so they are added up without sorting
// them.
TEST_F(QueryPlanDbTest, CustomersOfWholeMonths) {
    forEachSample([&] {
        const std::vector<RanStatement> ran = statementsOf([&] {
            reports::server::P_RepSearch_CustomSum(conn(), 0, QDate(2023, 7, 1), QDate(2025, 1, 1), -1, {}, {}, {}, {},
                                                   {}, -1, 0, u"admin"_s);
        });
        static const QRegularExpression documents(u"\\bCarRepInfo\\b"_s);
        int months = 0;
        int years = 0;
        for (const RanStatement& s : ran) {
            EXPECT_FALSE(documents.match(s.sql).hasMatch()) << "reads the documents: " << s.sql.toStdString();
            const bool ofMonths = s.sql.contains(u"FROM CarRepInfoCustomMonth c"_s);
            const bool ofYears = s.sql.contains(u"FROM CarRepInfoCustomYear c"_s);
            months += ofMonths ? 1 : 0;
            years += ofYears ? 1 : 0;
            if (isPostgres() || !(ofMonths || ofYears))
                continue;
            const QString plan = planOf(s).join(u"\n  "_s);
            EXPECT_TRUE(plan.contains(u"USING PRIMARY KEY (Kind=? AND CarYear=?)"_s)) << plan.toStdString();
            EXPECT_FALSE(plan.contains(u"TEMP B-TREE"_s)) << plan.toStdString();
        }
        // The orders and the reservations of the half year from the months, of the whole year from
        // the years.
        EXPECT_EQ(months, 2);
        EXPECT_EQ(years, 2);
    });
}

// 车辆统计 over a year of whole months adds up the cars' kept totals and reads no document; on
// SQLite its months are one range of their key.
TEST_F(QueryPlanDbTest, VehiclesOfWholeMonths) {
    forEachSample([&] {
        const std::vector<RanStatement> ran = statementsOf([&] {
            reports::server::P_RepSearch_CarSum(conn(), QDate(2024, 1, 1), QDate(2025, 1, 1), -1, {}, {}, {}, -1, -1,
                                                u"admin"_s);
        });
        static const QRegularExpression documents(u"\\bCarRepInfo\\b"_s);
        int kept = 0;
        for (const RanStatement& s : ran) {
            EXPECT_FALSE(documents.match(s.sql).hasMatch()) << "reads the documents: " << s.sql.toStdString();
            if (!s.sql.contains(u"FROM CarRepInfoCarMonth t"_s))
                continue;
            ++kept;
            if (isPostgres())
                continue;
            const QString plan = planOf(s).join(u"\n  "_s);
            EXPECT_TRUE(plan.contains(u"USING PRIMARY KEY (CarMonth>? AND CarMonth<?)"_s)) << plan.toStdString();
        }
        EXPECT_EQ(kept, 1);
    });
}

// 租赁排行榜 over a year of whole months adds up the kept totals: by month and store it reads no
// document; by salesman and driver only the orders that name a second person (the other halves of
// the shared orders' full amounts), on SQLite each person's range of the year along the second
// slot's index, never the year's orders.
TEST_F(QueryPlanDbTest, RentalRankingOfWholeMonths) {
    forEachSample([&] {
        static const QRegularExpression documents(u"\\bCarRepInfo a\\b"_s);
        static const QRegularExpression secondSlotSeek(
            u"SEARCH a USING (COVERING )?INDEX \\w+ \\((YewuMan2|DaijiaMan2)=\\? AND CarDate>\\? AND CarDate<\\?\\)"_s);
        constexpr int byMonth = 0, byStore = 1, bySalesman = 6, byDriver = 7;
        for (const int grouping : {byMonth, byStore, bySalesman, byDriver}) {
            SCOPED_TRACE(grouping);
            int kept = 0;
            for (const RanStatement& s : analysisStatements<rental::TFrmZulinPaiming>(grouping)) {
                const bool totals = s.sql.contains(u"CarRepInfoMonth t"_s) || s.sql.contains(u"CarRepInfoPersons t"_s);
                if (!totals && !documents.match(s.sql).hasMatch())
                    continue;
                EXPECT_TRUE(totals) << "reads the documents alone: " << s.sql.toStdString();
                ++kept;
                if (grouping == byMonth || grouping == byStore) {
                    EXPECT_FALSE(documents.match(s.sql).hasMatch()) << s.sql.toStdString();
                    continue;
                }
                if (isPostgres())
                    continue;
                const QString plan = planOf(s).join(u"\n  "_s);
                EXPECT_TRUE(secondSlotSeek.match(plan).hasMatch()) << plan.toStdString();
                EXPECT_FALSE(plan.contains(u"SCAN a"_s)) << plan.toStdString();
            }
            EXPECT_EQ(kept, 1);
        }
    });
}

// 租赁分析 over a year by month, store, purpose, source, introducer, salesman and driver adds up the
// kept day totals, by car the cars' month totals: the period's days (months) of one kind of key are
// one range of their key, and no document is read.
TEST_F(QueryPlanDbTest, BusinessAnalysisFromTheDays) {
    forEachSample([&] {
        static const QRegularExpression documents(u"\\bCarRepInfo a\\b"_s);
        constexpr int byMonth = 0, byStore = 1, byCar = 2, byPurpose = 3, bySource = 4, byIntroducer = 5,
                      bySalesman = 6, byDriver = 7;
        for (const int grouping : {byMonth, byStore, byCar, byPurpose, bySource, byIntroducer, bySalesman, byDriver}) {
            SCOPED_TRACE(grouping);
            int kept = 0;
            for (const RanStatement& s : analysisStatements<documents::TFrmZulinYingyeFx>(grouping)) {
                const bool totals = s.sql.contains(grouping == byCar ? u"FROM CarRepInfoCarDays t"_s
                                                                     : u"FROM CarRepInfoDays t"_s);
                if (!totals && !documents.match(s.sql).hasMatch())
                    continue;
                EXPECT_TRUE(totals) << "reads the documents: " << s.sql.toStdString();
                EXPECT_FALSE(documents.match(s.sql).hasMatch()) << s.sql.toStdString();
                ++kept;
                // PostgreSQL reads the few car months of the plan company whole.
                if (isPostgres() && grouping == byCar)
                    continue;
                const QString plan = planOf(s).join(u"\n  "_s);
                const QString range = grouping == byCar ? u"(CarMonth>? AND CarMonth<?)"_s
                                                        : (isPostgres() ? u"carrepinfodays_pkey"_s
                                                                        : u"(KeyKind=? AND CarDay>? AND CarDay<?)"_s);
                EXPECT_TRUE(plan.contains(range)) << plan.toStdString();
            }
            EXPECT_EQ(kept, 1);
        }
    });
}

// 租赁排行榜, 预约排行榜 and 毛利分析 by car over a year of whole months add up the documents' kept
// totals per car and read no document; on SQLite car by car, each car's months one range of their
// key.
TEST_F(QueryPlanDbTest, CarAnalysesOfWholeMonths) {
    forEachSample([&] {
        constexpr int byCar = 2;
        const std::pair<const char*, std::function<std::vector<RanStatement>()>> analyses[] = {
            {"租赁排行榜", [&] { return analysisStatements<rental::TFrmZulinPaiming>(byCar); }},
            {"预约排行榜", [&] { return analysisStatements<reservations::TFrmYuyuePaiming>(byCar); }},
            {"毛利分析", [&] { return analysisStatements<rental::TFrmZulinMaoli>(byCar); }},
        };
        static const QRegularExpression documents(u"\\bCarRepInfo a\\b"_s);
        for (const auto& [name, statements] : analyses) {
            SCOPED_TRACE(name);
            int kept = 0;
            for (const RanStatement& s : statements()) {
                // 毛利分析's detail list reads the orders themselves.
                if (!s.sql.contains(u"GROUP BY"_s))
                    continue;
                EXPECT_FALSE(documents.match(s.sql).hasMatch()) << "reads the documents: " << s.sql.toStdString();
                if (!s.sql.contains(u"FROM CarRepInfoCarOrders t"_s))
                    continue;
                ++kept;
                if (isPostgres())
                    continue;
                const QString plan = planOf(s).join(u"\n  "_s);
                EXPECT_TRUE(plan.contains(u"SEARCH t USING PRIMARY KEY (Car=? AND CarMonth>? AND CarMonth<?)"_s))
                    << plan.toStdString();
            }
            EXPECT_EQ(kept, 1);
        }
    });
}

// 租赁排行榜 and 预约排行榜 by purpose, information source and introducer over a year of whole months
// add up the documents' kept totals per text and read no document; 介绍统计 too, but for the orders
// of its introducers' first and last months (their first and last dates). The year's months of one
// kind of text are one range of their key (SQLite; PostgreSQL reads the plan company's few rows
// whole).
TEST_F(QueryPlanDbTest, TextRankingsOfWholeMonths) {
    forEachSample([&] {
        static const QRegularExpression documents(u"\\bCarRepInfo a\\b"_s);
        // The statements of `ran` that read the totals per text: along their key, none with the documents.
        const auto keptTexts = [&](const std::vector<RanStatement>& ran) {
            int kept = 0;
            for (const RanStatement& s : ran) {
                if (!s.sql.contains(u"FROM CarRepInfoTexts t"_s))
                    continue;
                ++kept;
                EXPECT_FALSE(documents.match(s.sql).hasMatch()) << s.sql.toStdString();
                if (isPostgres())
                    continue;
                const QString plan = planOf(s).join(u"\n  "_s);
                EXPECT_TRUE(plan.contains(u"(KeyKind=? AND CarMonth>? AND CarMonth<?)"_s)) << plan.toStdString();
            }
            return kept;
        };
        constexpr int byPurpose = 3, bySource = 4, byIntroducer = 5;
        for (const int grouping : {byPurpose, bySource, byIntroducer}) {
            SCOPED_TRACE(grouping);
            for (const std::vector<RanStatement>& ran : {analysisStatements<rental::TFrmZulinPaiming>(grouping),
                                                         analysisStatements<reservations::TFrmYuyuePaiming>(grouping)}) {
                for (const RanStatement& s : ran)
                    EXPECT_FALSE(documents.match(s.sql).hasMatch()) << "reads the documents: " << s.sql.toStdString();
                EXPECT_EQ(keptTexts(ran), 1);
            }
        }
        // The orders, the reservations, and the months of the introducers' first and last orders.
        EXPECT_EQ(keptTexts(statementsOf([&] {
                      reports::server::P_RepSearch_Jieshao(conn(), 0, QDate(2024, 1, 1), QDate(2025, 1, 1), -1, {}, {},
                                                           {}, {}, {}, -1, 0, u"admin"_s);
                  })),
                  3);
    });
}

// 客户统计 and 业绩统计 over a year on SQLite: each customer's orders and each first salesman's
// documents of the period are one range of their index, read in the order of the code or salesman
// and summed without sorting the year's documents (the customers' reservations are grouped by
// sorting); the documents of two different salesmen are the ranges of the second salesman's index,
// and only they are sorted by pair; the orders without a code are found at the start of the
// customers' index.
TEST_F(QueryPlanDbTest, RankingsAlongTheCustomersAndSalesmen) {
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL sums the groups in a hash";
    const QDate from(2024, 1, 1);
    const QDate to(2025, 1, 1);
    // Both from the 2nd: their whole months come from the kept totals (CustomersOfWholeMonths,
    // PersonRankingsOfWholeMonths), the part month from the documents.
    const std::pair<const char*, std::function<void()>> rankings[] = {
        {"客户统计",
         [&] {
             reports::server::P_RepSearch_CustomSum(conn(), 0, from.addDays(1), to, -1, {}, {}, {}, {}, {}, -1, 0,
                                                    u"admin"_s);
         }},
        {"业绩统计",
         [&] {
             reports::server::P_RepSearch_YewunanSum(conn(), 0, from.addDays(1), to, -1, {}, {}, {}, {}, {}, -1, 0,
                                                     u"admin"_s);
         }},
    };
    for (const auto& [name, ranking] : rankings) {
        SCOPED_TRACE(name);
        int along = 0;
        for (const RanStatement& s : statementsOf(ranking)) {
            const bool byPair = s.sql.contains(u"INDEXED BY ix_CarRepInfo_Salesman2_Reports"_s);
            if (!byPair && !s.sql.contains(u"INDEXED BY ix_CarRepInfo_Customer_Reports"_s)
                && !s.sql.contains(u"INDEXED BY ix_CarRepInfo_Salesman_Reports"_s))
                continue;
            ++along;
            const QString plan = planOf(s).join(u"\n  "_s);
            static const QRegularExpression range(
                u"SEARCH a USING COVERING INDEX ix_CarRepInfo_\\w+_Reports "
                "\\((CustomCode|YewuMan|YewuMan2)=\\? AND CarDate>\\? AND CarDate<\\?\\)"_s);
            EXPECT_TRUE(range.match(plan).hasMatch()) << plan.toStdString();
            // Each value of the key, the first too, is one step along an index led by it.
            for (const QString& line : planOf(s))
                if (line.contains(u"CarRepInfo USING"_s) || line.contains(u"SEARCH n USING"_s))
                    EXPECT_TRUE(line.contains(u">?)"_s)) << plan.toStdString();
            EXPECT_EQ(plan.contains(u"TEMP B-TREE"_s), byPair) << plan.toStdString();
        }
        // 客户统计: the orders, and whether any have no code; 业绩统计: the orders and the reservations,
        // each of one salesman and of two.
        EXPECT_EQ(along, std::string_view(name) == "业绩统计" ? 4 : 2);
    }
}

// The reports by car over a year on SQLite (车辆统计; 租赁排行榜, 预约排行榜 and 毛利分析 by
// car): each car's documents of the period, and those without a plate, are one range of the cars' report
// index, read in plate order and summed without sorting the year's documents (the rankings and
// the gross profit then sort their groups, a few per car).
TEST_F(QueryPlanDbTest, VehicleReportsAlongTheCars) {
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL sums the groups in a hash";
    constexpr int byCar = 2;
    const std::pair<const char*, std::function<std::vector<RanStatement>()>> reports[] = {
        {"车辆统计",
         [&] {
             return statementsOf([&] {
                 // Its whole months are added up from the cars' kept totals: the part at the start is read
                 // from the documents.
                 reports::server::P_RepSearch_CarSum(conn(), QDate(2024, 1, 15), QDate(2025, 1, 1), -1, {}, {}, {}, -1,
                                                     -1, u"admin"_s);
             });
         }},
        // 租赁排行榜, 预约排行榜 and 毛利分析: the part month at the start (CarAnalysesOfWholeMonths for the
        // rest).
        {"租赁排行榜", [&] { return analysisStatements<rental::TFrmZulinPaiming>(byCar, QDate(2024, 1, 15)); }},
        {"预约排行榜", [&] { return analysisStatements<reservations::TFrmYuyuePaiming>(byCar, QDate(2024, 1, 15)); }},
        {"毛利分析", [&] { return analysisStatements<rental::TFrmZulinMaoli>(byCar, QDate(2024, 1, 15)); }},
    };
    static const QRegularExpression documentStep(u"(SCAN|SEARCH) a\\b.*"_s);
    for (const auto& [name, statements] : reports) {
        SCOPED_TRACE(name);
        int along = 0;
        for (const RanStatement& s : statements()) {
            if (!s.sql.contains(u"INDEXED BY ix_CarRepInfo_Car_Reports"_s))
                continue;
            ++along;
            const QStringList plan = planOf(s);
            const QString shown = plan.join(u"\n  "_s);
            int ranges = 0;
            for (const QString& line : plan) {
                const auto step = documentStep.match(line);
                if (!step.hasMatch())
                    continue;
                ++ranges;
                EXPECT_EQ(step.captured(0), u"SEARCH a USING COVERING INDEX ix_CarRepInfo_Car_Reports "
                                            "(CarCPH=? AND CarDate>? AND CarDate<?)"_s)
                    << shown.toStdString();
            }
            EXPECT_GT(ranges, 0) << shown.toStdString();
            // 车辆统计's counts come out in plate order as they are read.
            if (s.sql.startsWith(u"WITH"_s))
                EXPECT_FALSE(shown.contains(u"TEMP B-TREE"_s)) << shown.toStdString();
        }
        // 车辆统计: the documents with a plate and those without; the others: their summary.
        EXPECT_EQ(along, name == std::string("车辆统计") ? 2 : 1);
    }
}

// 账务统计 by month over a year adds up the ledger's day totals, never its rows (a year's rows grow
// with the company; its days do not).
TEST_F(QueryPlanDbTest, LedgerStatisticsByMonthReadsTheDayTotals) {
    forEachSample([&] {
        const std::vector<RanStatement> grouped = groupedLedgerStatisticsOf2024(0);
        ASSERT_EQ(grouped.size(), 1u);
        expectDayTotalsOnly(grouped);
    });
}

// 账务统计 by month over a year from the ledger's rows: PostgreSQL expects a group per month, not
// one per date, and so sums the year's ledger rows in a hash instead of sorting them all (on disk
// at a large volume).
TEST_F(QueryPlanDbTest, LedgerStatisticsByMonth) {
    forEachSample([&] {
        const std::vector<RanStatement> grouped = ledgerStatisticsRowsOf2024(0);
        for (const RanStatement& s : grouped) {
            const QStringList plan = planOf(s);
            if (!isPostgres()) {
                // SQLite reads the year's rows in date order from the report index, which holds every
                // tender: the store index, read store by store, was slower by half.
                EXPECT_TRUE(plan.join(u"\n"_s).contains(u"COVERING INDEX ix_FinSyInfo_Reports (SyDate>? AND SyDate<?)"_s))
                    << plan.join(u"\n  "_s).toStdString();
                continue;
            }
            expectGroupsAtMost(plan, 100);
        }
        EXPECT_EQ(grouped.size(), 1u);
    });
}

// 营业总表 and 利润总表 by day, month and year over a busy year: PostgreSQL expects a group per day
// of each source, not one per row, and so sums the year's rows in a hash instead of sorting them
// all (on disk at a large volume).
TEST_F(QueryPlanDbTest, SummaryReportsByPeriod) {
    if (!isPostgres())
        GTEST_SKIP() << "SQLite sums each day on its own";
    // Fifty-five documents, ledger rows and vehicle records a day, each at its own time: far more
    // rows than days, so a plan that expects a group per row fails.
    const QString every = u"FROM generate_series(1, 20000) g"_s;
    const QString at = u"TIMESTAMP '2024-01-01 00:03:00' + g * INTERVAL '26 minutes'"_s;
    // Loaded as the benchmark loads its company: the totals' triggers, one per row at the commit,
    // would walk ever longer chains of versions of the year's few totals rows.
    db::Transaction tx(conn());
    conn().sanctionGuardedWrites();
    app::BulkLoad load(conn());
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, CarEndDate, JiesuanDate, SumMoneys) "
         "SELECT 'T' || g, 0, %1, 1 + g % 20, %1 + INTERVAL '2 days', %1 + INTERVAL '3 days', 100 "_s.arg(at)
         + every);
    exec(u"INSERT INTO FinSyInfo (DanJucode, SyInout, SyType, FixNum, DepartID, SyDate, SumMoneys, CashMoney) "
         "SELECT 'T' || g, 0, 0, g, 1 + g % 20, %1, 100, 100 "_s.arg(at)
         + every);
    exec(u"INSERT INTO CarFuzhuInfo (DanjuType, Danhao, DanDate, BeginDate, DepartID, CarCPH) "
         "SELECT g % 7, 'T' || g, %1, %1, 1 + g % 20, '粤B10000D' "_s.arg(at)
         + every);
    load.finish();
    tx.commit();
    conn().execScript(u"ANALYZE"_s);
    const QDate from(2024, 1, 1);
    const QDate lastDay(2024, 12, 31);
    int grouped = 0;
    for (const RanStatement& s : statementsOf([&] {
             for (const auto period : {reports::server::SummaryPeriod::Day, reports::server::SummaryPeriod::Month,
                                       reports::server::SummaryPeriod::Year}) {
                 reports::server::YingyeSum(conn(), period, from, lastDay, -1, u"admin"_s);
                 reports::server::LirunSum(conn(), period, from, lastDay, -1, u"admin"_s);
             }
         })) {
        if (!s.sql.contains(u"GROUP BY"_s))
            continue;
        ++grouped;
        expectGroupsAtMost(planOf(s), 2000);
    }
    EXPECT_GE(grouped, 18);
}

// 账务余额 of a month reads the accounts' month totals and, of the ledger, only rows found by their
// date at the month's bounds: never an account's rows all along its index (every movement up to
// the month's end, 1.5 million rows at a large company).
TEST_F(QueryPlanDbTest, AccountBalancesOfAMonth) {
    auto f = std::make_unique<finance::TFrmZhangwuYuE>();
    f->resize(1280, 800);
    f->show();
    f->FormShow();
    f->DTPBegin->setDate(QDate(2024, 6, 1));
    f->DTPEnd->setDate(QDate(2024, 6, 30));
    const std::vector<RanStatement> ran = statementsOf([&] { f->BtnQueryClick(); });
    ASSERT_EQ(ran.size(), 1u);
    ASSERT_GT(f->GoodsInfo->rowCount(), 0);
    expectPlans("账务余额", ran, {});
    // PostgreSQL picks by its own estimates (an empty slot's account index is cheaper still).
    if (isPostgres())
        return;
    const QStringList plan = planOf(ran.front());
    static const QRegularExpression ledgerStep(u"(SCAN|SEARCH) a\\b"_s);
    int steps = 0;
    for (const QString& line : plan)
        if (ledgerStep.match(line).hasMatch()) {
            ++steps;
            EXPECT_TRUE(line.contains(u"SyDate>?"_s)) << "reads the ledger other than by date: " << line.toStdString();
        }
    EXPECT_GE(steps, 4) << plan.join(u"\n  "_s).toStdString();
}

// 账务统计 by store over a year adds up the ledger's day totals too.
TEST_F(QueryPlanDbTest, LedgerStatisticsByStoreReadsTheDayTotals) {
    const std::vector<RanStatement> grouped = groupedLedgerStatisticsOf2024(1);
    ASSERT_EQ(grouped.size(), 1u);
    expectDayTotalsOnly(grouped);
}

// 账务统计 by store over a year from the ledger's rows sums each store's rows from the index by
// store and date alone, store after store, instead of sorting the year's rows by store (SQLite).
TEST_F(QueryPlanDbTest, LedgerStatisticsByStore) {
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL sums the groups in a hash";
    const std::vector<RanStatement> grouped = ledgerStatisticsRowsOf2024(1);
    ASSERT_EQ(grouped.size(), 1u);
    expectPlans("账务统计 门店", grouped, {{u"ix_FinSyInfo_Store_Summary"_s}, {}, false, false, true});
    for (const QString& line : planOf(grouped.front()))
        EXPECT_FALSE(line.contains(u"TEMP B-TREE FOR GROUP BY"_s)) << "sorts the ledger rows: " << line.toStdString();
}

} // namespace
