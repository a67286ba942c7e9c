// A list holds the rows its query found, whatever another workstation saves afterwards, and an
// action on its rows acts on exactly those it shows: a row changed or gone since is named, never
// acted on, and a row added since is never touched.

#include "app/ServerCatalog.h"
#include "core/lists/ListAction.h"
#include "core/lists/ListModel.h"
#include "db/Error.h"
#include "db/Query.h"
#include "support/AppTest.h"
#include "support/DbTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace core;

namespace {

// A database a second workstation can reach: a SQLite file or the PostgreSQL test database, with
// 600 orders of store 1 (more than four pages) and a few of store 2.
class ListSnapshotDbTest : public ::testing::TestWithParam<bool> {
protected:
    static constexpr int kListed = 600;

    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        conn_ = testsupport::openFreshSharedDatabase(dir_.filePath(u"lists.db"_s));
        db::Transaction tx(*conn_);
        for (int i = 0; i < kListed + 20; ++i)
            testsupport::seedExec(*conn_,
                                  u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, ZujinMoneys, DanjuFlags) "
                                  "VALUES (?, 0, ?, ?, 100, 0)"_s,
                                  {code(i), QDateTime(QDate(2024, 1, 1).addDays(i), QTime(9, 0)), i < kListed ? 1 : 2});
        tx.commit();
        other_ = testsupport::openSecondConnection(*conn_);
    }

    void TearDown() override {
        other_.reset();
        testsupport::dropFreshDatabase(std::move(conn_));
    }

    static QString code(int i) { return u"ZL-%1"_s.arg(i, 4, 10, QLatin1Char('0')); }

    // Store 1's orders, newest first; in the background (the docked lists) or read at once.
    void open(ListModel& m) {
        m.setConnection(conn_.get());
        m.setColumns({{u"CarCode"_s, u"单号"_s}, {u"ZujinMoneys"_s, u"租金"_s}});
        m.setKeyField(u"FixNum"_s);
        m.setCodeField(u"CarCode"_s);
        m.setDefaultOrder({{u"CarDate"_s, false}});
        m.setSumFields({u"ZujinMoneys"_s});
        m.setBackgroundTotals(GetParam());
        m.setStatement(u"select a.* from CarRepInfo a where a.FixType = 0 and a.DepartID = ?"_s, {1});
        m.open();
        m.waitForTotals();
        QCoreApplication::processEvents();
    }

    // Another workstation, after the query: one new order of store 1, a rent changed on a row
    // the list has shown and on one it has not, an order deleted, one moved to store 2.
    void otherWorkstationSaves() {
        testsupport::seedExec(*other_,
                              u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, ZujinMoneys, DanjuFlags) "
                              "VALUES ('ZL-NEW', 0, '2030-01-01 09:00:00', 1, 100, 0)"_s);
        testsupport::seedExec(*other_, u"UPDATE CarRepInfo SET ZujinMoneys = 555 WHERE CarCode IN (?, ?)"_s,
                              {shownChanged(), unshownChanged()});
        testsupport::seedExec(*other_, u"DELETE FROM CarRepInfo WHERE CarCode = ?"_s, {deleted()});
        testsupport::seedExec(*other_, u"UPDATE CarRepInfo SET DepartID = 2 WHERE CarCode = ?"_s, {movedAway()});
    }
    // An action over `rows` that writes nothing and notes each row it acts on.
    ListActionReport actRecording(const std::vector<ListRow>& rows, QStringList& actedOn) {
        ListActionSpec spec;
        spec.rows = {u"CarRepInfo"_s, u"FixNum"_s, u"CarCode"_s};
        spec.act = [&](const ListRow& row) -> std::optional<QString> {
            actedOn << row.code;
            return std::nullopt;
        };
        return ActOnRows(*conn_, rows, spec);
    }

    // Positions in the list (newest first): row r shows order kListed - 1 - r.
    static QString at(int row) { return code(kListed - 1 - row); }
    static QString shownChanged() { return at(3); }
    static QString unshownChanged() { return at(400); }
    static QString deleted() { return at(300); }
    static QString movedAway() { return at(450); }

    QTemporaryDir dir_;
    std::unique_ptr<db::Connection> conn_;
    std::unique_ptr<db::Connection> other_;
};

