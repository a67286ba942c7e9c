// Four desks at once on one database for a chosen time: each desk is this test program started
// again as a workstation of its own (DeskProcess below, which does nothing in an ordinary run),
// logged in as its clerk, working a shared set of rental orders through the program's own paths
// as fast as it can: orders moved to the other store and to another date (often another month),
// rent collected, voids paying back what was collected, voids taken back, settlements, refunds of
// what was collected beyond the due, deposits taken and paid back. Afterwards no desk met a
// deadlock (nor did the server break one), every order's collected total equals its ledger rows,
// and every kept total equals the fresh sum of the documents and the ledger (KeptTotalsFresh.h).
//
// DORVANE_LOAD_SECONDS chooses how long the desks work (3 seconds by default, so that a test run
// stays short); the figures are printed. Ten minutes on PostgreSQL:
//   DORVANE_LOAD_SECONDS=600 DORVANE_TEST_PG="host=… port=… user=…" DORVANE_TEST_PG_RUN=load1 \
//       ./tests/documents_tests --gtest_filter='DesksLoadDbTest.*'

#include "KeptTotalsFresh.h"
#include "WritePathDrivers.h"

#include "finance/ReceiptTestData.h"
#include "support/AppTest.h"

#include "app/ServerCatalog.h"
#include "core/base/LoginState.h"
#include "core/base/Refusal.h"
#include "core/base/UntDM_data.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "documents/DocumentActions.h"
#include "documents/OrderMoney.h"
#include "documents/server/DocumentRecord.h"
#include "documents/server/DocumentSave.h"
#include "documents/server/WriteGate.h"
#include "finance/ReceiptWriter.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <iostream>

using namespace Qt::StringLiterals;
using documents::DocumentAction;
using documents::server::DocumentRecord;

namespace {

const char* const kDeskVariable = "DORVANE_LOAD_DESK";
constexpr int kDesks = 4;
constexpr int kOrders = 40;

int loadSeconds() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("DORVANE_LOAD_SECONDS", &ok);
    return ok && seconds > 0 ? seconds : 3;
}

QString clerkOf(int desk) {
    return u"%1"_s.arg(desk + 1, 4, 10, QChar(u'0'));
}

// What a desk did, as it prints it and the test reads it back.
struct DeskFigures {
    qint64 done = 0, refused = 0, busy = 0, deadlocks = 0, errors = 0;

    QString line() const {
        return u"done %1 refused %2 busy %3 deadlocks %4 errors %5"_s.arg(done).arg(refused).arg(busy).arg(deadlocks)
            .arg(errors);
    }
    static DeskFigures read(const QString& text) {
        static const QRegularExpression pattern(
            u"done (\\d+) refused (\\d+) busy (\\d+) deadlocks (\\d+) errors (\\d+)"_s);
        const QRegularExpressionMatch m = pattern.match(text);
        DeskFigures f;
        if (!m.hasMatch()) {
            f.errors = 1;
            return f;
        }
        f.done = m.captured(1).toLongLong();
        f.refused = m.captured(2).toLongLong();
        f.busy = m.captured(3).toLongLong();
        f.deadlocks = m.captured(4).toLongLong();
        f.errors = m.captured(5).toLongLong();
        return f;
    }
    void add(const DeskFigures& o) {
        done += o.done;
        refused += o.refused;
        busy += o.busy;
        deadlocks += o.deadlocks;
        errors += o.errors;
    }
};

// The database a desk joins, as the environment carries it to the desk's process.
QString settingsText(const db::ConnectionSettings& s) {
    return QStringList{s.dialect == db::Dialect::Sqlite ? u"sqlite"_s : u"postgres"_s, s.sqliteFile, s.host,
                       QString::number(s.port), s.name, s.user}
        .join(u'|');
}

db::ConnectionSettings settingsFrom(const QString& text) {
    const QStringList f = text.split(u'|');
    db::ConnectionSettings s;
    s.dialect = f.value(0) == u"sqlite"_s ? db::Dialect::Sqlite : db::Dialect::Postgres;
    s.sqliteFile = f.value(1);
    s.host = f.value(2);
    s.port = f.value(3).toInt();
    s.name = f.value(4);
    s.user = f.value(5);
    return s;
}

