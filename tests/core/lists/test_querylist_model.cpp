/*
 * Database tests for ListModel, a paged row model over a SQL statement. The fixture seeds 300
 * CarRepInfo rows with repeating dates, names and amounts, and each test configures a model, opens
 * it, then checks rowCount, sums, order, locate, ticks, or the SQL the model builds. Set the
 * connection, columns, statement and lookups before open(); a second open() drops all ticks. The
 * lookup tests compare a model that reads names by lookups with one that joins the same tables in
 * its own statement, and require row-by-row agreement under every sort. pageRowsSql, pageKeySql
 * and totalsSql return the generated statements so tests can inspect them without running them.
 */
#include "core/lists/ListModel.h"
#include "db/DateTimeText.h"
#include "db/Query.h"
#include "support/AppTest.h"

#include <tuple>

using namespace Qt::StringLiterals;
using namespace core;

namespace {

class ListModelDbTest : public AppDbTest {
protected:
    // The tests tick and index rows up to 200 and check ordering over every row, so this count
    // must stay above 200.
    static constexpr int kRows = 300;

    void SetUp() override {
        AppDbTest::SetUp();
        db::Transaction tx(conn());
        // Worked row: for i = 45 the date is 2024-01-06 08:00 (45 % 40 = 5 days, 8 + 45 % 3 = 8
        // hours), the name is "Cust22" (odd i, 45 % 23 = 22), and the amount is 100 (45 % 9 = 0).
        for (int i = 0; i < kRows; ++i) {
            // Dates repeat (ties broken by the key); every seventh name is missing, names repeat
            // with different letter case; amounts repeat.
            const QDateTime date(QDate(2024, 1, 1).addDays(i % 40), QTime(8 + i % 3, 0));
            // Same number, different case: i = 5 gives "Cust5" and i = 74 gives "CUST5". Every i
            // with i % 7 == 0 (such as 28) leaves the name NULL.
            const QVariant name = i % 7 == 0 ? QVariant() : QVariant(i % 2 ? u"Cust%1"_s.arg(i % 23) : u"CUST%1"_s.arg(i % 23));
            // CarCode is zero-padded to four digits (ZL-0045), so it is unique and sorts like i.
            // FixNum is not set here; tests read it back through key().
            exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, UserName, ZujinMoneys, DanjuFlags) "
                 "VALUES (?, 0, ?, 1, ?, ?, 0)"_s,
                 {u"ZL-%1"_s.arg(i, 4, 10, QLatin1Char('0')), date, name, QString::number(100 + (i % 9) * 12.5)});
        }
        tx.commit();
    }

    // Shared setup. The default order is CarDate descending (false means descending, as the first
    // test checks). The bound 0 selects FixType 0, so rows seeded with other FixType values stay
    // out unless a test replaces the statement.
    void setUpModel(ListModel& m) {
        m.setConnection(&conn());
        m.setColumns({{u"CarCode"_s, u"单号"_s}, {u"UserName"_s, u"客户"_s}, {u"CarDate"_s, u"日期"_s}});
        m.setKeyField(u"FixNum"_s);
        m.setCodeField(u"CarCode"_s);
        m.setDefaultOrder({{u"CarDate"_s, false}});
        m.setSumFields({u"ZujinMoneys"_s});
        m.setStatement(u"select a.* from CarRepInfo a where a.FixType = ?"_s, {0});
        m.setTickable(true);
    }

    // The first row, in the model's order, for which `match` holds; -1 when none.
    static int firstRow(const ListModel& m, const std::function<bool(const QVariant&)>& match, const QString& field) {
        // A linear scan in the model's current order. It is the reference that locate() must
        // match.
        for (int r = 0; r < m.rowCount(); ++r)
            if (match(m.value(r, field)))
                return r;
        return -1;
    }
};