TEST_P(ListSnapshotDbTest, TheListShowsTheRowsItsQueryFound) {
    ListModel m;
    open(m);
    ASSERT_EQ(m.rowCount(), kListed);
    const Money sum = m.sums().value(0);
    (void)m.displayText(3, u"CarCode"_s); // the first page is painted
    otherWorkstationSaves();

    // Every page shows the rows found, in their places; none appears that the query did not find.
    QStringList codes;
    for (int r = 0; r < m.rowCount(); ++r)
        codes << m.key(r).toString();
    EXPECT_EQ(m.rowCount(), kListed);
    EXPECT_EQ(m.sums().value(0), sum);
    for (int r : {0, 3, 128, 299, 301, 400, 599})
        EXPECT_EQ(m.displayText(r, u"CarCode"_s), at(r)) << r;
    // A row deleted or moved out of the conditions shows as gone in its place.
    for (int r : {300, 450}) {
        EXPECT_TRUE(m.isGone(r)) << r;
        EXPECT_EQ(m.data(m.index(r, 0)).toString(), ListModel::goneText());
    }
    EXPECT_FALSE(m.isGone(299));
    // A row not painted before shows what is stored now.
    EXPECT_EQ(m.value(400, u"ZujinMoneys"_s).toString().toDouble(), 555.0);

    // 搜索 finds the rows held, never the one added since.
    EXPECT_EQ(m.locate(u"CarCode"_s, at(520), true), 520);
    EXPECT_EQ(m.locate(u"CarCode"_s, u"ZL-NEW"_s, true), -1);

    // 导出 and 全选 take exactly the rows 合计 counts, the gone ones named as such.
    int exported = 0, goneExported = 0;
    m.forEachRow([&](const RowRecord& r) {
        ++exported;
        goneExported += r.text(u"CarCode"_s) == ListModel::goneText();
        return true;
    });
    EXPECT_EQ(exported, kListed);
    EXPECT_EQ(goneExported, 2);
    m.setAllTicked(true);
    EXPECT_EQ(m.tickedRows().size(), size_t(kListed));
    EXPECT_EQ(m.allRows().size(), size_t(kListed));
}

// 搜索 highlights the row the list holds where the list holds it, after another workstation saved:
// the first row, dated back there, is still the first; a row changed to match is found in its
// place; a row added or deleted there is not found.
TEST_P(ListSnapshotDbTest, LocateHighlightsTheFirstMatchingRowInTheListsOrder) {
    ListModel m;
    open(m);
    otherWorkstationSaves();
    testsupport::seedExec(*other_, u"UPDATE CarRepInfo SET CarDate = '2000-01-01 09:00:00' WHERE CarCode = ?"_s, {at(0)});
    const struct {
        const char16_t* field;
        QString text;
        bool exact;
        int row;
    } searches[] = {
        {u"ZujinMoneys", u"555"_s, true, 3},
        {u"CarCode", at(0), true, 0},
        {u"CarCode", at(520), true, 520},
        {u"CarCode", u"zl-05"_s, false, kListed - 1 - 599},
        {u"CarCode", u"ZL-NEW"_s, true, -1},
        {u"CarCode", deleted(), true, -1},
        {u"CarDate", u"2024-01-05"_s, true, kListed - 1 - 4},
    };
    for (const auto& s : searches)
        EXPECT_EQ(m.locate(QString::fromUtf16(s.field), s.text, s.exact), s.row)
            << QString::fromUtf16(s.field).toStdString() << " " << s.text.toStdString();
}

TEST_P(ListSnapshotDbTest, AnActionActsOnTheRowsShownAndNamesTheRest) {
    ListModel m;
    open(m);
    (void)m.displayText(3, u"CarCode"_s);
    m.setAllTicked(true);
    const std::vector<ListRow> shown = m.tickedRows();
    otherWorkstationSaves();

    QStringList actedOn;
    const ListActionReport report = actRecording(shown, actedOn);

    EXPECT_EQ(report.shown, kListed);
    EXPECT_FALSE(actedOn.contains(u"ZL-NEW"_s)) << "a row saved after the query is never touched";
    for (const QString& c : {shownChanged(), unshownChanged(), deleted(), movedAway()})
        EXPECT_FALSE(actedOn.contains(c)) << c.toStdString();
    EXPECT_EQ(report.done.size(), kListed - 4);
    const QString message = report.message();
    EXPECT_TRUE(message.startsWith(u"批量处理完成，共 600 张单据，其中 4 张未处理："_s)) << message.toStdString();
    EXPECT_TRUE(message.contains(movedAway() + u"："_s + ListActionReport::changedText())) << message.toStdString();
    EXPECT_TRUE(message.contains(shownChanged() + u"："_s + ListActionReport::changedText())) << message.toStdString();
    EXPECT_TRUE(message.contains(unshownChanged() + u"："_s + ListActionReport::changedText())) << message.toStdString();
    EXPECT_TRUE(message.contains(deleted() + u"："_s + ListActionReport::goneText())) << message.toStdString();
}

TEST_P(ListSnapshotDbTest, AllOrNoneWritesNothingWhenOneRowChangedSinceShown) {
    ListModel m;
    open(m);
    m.setTicked(0, true);
    m.setTicked(3, true);
    m.setTicked(5, true);
    const std::vector<ListRow> shown = m.tickedRows();
    ASSERT_EQ(shown.size(), 3u);
    otherWorkstationSaves();

    const auto notes = [&] {
        db::Query q(*conn_, u"SELECT COUNT(*) FROM z_sys_log WHERE c_remarks = 'acted'"_s);
        q.exec();
        return q.next() ? q.integer(0) : -1;
    };
    ListActionSpec spec;
    spec.rows = {u"CarRepInfo"_s, u"FixNum"_s, u"CarCode"_s};
    spec.allOrNone = true;
    spec.act = [&](const ListRow& row) -> std::optional<QString> {
        db::Query(*conn_, u"INSERT INTO z_sys_log (c_userid, c_menu, c_remarks) VALUES ('1001', ?, 'acted')"_s)
            .bind(row.code)
            .exec();
        return std::nullopt;
    };
    const ListActionReport report = ActOnRows(*conn_, shown, spec);
    EXPECT_FALSE(report.allDone());
    EXPECT_TRUE(report.rolledBack);
    EXPECT_EQ(notes(), 0) << "one changed row undoes the others";
    EXPECT_TRUE(report.message().contains(shownChanged())) << report.message().toStdString();
}