// One desk's work: a random action on a random order of the shared set, again and again until the
// time is up. Each action is what the desk's window or dialog does once the clerk has opened the
// order: the figures it loaded are the ones its write rests on.
class Desk {
public:
    Desk(db::Connection& conn, int desk) : conn_(conn), clerk_(clerkOf(desk)), random_(quint32(desk * 7919 + 17)) {}

    DeskFigures run(int seconds) {
        stores_ = {conn_.scalar(u"SELECT DepartID FROM Department WHERE DepartName = '一号店'"_s).toInt(),
                   conn_.scalar(u"SELECT DepartID FROM Department WHERE DepartName = '二号店'"_s).toInt()};
        cash_ = conn_.scalar(u"SELECT KemuID FROM CanshuInit WHERE KemuCode = '1001'"_s).toInt();
        {
            db::Query q(conn_, u"SELECT FixNum FROM CarRepInfo WHERE CarCode LIKE 'LD-%' ORDER BY FixNum"_s);
            q.exec();
            while (q.next())
                orders_ << q.integer(0);
        }
        const QDeadlineTimer deadline(qint64(seconds) * 1000);
        while (!deadline.hasExpired())
            once();
        return figures_;
    }

private:
    void once() {
        const qint64 id = orders_[int(random_.bounded(qsizetype(orders_.size())))];
        try {
            // A void order met is taken back half the time, so that some orders are in play again.
            const int flags = conn_.scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt();
            const bool voided = (flags & 4) != 0;
            const int which = voided && random_.bounded(2) == 0 ? 5 : int(random_.bounded(9));
            const QString refusal = act(id, which);
            if (refusal.isEmpty()) {
                ++figures_.done;
                ++done_[action_];
            }
            else if (refusal == db::Busy(QString()).message())
                ++figures_.busy;
            else
                refused(refusal);
        } catch (const db::Deadlock& e) {
            ++figures_.deadlocks;
            std::cerr << "deadlock: " << e.what() << std::endl;
        } catch (const db::Busy&) {
            ++figures_.busy;
        } catch (const db::Refused& e) {
            refused(e.message());
        } catch (const core::Refusal& e) {
            refused(e.text());
        } catch (const std::exception& e) {
            ++figures_.errors;
            std::cerr << "error: " << e.what() << std::endl;
        }
    }