TEST_F(ListModelDbTest, PagesFollowTheOrderAndTotalsComeFromTheDatabase) {
    ListModel m;
    setUpModel(m);
    m.open();
    ASSERT_EQ(m.rowCount(), kRows);
    ASSERT_EQ(m.sums().size(), 1);
    // Exact expectation: nine consecutive rows total 1350 (100 to 200 in steps of 12.5). 33 full
    // cycles plus i = 297..299 (100 + 112.5 + 125) gives 44887.5.
    Money expected;
    for (int i = 0; i < kRows; ++i)
        expected += *Money::parse(QString::number(100 + (i % 9) * 12.5));
    EXPECT_EQ(m.sums()[0], expected);
    // Descending by date, then by key: every later row is not newer, across page edges.
    QDateTime previous = db::dateTimeFromDb(m.value(0, u"CarDate"_s));
    // The first loop pass compares row 0 with itself, which passes through the equality branch.
    qint64 previousKey = m.key(0).toLongLong();
    QSet<QString> seen;
    for (int r = 0; r < kRows; ++r) {
        const QDateTime d = db::dateTimeFromDb(m.value(r, u"CarDate"_s));
        const qint64 k = m.key(r).toLongLong();
        // On equal dates the key must not rise, so both date and key run descending.
        ASSERT_TRUE(d < previous || (d == previous && k <= previousKey)) << r;
        previous = d;
        previousKey = k;
        seen.insert(m.code(r));
    }
    // CarCode is unique, so 300 distinct codes show that no row repeats or goes missing between
    // pages.
    EXPECT_EQ(seen.size(), kRows);

    // Rows streamed for export come in the same order.
    int at = 0;
    // Returning true keeps the walk going. The edit test below shows that returning false stops it
    // after the current row.
    m.forEachRow([&](const RowRecord& rec) {
        EXPECT_EQ(rec.text(u"CarCode"_s), m.code(at)) << at;
        ++at;
        return true;
    });
    EXPECT_EQ(at, kRows);
}

// For each sort, locate must give the same first match as a linear scan. Exact matching compares
// whole values ignoring case; inexact matching tests for a contained substring ignoring case. NULL
// never matches.
TEST_F(ListModelDbTest, SortingAndLocateAgreeWithTheShownOrder) {
    ListModel m;
    setUpModel(m);
    m.open();
    auto equalsText = [](const QString& t) {
        return [t](const QVariant& v) { return !v.isNull() && v.toString().compare(t, Qt::CaseInsensitive) == 0; };
    };
    struct Sort {
        QString field;
        bool ascending;
    };
    // Sorts carry over from one iteration to the next. The empty field keeps the default order,
    // and the last entry leaves ZujinMoneys ascending, which is checked after the loop.
    for (const auto& sort : {Sort{QString(), false}, Sort{u"UserName"_s, true}, Sort{u"UserName"_s, false},
                             Sort{u"ZujinMoneys"_s, true}}) {
        if (!sort.field.isEmpty())
            m.sortByField(sort.field, sort.ascending);
        SCOPED_TRACE(m.sortText().toStdString());
        EXPECT_EQ(m.rowCount(), kRows);
        // "cust5" matches both "Cust5" and "CUST5", whichever comes first in the current order.
        EXPECT_EQ(m.locate(u"UserName"_s, u"cust5"_s, true), firstRow(m, equalsText(u"cust5"_s), u"UserName"_s));
        EXPECT_EQ(m.locate(u"UserName"_s, u"ST1"_s, false),
                  firstRow(m, [](const QVariant& v) { return v.toString().toUpper().contains(u"ST1"_s); }, u"UserName"_s));
        EXPECT_EQ(m.locate(u"CarCode"_s, u"zl-0123"_s, true), firstRow(m, equalsText(u"ZL-0123"_s), u"CarCode"_s));
        // 137.5 is 100 + 3 × 12.5, the amount of every row with i % 9 == 3.
        EXPECT_EQ(m.locate(u"ZujinMoneys"_s, u"137.5"_s, true),
                  firstRow(m, [](const QVariant& v) { return !v.isNull() && v.toDouble() == 137.5; }, u"ZujinMoneys"_s));
        // Date-only text matches any time on that day.
        EXPECT_EQ(m.locate(u"CarDate"_s, u"2024-01-05"_s, true),
                  firstRow(m, [](const QVariant& v) { return db::dateTimeFromDb(v).date() == QDate(2024, 1, 5); },
                           u"CarDate"_s));
        // With a time, only that exact moment matches, e.g. i = 4 (day index 4, 8 + 4 % 3 = 9
        // hours).
        EXPECT_EQ(m.locate(u"CarDate"_s, u"2024-01-05 09:00"_s, true),
                  firstRow(m, [](const QVariant& v) { return db::dateTimeFromDb(v) == QDateTime(QDate(2024, 1, 5), QTime(9, 0)); },
                           u"CarDate"_s));
        EXPECT_EQ(m.locate(u"UserName"_s, u"nobody"_s, false), -1);
        // Text that cannot be read as a number yields -1 for a money field.
        EXPECT_EQ(m.locate(u"ZujinMoneys"_s, u"abc"_s, true), -1);
    }
    EXPECT_EQ(m.sortText(), u"ZujinMoneys ASC"_s);
    EXPECT_LE(m.value(0, u"ZujinMoneys"_s).toDouble(), m.value(kRows - 1, u"ZujinMoneys"_s).toDouble());
}