TEST_P(ListSnapshotDbTest, ARefusalOrAnErrorLeavesThatRowAndNamesIt) {
    ListModel m;
    open(m);
    m.setTicked(0, true);
    m.setTicked(1, true);
    m.setTicked(2, true);
    ListActionSpec spec;
    spec.rows = {u"CarRepInfo"_s, u"FixNum"_s, u"CarCode"_s};
    spec.act = [](const ListRow& row) -> std::optional<QString> {
        if (row.code == at(1))
            return u"已经封单不能在修改！"_s;
        if (row.code == at(2))
            throw db::Error(u"save"_s, u"数据库正忙"_s);
        return std::nullopt;
    };
    const ListActionReport report = ActOnRows(*conn_, m.tickedRows(), spec);
    EXPECT_EQ(report.done, QStringList{at(0)});
    EXPECT_EQ(report.message(), u"批量处理完成，共 3 张单据，其中 2 张未处理：\n%1：已经封单不能在修改！\n%2：数据库正忙"_s.arg(at(1), at(2)));
}

// A save another workstation had begun but not finished when the query read the list (its
// write made in a savepoint, as the program's saves make theirs) finished afterwards: the row the
// list found is not the row stored, and an action over 全选 names it instead of acting on it.
TEST_P(ListSnapshotDbTest, ARowASaveInFlightAtTheQueryChangedCountsAsChanged) {
    db::Transaction other(*other_);
    db::Transaction savepoint(*other_);
    testsupport::seedExec(*other_, u"UPDATE CarRepInfo SET ZujinMoneys = 777 WHERE CarCode = ?"_s, {at(500)});
    savepoint.commit();
    ListModel m;
    open(m);
    other.commit();
    m.setAllTicked(true);

    QStringList actedOn;
    const ListActionReport report = actRecording(m.tickedRows(), actedOn);
    EXPECT_FALSE(actedOn.contains(at(500)));
    EXPECT_EQ(report.done.size(), kListed - 1);
    EXPECT_TRUE(report.message().contains(at(500) + u"："_s + ListActionReport::changedText())) << report.message().toStdString();
}

// An action that may be acted on again gives what the same action row by row gives: a row it
// refuses after writing keeps nothing of it, every other row is written once, and the report is
// the same.
TEST_P(ListSnapshotDbTest, ARedoableActionEndsAsTheSameActionRowByRow) {
    ListModel m;
    open(m);
    for (int r = 0; r < 300; ++r)
        m.setTicked(r, true);
    const std::vector<ListRow> shown = m.tickedRows();
    otherWorkstationSaves();
    const auto notes = [&](const QString& remark) {
        db::Query q(*conn_, u"SELECT COUNT(*), COUNT(DISTINCT c_menu) FROM z_sys_log WHERE c_remarks = ?"_s);
        q.bind(remark).exec();
        return q.next() ? std::pair(q.integer(0), q.integer(1)) : std::pair(qint64(-1), qint64(-1));
    };
    const auto act = [&](bool redoable, const QString& remark) {
        ListActionSpec spec;
        spec.rows = {u"CarRepInfo"_s, u"FixNum"_s, u"CarCode"_s};
        spec.redoable = redoable;
        spec.act = [&, remark](const ListRow& row) -> std::optional<QString> {
            db::Query(*conn_, u"INSERT INTO z_sys_log (c_userid, c_menu, c_remarks) VALUES ('1001', ?, ?)"_s)
                .bind(row.code)
                .bind(remark)
                .exec();
            if (row.code == at(100))
                return u"已经封单不能在修改！"_s;
            if (row.code == at(290)) // another group of rows than the refusal's
                throw db::Error(u"save"_s, u"数据库正忙"_s);
            return std::nullopt;
        };
        return ActOnRows(*conn_, shown, spec);
    };
    const ListActionReport rowByRow = act(false, u"row by row"_s);
    const ListActionReport redone = act(true, u"redone"_s);
    EXPECT_EQ(redone.done, rowByRow.done);
    EXPECT_EQ(redone.message(), rowByRow.message());
    EXPECT_EQ(redone.done.size(), 300 - 3) << "two refused, one changed since shown";
    EXPECT_EQ(notes(u"redone"_s), std::pair(qint64(redone.done.size()), qint64(redone.done.size())));
    EXPECT_EQ(notes(u"row by row"_s), notes(u"redone"_s));
}

INSTANTIATE_TEST_SUITE_P(Reading, ListSnapshotDbTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("InTheBackground") : std::string("AtOnce");
                         });

} // namespace