    void refused(const QString& why) {
        ++figures_.refused;
        static const QRegularExpression amount(u"-?\\d+(\\.\\d+)?"_s);
        ++reasons_[QString(why).replace(amount, u"…"_s)]; // counted by their words, whatever the amounts
    }

public:
    // How often each refusal was met, a line each.
    QString reasons() const {
        QStringList lines;
        for (auto d = done_.begin(); d != done_.end(); ++d)
            lines << u"  done %1 %2"_s.arg(d.value()).arg(d.key());
        for (auto r = reasons_.begin(); r != reasons_.end(); ++r)
            lines << u"  refused %1 times: %2"_s.arg(r.value()).arg(r.key());
        return lines.join(u'\n');
    }

private:
    // The action `which` on the order, named in `action_`; a refusal's text, empty when done.
    QString act(qint64 id, int which) {
        switch (which) {
        case 0:
            action_ = u"store moves"_s;
            return save(id, [this](DocumentRecord& r) {
                r.DepartID = r.DepartID == stores_[0] ? stores_[1] : stores_[0];
            });
        case 1: {
            action_ = u"date moves (often to another month)"_s;
            const int days = int(random_.bounded(-40, 41));
            return save(id, [days](DocumentRecord& r) { r.CarDate = r.CarDate.addDays(days); });
        }
        case 2:
        case 3: {
            action_ = u"receipts"_s;
            const Money amount = Money::fromUnits(100 * random_.bounded(1, 4));
            return book(id, amount, u"租赁收款"_s, documents::RentCollection(owed(id)));
        }
        case 4: {
            const documents::OwedFigures figures = *documents::LoadOwedFigures(conn_, id);
            const Money collected = figures.collected.value_or(Money());
            action_ = collected <= Money() ? u"voids"_s : u"voids paying back what was collected"_s;
            if (collected <= Money())
                return documents::ApplyDocumentAction(id, DocumentAction::Void);
            return book(id, -collected, u"租赁作废退款"_s, documents::VoidRefund({id, figures, clerk_, u"PC"_s}));
        }
        case 5:
            action_ = u"voids taken back"_s;
            return documents::ApplyDocumentAction(id, DocumentAction::Unvoid);
        case 6:
            action_ = u"returns settled at 600"_s;
            return stage(id, u"P_RepZulinInfoSave_HCJiesuan"_s,
                         {{u"HuanCarDate"_s, u"2026-11-13 10:00"_s}, {u"HuanCarMan"_s, clerk_},
                          {u"HuanCarLichen"_s, u"1300"_s}, {u"SumMoneys"_s, u"600"_s}, {u"ZujinSJMoneys"_s, u"600"_s},
                          {u"JiesuanDate"_s, u"2026-11-13 10:30"_s}, {u"JiesuanMan"_s, clerk_}});
        case 7: {
            action_ = u"refunds of what a settled order collected beyond its due"_s;
            const documents::OwedFigures figures = *documents::LoadOwedFigures(conn_, id);
            const std::optional<Money> excess = documents::ExcessCollected(
                figures, !conn_.scalar(u"SELECT JiesuanDate FROM CarRepInfo WHERE FixNum = ?"_s, {id}).isNull(), 0);
            if (!excess || *excess <= Money())
                return u"nothing to refund"_s;
            return book(id, -*excess, u"租赁退多收款"_s, documents::ExcessRefund({id, figures, clerk_, u"PC"_s}));
        }
        default: {
            const int flags = conn_.scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt();
            action_ = (flags & 8) == 0 ? u"deposits taken"_s : u"deposits paid back"_s;
            if ((flags & 8) == 0)
                return book(id, Money::fromUnits(1000), u"租赁收押金"_s,
                            documents::DepositCollection(id, Money::fromUnits(1000), 0, clerk_));
            const QVariant remaining = conn_.scalar(u"SELECT SyYajinMoney FROM CarRepInfo WHERE FixNum = ?"_s, {id});
            return stage(id, u"P_RepZulinInfoSave_Tuiya"_s,
                         {{u"TuiyaDate"_s, u"2026-11-12 10:00"_s}, {u"TuiyaMan"_s, clerk_},
                          {u"BenciTuiyajin"_s, Money::fromDb(remaining).value_or(Money()).toText2()}});
        }
        }
    }