// Names read as lookups are those a join in the statement reads: the same rows, count, sums and
// order whichever column sorts (names repeat, are missing or belong to nobody, come from either of
// two tables), and locate and ticks find the same rows. The count and the pages in the list's own
// order leave the join out; a page's rows look the names up for those rows only, without a join.
// A list's page reads the names of the lookups it holds now, whatever it read before.
TEST_F(ListModelDbTest, APageReadsTheLookupsSetLast) {
    ListModel m;
    setUpModel(m);
    // A lookup is a join clause on alias b plus pairs of output name and expression. Each
    // setLookups call replaces the whole set, so the later checks find only the newest names.
    m.setLookups({{u" left join DepartPeson p on p.C_code = b.InputMan"_s, {{u"InputManName"_s, u"p.C_name"_s}}}});
    EXPECT_TRUE(m.pageRowsSql(1).contains(u"AS InputManName"_s));
    m.setLookups({StaffNameLookup(u"JSMan"_s, u"JSManName"_s)});
    EXPECT_FALSE(m.pageRowsSql(1).contains(u"InputManName"_s));
    EXPECT_TRUE(m.pageRowsSql(1).contains(u"AS JSManName"_s));
    m.setLookups({});
    EXPECT_FALSE(m.pageRowsSql(1).contains(u"ManName"_s));
}

// A page's rows are read by their keys whatever the keys hold (quotes, backslashes, braces,
// commas, the word NULL); on PostgreSQL in one statement for any number of keys.
TEST_F(ListModelDbTest, APageReadsItsRowsByAnyKey) {
    // Keys holding quotes, a backslash, braces, a comma, a blank, the literal word NULL and an
    // apostrophe. FixType 5 keeps them apart from the seeded rows.
    const QStringList codes{u"ZL-\"q\""_s, u"ZL-\\b"_s, u"ZL-{a,b}"_s, u"ZL- x"_s, u"NULL"_s, u"ZL-'s"_s};
    for (const QString& code : codes)
        exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, UserName, DanjuFlags) "
             "VALUES (?, 5, '2024-03-01 08:00:00', 1, ?, 0)"_s,
             {code, code});
    ListModel m;
    setUpModel(m);
    // Switches the key from numeric FixNum to these text codes.
    m.setKeyField(u"CarCode"_s);
    m.setStatement(u"select a.* from CarRepInfo a where a.FixType = ?"_s, {5});
    m.open();
    ASSERT_EQ(m.rowCount(), codes.size());
    QStringList read;
    for (int r = 0; r < m.rowCount(); ++r) {
        // UserName was seeded equal to CarCode, so each row proves it was fetched by its own key.
        EXPECT_EQ(m.value(r, u"UserName"_s).toString(), m.value(r, u"CarCode"_s).toString()) << r;
        read << m.value(r, u"UserName"_s).toString();
    }
    read.sort();
    QStringList expected = codes;
    expected.sort();
    EXPECT_EQ(read, expected);
    // Outside SQLite, the SQL text for one key equals the text for a full page, so the statement
    // does not grow with the number of keys.
    if (!conn().isSqlite())
        EXPECT_EQ(m.pageRowsSql(1), m.pageRowsSql(ListModel::kPageSize));
}