    QString save(qint64 id, const std::function<void(DocumentRecord&)>& edit) {
        const std::optional<DocumentRecord> loaded = documents::server::LoadDocument(conn_, id);
        if (!loaded)
            return u"gone"_s;
        DocumentRecord edited = *loaded;
        edit(edited);
        documents::server::P_RepZulinInfoSave(conn_, edited, clerk_, true, &*loaded);
        return {};
    }
    documents::OrderMoneyRequest owed(qint64 id) { return {id, *documents::LoadOwedFigures(conn_, id), clerk_, u"PC"_s}; }
    QString book(qint64 id, const Money& amount, const QString& note, const finance::DocumentUpdate& update) {
        finance::Receipt r = receipttest::documentReceipt(finance::SyKindRental, id, amount, note);
        r.syMan = r.inputMan = clerk_;
        r.otherName.clear();
        r.otherMoney.reset();
        r.cash = {cash_, amount};
        r.departId = conn_.scalar(u"SELECT DepartID FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt();
        finance::WriteReceipt(conn_, r, update);
        return {};
    }
    QString stage(qint64 id, const QString& procedure, const QMap<QString, QVariant>& typed) {
        testsupport::CallStageAsLoaded(conn_, id, procedure, typed, clerk_);
        return {};
    }

    db::Connection& conn_;
    QString clerk_;
    QRandomGenerator random_;
    QList<qint64> orders_;
    QList<int> stores_;
    int cash_ = 0;
    DeskFigures figures_;
    QMap<QString, int> reasons_;
    QString action_;
    QMap<QString, int> done_;
};

// A desk's process, started by the test below.
class DeskProcess {
public:
    DeskProcess(int desk, const db::ConnectionSettings& settings, int seconds) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kDeskVariable),
                   u"%1|%2|"_s.arg(desk).arg(seconds) + settingsText(settings));
        // The desk is one named test: a shard, filter or report file meant for this run is not its.
        for (const QString& steering :
             {u"GTEST_TOTAL_SHARDS"_s, u"GTEST_SHARD_INDEX"_s, u"GTEST_FILTER"_s, u"GTEST_OUTPUT"_s})
            env.remove(steering);
        process_.setProcessEnvironment(env);
        process_.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=DeskProcess.Works"_s});
    }
    ~DeskProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // The desk's figures once it is done; what it printed in `out`, its errors' texts in `errors`.
    DeskFigures finish(int seconds, QString& out, QString& errors) {
        const bool ended = process_.waitForFinished((seconds + 120) * 1000);
        out = QString::fromUtf8(process_.readAllStandardOutput());
        errors = QString::fromUtf8(process_.readAllStandardError()).left(4000);
        DeskFigures f = DeskFigures::read(out);
        if (!ended || process_.exitCode() != 0)
            ++f.errors;
        return f;
    }

private:
    QProcess process_;
};

class DesksLoadDbTest : public AppDbTest {
protected:
    std::unique_ptr<db::Connection> openDatabase() override { return testsupport::openSharedDatabase(dir_.path()); }

    // Two stores, a cash account, a clerk per desk, and the shared orders: picked up, some of each
    // store and month, with a customer and a salesman.
    void seed() {
        std::vector<int> rights;
        db::Query q(conn(), u"SELECT PowerId FROM PowerQX"_s);
        q.exec();
        while (q.next())
            rights.push_back(int(q.integer(0)));
        for (int desk = 0; desk < kDesks; ++desk)
            addOperator(clerkOf(desk), u"店员%1"_s.arg(desk + 1), 0, rights);
        exec(u"UPDATE Sysbase SET ValueInt = 0 WHERE SysID = 21"_s);
        const int stores[] = {receipttest::addStore(conn(), u"一号店"_s), receipttest::addStore(conn(), u"二号店"_s)};
        receipttest::addAccount(conn(), 2, u"1001"_s, u"现金"_s);
        for (int i = 0; i < kOrders; ++i)
            exec(u"INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, DepartID, CarDate, CarCPH, CarName, InputMan, "
                 "YewuMan, UserName, MobilePhone, CarBeginDate, CarEndDate, QucheDate, ZujinMoneys, YajinMoneys, "
                 "SyYajinMoney, QixianType) VALUES (0, ?, 0, ?, ?, ?, '秦EV', '0001', ?, '李四', '13800000001', "
                 "'2026-11-10 10:00:00', '2026-11-13 10:00:00', '2026-11-10 10:00:00', 600, 1000, 1000, '按天短租')"_s,
                 {u"LD-%1"_s.arg(i), stores[i % 2],
                  u"2026-%1-%2 09:30:00"_s.arg(10 + i % 3).arg(1 + i % 28, 2, 10, QChar(u'0')),
                  u"粤L%1"_s.arg(i, 5, 10, QChar(u'0')), clerkOf(i % kDesks)});
    }