TEST_F(ListModelDbTest, LookupsReadLikeJoinsInTheStatement) {
    exec(u"INSERT INTO DepartPeson (C_code, C_name) VALUES ('S1', '王五'), ('S2', '李四'), ('S3', '王五'), ('S4', NULL)"_s);
    exec(u"INSERT INTO Z_sys_user (C_userid, C_username, C_deptid) VALUES ('U1', '操作员甲', 0)"_s);
    // InputMan cycles through S1 and S3 (both named 王五), S2, S4 (NULL name), GONE (no person), and
    // NULL (FixNum % 6 == 5 has no WHEN). JSMan is U1 (only a user), S2 (only staff), or NULL.
    exec(u"UPDATE CarRepInfo SET InputMan = CASE FixNum % 6 WHEN 0 THEN 'S1' WHEN 1 THEN 'S2' WHEN 2 THEN 'S3' "
         "WHEN 3 THEN 'S4' WHEN 4 THEN 'GONE' END, JSMan = CASE FixNum % 3 WHEN 0 THEN 'U1' WHEN 1 THEN 'S2' END"_s);
    ListModel joined;
    setUpModel(joined);
    // The reference model: names come from joins in its own statement, and COALESCE prefers the
    // DepartPeson name over the user name.
    joined.setStatement(u"select a.*, p.C_name AS InputManName, COALESCE(p2.C_name, u2.C_username) AS JSManName "
                        "from CarRepInfo a left join DepartPeson p on p.C_code = a.InputMan "
                        "left join DepartPeson p2 on p2.C_code = a.JSMan left join Z_sys_user u2 on u2.C_userid = a.JSMan "
                        "where a.FixType = ?"_s,
                        {0});
    ListModel looked;
    setUpModel(looked);
    looked.setLookups({{u" left join DepartPeson p on p.C_code = b.InputMan"_s, {{u"InputManName"_s, u"p.C_name"_s}}},
                       StaffNameLookup(u"JSMan"_s, u"JSManName"_s)});
    joined.open();
    looked.open();
    // Neither the totals nor the page rows join anything. Only the sorted key page may join.
    EXPECT_FALSE(looked.totalsSql().contains(u"DepartPeson"_s));
    EXPECT_FALSE(looked.pageRowsSql(ListModel::kPageSize).contains(u" join "_s, Qt::CaseInsensitive));

    struct Sort {
        QString field;
        bool ascending;
    };
    for (const auto& sort : {Sort{QString(), false}, Sort{u"InputManName"_s, true}, Sort{u"InputManName"_s, false},
                             Sort{u"JSManName"_s, true}, Sort{u"JSManName"_s, false}, Sort{u"UserName"_s, true}}) {
        if (!sort.field.isEmpty()) {
            joined.sortByField(sort.field, sort.ascending);
            looked.sortByField(sort.field, sort.ascending);
        }
        SCOPED_TRACE(looked.sortText().toStdString());
        // Sorted by the name, the page of keys joins for it (by a name that says where it comes
        // from, name by name from each table); in other orders it does not.
        EXPECT_EQ(looked.pageKeySql().contains(u"DepartPeson"_s), sort.field.endsWith(u"ManName"_s));
        EXPECT_EQ(looked.pageKeySql().contains(u"UNION ALL"_s), sort.field == u"JSManName"_s && !isPostgres());
        // Count, sums, keys and both names must match the joined model row by row in this sort.
        ASSERT_EQ(looked.rowCount(), joined.rowCount());
        EXPECT_EQ(looked.sums(), joined.sums());
        for (int r = 0; r < joined.rowCount(); ++r) {
            ASSERT_EQ(looked.key(r), joined.key(r)) << r;
            ASSERT_EQ(looked.value(r, u"InputManName"_s), joined.value(r, u"InputManName"_s)) << r;
            ASSERT_EQ(looked.value(r, u"JSManName"_s), joined.value(r, u"JSManName"_s)) << r;
        }
        const std::tuple<QString, QString, bool> searches[] = {
            {u"InputManName"_s, u"王五"_s, true}, {u"InputManName"_s, u"李"_s, false}, {u"CarCode"_s, u"zl-0123"_s, true}};
        for (const auto& [field, text, exact] : searches)
            EXPECT_EQ(looked.locate(field, text, exact), joined.locate(field, text, exact)) << field.toStdString();
        // Ticking the same row positions in both models must yield the same keys in the same
        // order.
        looked.setTicked(5, true);
        joined.setTicked(5, true);
        looked.setTicked(200, true);
        joined.setTicked(200, true);
        const auto a = looked.tickedRows(), b = joined.tickedRows();
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(a[i].key, b[i].key);
    }
}

// A list without rows learns its fields, the looked-up names too, from the statement of a page's
// rows with a key that matches nothing: no statement joins the names' tables (PostgreSQL planned a
// join of every lookup only to learn the columns).
TEST_F(ListModelDbTest, AnEmptyListLearnsItsFieldsWithoutJoiningTheNames) {
    // FixType 3 matches none of the seeded rows, so the model must learn its fields without any
    // row.
    ListModel m;
    setUpModel(m);
    m.setLookups({StaffNameLookup(u"InputMan"_s, u"InputManName"_s), StaffNameLookup(u"JSMan"_s, u"JSManName"_s)});
    m.setStatement(u"select a.* from CarRepInfo a where a.FixType = ?"_s, {3});
    QStringList ran;
    // Records every statement run during open(). The observer is cleared straight after so later
    // queries are not captured.
    db::Query::setObserver([&ran](const db::Connection&, const QString& sql, const QVariantList&) { ran << sql; });
    m.open();
    db::Query::setObserver({});
    EXPECT_EQ(m.rowCount(), 0);
    for (const QString& field : {u"CarCode"_s, u"FixNum"_s, u"InputManName"_s, u"JSManName"_s})
        EXPECT_TRUE(m.hasField(field)) << field.toStdString();
    // Looked-up names follow the statement's columns, with the last lookup last. Case is folded
    // because the database may change it.
    EXPECT_EQ(m.fieldNames().last().toLower(), u"jsmanname"_s);
    ASSERT_FALSE(ran.isEmpty());
    for (const QString& sql : ran)
        EXPECT_FALSE(sql.contains(u" join "_s, Qt::CaseInsensitive)) << sql.toStdString();
}

TEST_F(ListModelDbTest, TickedRowsComeInListOrder) {
    ListModel m;
    setUpModel(m);
    m.open();
    // Ticked out of order, returned in list order: 3, 130, 200.
    m.setTicked(200, true);
    m.setTicked(3, true);
    m.setTicked(130, true);
    auto rows = m.tickedRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].code, m.code(3));
    EXPECT_EQ(rows[1].code, m.code(130));
    EXPECT_EQ(rows[2].code, m.code(200));
    // Tick all, then untick row 0: 299 rows remain, starting at row 1.
    m.setAllTicked(true);
    m.setTicked(0, false);
    rows = m.tickedRows();
    ASSERT_EQ(rows.size(), size_t(kRows - 1));
    EXPECT_EQ(rows.front().code, m.code(1));
    m.open();
    EXPECT_FALSE(m.hasTickedRows());
}

TEST_F(ListModelDbTest, StatementsWithTheirOwnOrderAreReadWhole) {
    ListModel m;
    m.setConnection(&conn());
    m.setColumns({{u"UserName"_s, u"客户"_s}, {u"Total"_s, u"合计"_s}});
    m.setSumFields({u"Total"_s});
    // A statement with its own GROUP BY and ORDER BY is read whole. Sums, sorting and locate then
    // work on the loaded rows.
    m.setWholeStatement(u"select a.UserName, SUM(a.ZujinMoneys) AS Total, COUNT(*) AS Cnt from CarRepInfo a "
                        "where a.UserName like ? group by a.UserName order by a.UserName"_s,
                        {u"Cust1%"_s});
    m.open();
    ASSERT_GT(m.rowCount(), 0);
    Money total;
    for (int r = 0; r < m.rowCount(); ++r)
        total += Money::fromDb(m.value(r, u"Total"_s)).value_or(Money());
    EXPECT_EQ(m.sums()[0], total);
    m.sortByField(u"Total"_s, false);
    EXPECT_GE(m.value(0, u"Total"_s).toDouble(), m.value(m.rowCount() - 1, u"Total"_s).toDouble());
    const int row = m.locate(u"UserName"_s, u"cust11"_s, true);
    ASSERT_GE(row, 0);
    EXPECT_EQ(m.value(row, u"UserName"_s).toString().toLower(), u"cust11"_s);
}

TEST_F(ListModelDbTest, LocalEditsOfAListReadWholeReachItsRowsInOrder) {
    ListModel m;
    m.setConnection(&conn());
    m.setColumns({{u"CarCode"_s, u"单号"_s}, {u"UserName"_s, u"客户"_s}});
    m.setKeyField(u"FixNum"_s);
    m.setWholeStatement(u"select a.FixNum, a.CarCode, a.UserName from CarRepInfo a order by a.CarCode desc"_s, {});
    // The callback accepts every edit, so setData succeeds for the editable UserName column.
    m.setEditableFields({u"UserName"_s}, [](int, const QString&, const QVariant&) { return true; });
    m.open();
    // Row 1, column 1 is UserName of the second row in CarCode-descending order.
    ASSERT_TRUE(m.setData(m.index(1, 1), u"edited"_s, Qt::EditRole));
    QStringList streamed;
    m.forEachRow([&](const RowRecord& rec) {
        streamed << rec.text(u"UserName"_s);
        return streamed.size() < 3;
    });
    ASSERT_EQ(streamed.size(), 3);
    EXPECT_EQ(streamed[1], u"edited"_s);
    EXPECT_NE(streamed[0], u"edited"_s);
    EXPECT_NE(streamed[2], u"edited"_s);
}

} // namespace