    // The orders whose collected total is not what their ledger rows of rent (receipts and
    // refunds; the deposit's rows apart) add up to, a line each.
    QString ordersOffTheirLedger() {
        QStringList off;
        db::Query q(conn(), u"SELECT d.CarCode, COALESCE(d.SumShoukMoney, 0), COALESCE((SELECT SUM(f.SumMoneys) FROM "
                            "FinSyInfo f WHERE f.FixNum = d.FixNum AND f.ComeNote <> '租赁收押金'), 0) FROM CarRepInfo d "
                            "WHERE d.CarCode LIKE 'LD-%' ORDER BY d.FixNum"_s);
        q.exec();
        while (q.next())
            if (q.money(1) != q.money(2))
                off << u"%1: collected %2, ledger %3"_s.arg(q.text(0), q.money(1)->toText2(), q.money(2)->toText2());
        return off.join(u'\n');
    }

    qint64 serverDeadlocks() {
        if (!isPostgres())
            return 0;
        conn().execScript(u"SELECT pg_stat_clear_snapshot()"_s);
        return conn()
            .scalar(u"SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()"_s)
            .toLongLong();
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(DesksLoadDbTest, FourDesksKeepEveryTotalEqualToItsLedger) {
    seed();
    const int seconds = loadSeconds();
    const qint64 deadlocksBefore = serverDeadlocks();
    std::vector<std::unique_ptr<DeskProcess>> desks;
    for (int desk = 0; desk < kDesks; ++desk)
        desks.push_back(std::make_unique<DeskProcess>(desk, conn().settings(), seconds));
    DeskFigures all;
    for (int desk = 0; desk < kDesks; ++desk) {
        QString out, errors;
        const DeskFigures f = desks[size_t(desk)]->finish(seconds, out, errors);
        std::cout << "desk " << desk + 1 << ": " << f.line().toStdString() << std::endl;
        const qsizetype reasons = out.indexOf(u"  done"_s);
        if (reasons >= 0)
            std::cout << out.mid(reasons, out.indexOf(u"[       OK"_s, reasons) - reasons).toStdString();
        EXPECT_EQ(f.errors, 0) << "desk " << desk + 1 << ":\n" << errors.toStdString();
        EXPECT_EQ(f.deadlocks, 0) << "desk " << desk + 1 << ":\n" << errors.toStdString();
        all.add(f);
    }
    const qint64 serverBroke = serverDeadlocks() - deadlocksBefore;
    const int ledgerRows = scalar(u"SELECT COUNT(*) FROM FinSyInfo"_s).toInt();
    const QString ordersOff = ordersOffTheirLedger();
    const QString totalsOff = testsupport::KeptTotalsOffTheirRows(conn());
    std::cout << kDesks << " desks, " << seconds << " s on " << (isPostgres() ? "PostgreSQL" : "SQLite") << ": "
              << all.line().toStdString() << ", deadlocks the server broke " << serverBroke << ", ledger rows "
              << ledgerRows << ", orders checked against their ledger " << kOrders << ", kept tables checked "
              << testsupport::KeptTotalsChecked().size()
              << (totalsOff.isEmpty() && ordersOff.isEmpty() ? ", every total equal" : ", totals OFF") << std::endl;
    EXPECT_GT(all.done, 0);
    EXPECT_EQ(serverBroke, 0);
    EXPECT_EQ(ordersOff.toStdString(), "");
    EXPECT_EQ(totalsOff.toStdString(), "");
}

// One desk of the test above, in a process of its own: nothing in an ordinary run.
TEST(DeskProcess, Works) {
    const QStringList task = qEnvironmentVariable(kDeskVariable).split(u'|');
    if (task.size() < 3)
        GTEST_SKIP() << "only run as a desk of DesksLoadDbTest";
    const int desk = task[0].toInt();
    const int seconds = task[1].toInt();
    db::Connection conn(settingsFrom(task.mid(2).join(u'|')));
    conn.open();
    app::prepareDatabase(conn);
    core::TDM_data dm(conn);
    core::DM_data = &dm;
    ASSERT_TRUE(core::LoadLoginState(dm, clerkOf(desk), {}));
    Desk work(conn, desk);
    const DeskFigures f = work.run(seconds);
    std::cout << f.line().toStdString() << std::endl << work.reasons().toStdString() << std::endl;
    core::DM_data = nullptr;
}
