// The gross profit figures: each order's profit and margin, the summary per month, store and car
// with its days of use, the totals of the detail rows, and which orders the conditions select.

#include "support/AppTest.h"
#include "support/DbTest.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListQuery.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "db/Query.h"
#include "documents/OrderConditions.h"
#include "rental/Features.h"
#include "rental/lists/GrossProfitQuery.h"
#include "rental/lists/UntZulinMaoli.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMap>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
using documents::OrderGrouping;

namespace {

// Fixed "now" for the detail statement and the form's clock. CZ-3 below is expected as 超期未还
// because this moment falls after its contract end of 2026-11-05 with no return.
const QDateTime kGrossProfitNow(QDate(2026, 12, 10), QTime(12, 0));

// Fixture on DbTest without the form: it inserts orders row by row and runs the gross profit
// detail and summary statements straight against the connection.
class GrossProfitDbTest : public DbTest {
protected:
    // Inserts an order (a time-share rental unless FixType says otherwise) and returns its FixNum.
    qint64 addOrder(const QString& code, QMap<QString, QVariant> columns) {
        // CarCode always comes from the code argument and overrides any CarCode the caller put in
        // columns.
        columns.insert(u"CarCode"_s, code);
        // FixType defaults to 0 only when the caller gave none, so reservations (1) and long-term
        // orders (2) must pass it.
        if (!columns.contains(u"FixType"_s))
            columns.insert(u"FixType"_s, 0);
        QStringList marks;
        // One placeholder per column, counted after CarCode and FixType are inserted, so both are
        // bound too.
        for (int i = 0; i < columns.size(); ++i)
            marks << u"?"_s;
        // keys() and values() of a QMap both come in key order, so each ? lines up with its
        // column. RETURNING hands back the new FixNum.
        return scalar(u"INSERT INTO CarRepInfo ("_s + columns.keys().join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s)
                          + u") RETURNING FixNum"_s,
                      columns.values())
            .toLongLong();
    }

    int addStore(const QString& name) {
        // Every store these tests add carries DepartFlag 0; the returned DepartID goes into the
        // orders' DepartID.
        return scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"_s, {name}).toInt();
    }

    // The detail list as the form reads it.
    void openDetail(const documents::SqlPart& conditions = {}) {
        detail.setConnection(&conn());
        // The fixed now is passed rather than the wall clock, so state texts that depend on the
        // current time stay reproducible.
        rental::SetGrossProfitDetail(detail, conditions, kGrossProfitNow);
        // Opening runs the query. The model keeps its rows for detailCodes, value lookups and
        // DetailTotals.
        detail.open();
    }

    // The summary rows: field -> display-independent text of each value.
    QVector<QMap<QString, QVariant>> summary(OrderGrouping grouping, const documents::SqlPart& conditions = {},
                                             bool sqlite = false) {
        // The sqlite flag selects the SQLite form of the statement. The by-car test expects it to
        // carry an INDEXED BY hint and to return the same rows.
        const documents::SqlPart statement = rental::GrossProfitSummaryStatement(grouping, conditions, sqlite);
        db::Query q(conn(), statement.sql);
        // Parameters are bound in the order of their placeholders in the statement text.
        q.bindAll(statement.params).exec();
        QVector<QMap<QString, QVariant>> rows;
        while (q.next()) {
            QMap<QString, QVariant> row;
            const auto record = q.record();
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i).toLower(), q.value(i));
            rows << row;
        }
        return rows;
    }

    // The analysis' conditions: void orders left out unless "已作废" is chosen, long-term orders
    // only with "含长租数据" ticked.
    documents::SqlPart conditions(bool longTerm, const QString& state = {}) {
        core::ListDefinition d;
        d.storeFilterAlias = u"a"_s;
        // The fixed condition leaves void orders out. The long-term check and the status items are
        // then applied from the filter values below.
        d.fixedConditions = {documents::kNotVoidCondition};
        d.checkFilters = {documents::LongTermCheck()};
        d.statusItems = documents::OrderStatusItems(documents::conditions::RentalStates());
        core::ListFilterValues v;
        // CBChangzu is the long-term check box. False leaves FixType 2 orders out.
        v.checks.insert(u"CBChangzu"_s, longTerm);
        // An empty state gives -1, meaning no status item. A state missing from RentalStates also
        // gives -1 through indexOf.
        v.statusItem = state.isEmpty() ? -1 : int(documents::conditions::RentalStates().indexOf(state));
        const core::BuiltListQuery built = core::BuildListQuery(d, v, core::ListLogin{});
        // Only the conditions and their parameters are kept. Like the hand-written parts in these
        // tests, they start with " and" and are appended to the statement's own filter.
        return {built.conditions, built.params};
    }

    QStringList detailCodes() const {
        QStringList codes;
        // Codes are collected in display order, so tests check both which orders were selected and
        // how they are sorted.
        for (int r = 0; r < detail.rowCount(); ++r)
            codes << detail.code(r);
        return codes;
    }

    // Shared by openDetail and detailCodes; each openDetail call sets its statement and opens it
    // again.
    core::ListModel detail;
};

std::optional<Money> money(const QVariant& v) {
    // fromDb yields an optional Money, so expectations compare against Money values or parsed
    // optionals.
    return Money::fromDb(v);
}

TEST_F(GrossProfitDbTest, DetailRowsCarProfitMarginNamesAndTheirTotals) {
    exec(u"INSERT INTO DepartPeson (C_code, C_name) VALUES ('S1', '张三'), ('S2', '李四')"_s);
    const int store = addStore(u"天河店"_s);
    // No costs: the profit is the receivable, the margin 100.
    addOrder(u"ZL-1"_s, {{u"CarDate"_s, u"2026-12-01 10:00:00"_s}, {u"SumMoneys"_s, u"1000"_s}, {u"DepartID"_s, store},
                         {u"InputMan"_s, u"S1"_s}, {u"DaijiaMan2"_s, u"S2"_s}, {u"YewuMan"_s, u"S1"_s},
                         {u"YewuMan2"_s, u"S2"_s}});
    // Costs recorded; settled, refunded and visited: the state stops at "→已结算".
    addOrder(u"ZL-2"_s, {{u"CarDate"_s, u"2026-12-01 10:00:00"_s}, {u"SumMoneys"_s, u"800"_s},
                         {u"CBDaijiaMoney"_s, u"150.5"_s}, {u"CBYoufeiMoney"_s, u"50"_s}, {u"CBSumMoney"_s, u"200.5"_s},
                         {u"QucheDate"_s, u"2026-12-01 10:00:00"_s}, {u"HuanCarDate"_s, u"2026-12-03 10:00:00"_s},
                         {u"JiesuanDate"_s, u"2026-12-03 11:00:00"_s}, {u"EndHuifangDate"_s, u"2026-12-04 11:00:00"_s},
                         {u"DanjuFlags"_s, 8}, {u"YajinMoneys"_s, u"500"_s}, {u"YTYajinMoney"_s, u"500"_s}});
    // Receivable 0 or NULL: no margin. A long-term order counts; a reservation does not.
    addOrder(u"CZ-3"_s, {{u"FixType"_s, 2}, {u"CarDate"_s, u"2026-11-01 10:00:00"_s}, {u"SumMoneys"_s, u"0"_s},
                         {u"CBSumMoney"_s, u"50"_s}, {u"QucheDate"_s, u"2026-11-01 10:00:00"_s},
                         {u"CarEndDate"_s, u"2026-11-05 10:00:00"_s}});
    // ZL-4 has no amounts at all. It still lists, with a zero profit and a NULL margin.
    addOrder(u"ZL-4"_s, {{u"CarDate"_s, u"2026-10-01 10:00:00"_s}});
    // A reservation (FixType 1) stays out of the detail even with a receivable of 999.
    addOrder(u"YY-5"_s, {{u"FixType"_s, 1}, {u"CarDate"_s, u"2026-12-05 10:00:00"_s}, {u"SumMoneys"_s, u"999"_s}});

    // No extra conditions. Four rows are expected: every order but the reservation YY-5.
    openDetail();
    // Newest first; equal dates by the later order first.
    ASSERT_EQ(detailCodes(), (QStringList{u"ZL-2"_s, u"ZL-1"_s, u"CZ-3"_s, u"ZL-4"_s}));

    // Row 1 is ZL-1, because ZL-2 shares its date and sorts first. With no cost, the profit equals
    // the receivable of 1000.
    EXPECT_EQ(money(detail.value(1, u"MaoliMoney"_s)), Money::fromUnits(1000));
    EXPECT_DOUBLE_EQ(detail.value(1, u"MaoliLv"_s).toDouble(), 100.0);
    // Staff codes resolve through DepartPeson, so S1 shows as 张三.
    EXPECT_EQ(detail.value(1, u"InputManName"_s).toString(), u"张三"_s);
    EXPECT_EQ(detail.value(1, u"DaijiaManName"_s).toString().trimmed(), u"李四"_s);
    // Only DaijiaMan2 is set, and the name must not carry the separator meant for an empty first
    // driver.
    EXPECT_FALSE(detail.value(1, u"DaijiaManName"_s).toString().startsWith(u' '));
    // Both salesmen are joined by one space: S1 then S2.
    EXPECT_EQ(detail.value(1, u"YewuManName"_s).toString(), u"张三 李四"_s);
    EXPECT_EQ(detail.value(1, u"DepartName"_s).toString(), u"天河店"_s);
    // ZL-1 has no pickup, return or settlement date, so its state text is empty.
    EXPECT_EQ(detail.value(1, u"ZulinFlagName"_s).toString(), u""_s);

    // 800 − 200.5 = 599.5, and the margin is 599.5 × 100 / 800 = 74.9375.
    EXPECT_EQ(money(detail.value(0, u"MaoliMoney"_s)), Money::parse(u"599.5"));
    EXPECT_NEAR(detail.value(0, u"MaoliLv"_s).toDouble(), 74.9375, 1e-9);
    EXPECT_EQ(money(detail.value(0, u"CBDaijiaMoney"_s)), Money::parse(u"150.5"));
    // The state chain stops at 已结算 even though the deposit was refunded and a return visit was
    // recorded.
    EXPECT_EQ(detail.value(0, u"ZulinFlagName"_s).toString(), u"已取车→已还车→已结算"_s);

    // CZ-3: receivable 0 and cost 50 give a profit of −50. Its margin is NULL rather than a
    // division by zero.
    EXPECT_EQ(money(detail.value(2, u"MaoliMoney"_s)), Money::fromUnits(-50));
    EXPECT_TRUE(detail.value(2, u"MaoliLv"_s).isNull());
    // The car was picked up, never returned, and the fixed now lies past CarEndDate.
    EXPECT_EQ(detail.value(2, u"ZulinFlagName"_s).toString(), u"已取车→超期未还"_s);
    // A default Money compares equal to ZL-4's zero profit.
    EXPECT_EQ(money(detail.value(3, u"MaoliMoney"_s)), Money());
    EXPECT_TRUE(detail.value(3, u"MaoliLv"_s).isNull());

    // Totals over the four rows: receivable 1000 + 800 + 0 = 1800, cost 200.5 + 50 = 250.5, profit
    // 1000 + 599.5 − 50 = 1549.5.
    const rental::GrossProfitTotals totals = rental::DetailTotals(detail);
    EXPECT_EQ(totals.receivable, Money::fromUnits(1800));
    EXPECT_EQ(totals.cost, Money::parse(u"250.5"));
    EXPECT_EQ(totals.profit, Money::parse(u"1549.5"));
    EXPECT_EQ(rental::MarginText(totals), u"毛利率：86.08%"_s); // 1549.5 * 100 / 1800 = 86.083...
}

TEST_F(GrossProfitDbTest, SummaryMarginComesFromTheGroupsSumsAndDaysRunToTheReturnOrTheExtendedEnd) {
    // March: returned early (3 days), extended and not returned (to the extended end 03-12: 8
    // days), neither (to the contract end: 2 days).
    addOrder(u"ZL-1"_s, {{u"CarDate"_s, u"2026-03-01 09:00:00"_s}, {u"SumMoneys"_s, u"100"_s},
                         {u"CarBeginDate"_s, u"2026-03-01 10:00:00"_s}, {u"CarEndDate"_s, u"2026-03-10 10:00:00"_s},
                         {u"HuanCarDate"_s, u"2026-03-03 09:00:00"_s}});
    // The extension end 03-12 replaces the contract end 03-08. A cost of 270 on 300 gives this
    // order its 10% margin.
    addOrder(u"ZL-2"_s, {{u"CarDate"_s, u"2026-03-05 09:00:00"_s}, {u"SumMoneys"_s, u"300"_s}, {u"CBSumMoney"_s, u"270"_s},
                         {u"CarBeginDate"_s, u"2026-03-05 10:00:00"_s}, {u"CarEndDate"_s, u"2026-03-08 10:00:00"_s},
                         {u"XuzuDate"_s, u"2026-03-06 15:00:00"_s}, {u"XuzuEndDate"_s, u"2026-03-12 10:00:00"_s}});
    // No receivable but a cost of 30: the profit is −30, with no margin of its own, and the order
    // still counts in sumdan.
    addOrder(u"ZL-3"_s, {{u"CarDate"_s, u"2026-03-20 09:00:00"_s}, {u"CBSumMoney"_s, u"30"_s},
                         {u"CarBeginDate"_s, u"2026-03-20 10:00:00"_s}, {u"CarEndDate"_s, u"2026-03-21 08:00:00"_s}});
    // December of the same year comes first.
    addOrder(u"ZL-4"_s, {{u"CarDate"_s, u"2026-12-01 09:00:00"_s}, {u"SumMoneys"_s, u"50.5"_s},
                         {u"CarBeginDate"_s, u"2026-12-01 10:00:00"_s}, {u"CarEndDate"_s, u"2026-12-01 18:00:00"_s}});

    // Months come newest first across the year: December, then March.
    const auto months = summary(OrderGrouping::YearMonth);
    ASSERT_EQ(months.size(), 2);
    EXPECT_EQ(months[0][u"hj"_s].toString(), u"2026年12月"_s);
    // The December order begins and ends on the same date, which counts as one day.
    EXPECT_EQ(months[0][u"sumday"_s].toInt(), 1);
    const auto& march = months[1];
    EXPECT_EQ(march[u"hj"_s].toString(), u"2026年3月"_s);
    EXPECT_EQ(march[u"sumdan"_s].toInt(), 3);
    EXPECT_EQ(march[u"sumday"_s].toInt(), 13);
    EXPECT_EQ(money(march[u"summoneys"_s]), Money::fromUnits(400));
    EXPECT_EQ(money(march[u"cbsummoney"_s]), Money::fromUnits(300));
    EXPECT_EQ(money(march[u"maolimoney"_s]), Money::fromUnits(100)); // 100 + 30 - 30
    // 100 * 100 / 400, not the average of 100 %, 10 % and none.
    EXPECT_NEAR(march[u"maolilv"_s].toDouble(), 25.0, 1e-9);
    EXPECT_EQ(money(march[u"pjsummoneys"_s]), Money::fromUnits(200));  // of the two that have one
    EXPECT_EQ(money(march[u"pjcbsummoney"_s]), Money::fromUnits(150)); // (270 + 30) / 2
    // The profit is averaged over all three March orders: 100 / 3 = 33.3333. Receivable and cost
    // are averaged only over the orders that have them.
    EXPECT_EQ(money(march[u"pjmaolimoney"_s]), Money::parse(u"33.3333"));
}

TEST_F(GrossProfitDbTest, SummaryGroupsByStoreAndCar) {
    const int north = addStore(u"北店"_s);
    const int south = addStore(u"南店"_s);
    // The same plate 粤A1 appears in both stores, so grouping by store and grouping by car split
    // the orders differently.
    addOrder(u"ZL-1"_s, {{u"CarDate"_s, u"2026-03-01 09:00:00"_s}, {u"DepartID"_s, north}, {u"CarCPH"_s, u"粤A1"_s},
                         {u"CarName"_s, u"凯美瑞"_s}, {u"SumMoneys"_s, u"100"_s}});
    addOrder(u"ZL-2"_s, {{u"CarDate"_s, u"2026-04-01 09:00:00"_s}, {u"DepartID"_s, north}, {u"CarCPH"_s, u"粤A2"_s},
                         {u"SumMoneys"_s, u"200"_s}, {u"CBSumMoney"_s, u"200"_s}});
    addOrder(u"ZL-3"_s, {{u"CarDate"_s, u"2026-05-01 09:00:00"_s}, {u"DepartID"_s, south}, {u"CarCPH"_s, u"粤A1"_s},
                         {u"CarName"_s, u"凯美瑞"_s}, {u"SumMoneys"_s, u"300"_s}});

    // The test does not rely on the order of store rows, so rows are matched by store name.
    const auto stores = summary(OrderGrouping::Store);
    ASSERT_EQ(stores.size(), 2);
    QMap<QString, int> count;
    for (const auto& row : stores)
        count[row[u"hj"_s].toString()] = row[u"sumdan"_s].toInt();
    EXPECT_EQ(count, (QMap<QString, int>{{u"北店"_s, 2}, {u"南店"_s, 1}}));

    const auto cars = summary(OrderGrouping::Car);
    ASSERT_EQ(cars.size(), 2);
    // The car label is plate, a dash, then name. 粤A2 has no name and ends in the bare dash.
    EXPECT_EQ(cars[0][u"hj"_s].toString(), u"粤A2-"_s);
    // Receivable 200 and cost 200 give a zero margin.
    EXPECT_NEAR(cars[0][u"maolilv"_s].toDouble(), 0.0, 1e-9);
    EXPECT_EQ(cars[1][u"hj"_s].toString(), u"粤A1-凯美瑞"_s);
    // 粤A1's two orders add up across both stores: 100 + 300.
    EXPECT_EQ(money(cars[1][u"summoneys"_s]), Money::fromUnits(400));
}

// By car on SQLite the orders are summed per car along the cars' report index first: every
// figure, the averages too, is the one of the orders grouped as they are, also for a car renamed
// within the period, orders without a plate, a name, an amount or a cost, void orders,
// reservations and the period's edges.
TEST_F(GrossProfitDbTest, SummaryByCarSummedAheadGivesTheSameFigures) {
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL sums the groups in a hash";
    // Numbers the codes ZL-1, ZL-2 and so on in the order add is called.
    int n = 0;
    const auto add = [&](const char* date, const QVariant& plate, const QVariant& name, const QVariant& money,
                         const QVariant& cost, int kind = 0, int flags = 0) {
        // Every order shares CarEndDate 03-25, and its CarDate doubles as its begin date.
        addOrder(u"ZL-%1"_s.arg(++n), {{u"FixType"_s, kind}, {u"CarDate"_s, QString::fromLatin1(date)},
                                       {u"CarCPH"_s, plate}, {u"CarName"_s, name}, {u"SumMoneys"_s, money},
                                       {u"CBSumMoney"_s, cost}, {u"DanjuFlags"_s, flags},
                                       {u"CarBeginDate"_s, QString::fromLatin1(date)},
                                       {u"CarEndDate"_s, u"2026-03-25 09:00:00"_s}});
    };
    // Midnight on the first day sits on the period's inclusive lower edge.
    add("2026-03-01 00:00:00", u"粤A1"_s, u"凯美瑞"_s, u"100"_s, u"40"_s);
    add("2026-03-02 09:00:00", u"粤A1"_s, u"凯美瑞"_s, u"800.5"_s, QVariant());
    add("2026-03-03 09:00:00", u"粤A1"_s, u"凯美瑞"_s, QVariant(), u"10"_s);
    // Flag 4 marks a void order, which the conditions leave out.
    add("2026-03-04 09:00:00", u"粤A1"_s, u"凯美瑞"_s, u"70"_s, u"5"_s, 0, 4);
    add("2026-03-05 09:00:00", u"粤A1"_s, u"凯美瑞"_s, u"60"_s, u"5"_s, 1);
    // 04-01 00:00 is excluded by the strict upper bound, and 02-28 23:59:59 falls just before the
    // period.
    add("2026-04-01 00:00:00", u"粤A1"_s, u"凯美瑞"_s, u"50"_s, u"5"_s);
    add("2026-02-28 23:59:59", u"粤A1"_s, u"凯美瑞"_s, u"50"_s, u"5"_s);
    // A long-term order for 粤A2 is kept, since the conditions are built with the long-term box
    // ticked.
    add("2026-03-06 09:00:00", u"粤A2"_s, u"卡罗拉"_s, u"200"_s, u"30"_s, 2);
    add("2026-03-07 09:00:00", u"粤A2"_s, QVariant(), u"300"_s, u"30"_s);
    // 粤A2 also appears with a NULL name and with an empty name, so the comparison covers both
    // kinds of missing name.
    add("2026-03-08 09:00:00", u"粤A2"_s, u""_s, u"400"_s, QVariant());
    // Orders without a plate, and one with nothing set at all, test how NULL keys are grouped.
    add("2026-03-09 09:00:00", QVariant(), u"凯美瑞"_s, u"500"_s, u"50"_s);
    add("2026-03-10 09:00:00", QVariant(), QVariant(), QVariant(), QVariant());
    add("2026-03-11 09:00:00", u"粤A3"_s, QVariant(), QVariant(), QVariant());
    documents::SqlPart period = conditions(true);
    period.sql += u" and a.CarDate >= ? and a.CarDate < ?"_s;
    period.params << u"2026-03-01 00:00:00"_s << u"2026-04-01 00:00:00"_s;

    // The generic statement is the reference result for the SQLite form.
    const auto plain = summary(OrderGrouping::Car, period);
    // Five car groups are expected from these orders within the period.
    EXPECT_EQ(plain.size(), 5);
    EXPECT_EQ(summary(OrderGrouping::Car, period, true), plain);
    // The two forms must also agree with no conditions at all.
    EXPECT_EQ(summary(OrderGrouping::Car, {}, true), summary(OrderGrouping::Car));
    // The hint that makes the SQLite form sum along the cars' report index must be present.
    EXPECT_TRUE(rental::GrossProfitSummaryStatement(OrderGrouping::Car, period, true).sql.contains(u"INDEXED BY"_s));
}

TEST_F(GrossProfitDbTest, NoMatchingOrderLeavesBothListsEmptyAndTheTotalsZero) {
    addOrder(u"ZL-1"_s, {{u"CarDate"_s, u"2026-03-01 09:00:00"_s}, {u"SumMoneys"_s, u"100"_s}});
    // A condition that matches no order. FixNum codes only go up to ZL-1 here.
    const documents::SqlPart none{u" and a.CarCode = ?"_s, {u"ZL-9"_s}};
    openDetail(none);
    EXPECT_EQ(detail.rowCount(), 0);
    // Every grouping must return an empty summary, not a row of NULL totals.
    for (const OrderGrouping g : rental::GrossProfitGroupings())
        EXPECT_TRUE(summary(g, none).isEmpty());
    const rental::GrossProfitTotals totals = rental::DetailTotals(detail);
    // Totals over zero rows still print as 0.00.
    EXPECT_EQ(totals.receivable.toText2(), u"0.00"_s);
    EXPECT_EQ(totals.cost.toText2(), u"0.00"_s);
    EXPECT_EQ(totals.profit.toText2(), u"0.00"_s);
    // A zero receivable gives the label with no percentage.
    EXPECT_EQ(rental::MarginText(totals), u"毛利率："_s);
}

TEST_F(GrossProfitDbTest, VoidAndLongTermOrdersFollowTheConditions) {
    addOrder(u"ZL-1"_s, {{u"CarDate"_s, u"2026-03-01 09:00:00"_s}, {u"SumMoneys"_s, u"100"_s}});
    // Flag 4 marks this rental as void.
    addOrder(u"ZL-2"_s, {{u"CarDate"_s, u"2026-03-02 09:00:00"_s}, {u"SumMoneys"_s, u"200"_s}, {u"DanjuFlags"_s, 4}});
    addOrder(u"CZ-3"_s, {{u"FixType"_s, 2}, {u"CarDate"_s, u"2026-03-03 09:00:00"_s}, {u"SumMoneys"_s, u"300"_s}});
    // A void long-term order with no receivable, also carrying flag 64.
    addOrder(u"CZ-4"_s, {{u"FixType"_s, 2}, {u"CarDate"_s, u"2026-03-04 09:00:00"_s}, {u"DanjuFlags"_s, 4 | 64}});

    struct Case {
        const char* name;
        bool longTerm;
        QString state;
        QStringList codes;
        int monthCount;
    };
    // Void orders show only when 已作废 is chosen, and then only void ones. Long-term orders follow
    // the check box in both cases.
    const Case cases[] = {
        {"long_term_included", true, {}, {u"CZ-3"_s, u"ZL-1"_s}, 2},
        {"long_term_left_out", false, {}, {u"ZL-1"_s}, 1},
        {"void_orders_chosen", true, u"已作废"_s, {u"CZ-4"_s, u"ZL-2"_s}, 2},
        {"void_rentals_only", false, u"已作废"_s, {u"ZL-2"_s}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const documents::SqlPart where = conditions(c.longTerm, c.state);
        openDetail(where);
        EXPECT_EQ(detailCodes(), c.codes);
        const auto months = summary(OrderGrouping::YearMonth, where);
        // All four orders fall in March, so each selection gives exactly one month row.
        ASSERT_EQ(months.size(), 1);
        EXPECT_EQ(months[0][u"sumdan"_s].toInt(), c.monthCount);
    }
}

TEST(GrossProfitMargin, PercentWithTwoDecimalsHalvesToEven) {
    struct Case {
        const char* receivable;
        const char* profit;
        const char16_t* text;
    };
    const Case cases[] = {
        {"0", "0", u"毛利率："},
        {"0", "-30", u"毛利率："},
        {"100", "100", u"毛利率：100.00%"},
        {"100", "-50", u"毛利率：-50.00%"},
        {"3", "1", u"毛利率：33.33%"},
        {"3", "2", u"毛利率：66.67%"},
        {"20000", "1", u"毛利率：0.00%"}, // 0.005 % rounds to even
        {"20000", "3", u"毛利率：0.02%"}, // 0.015 %
        {"-200", "50", u"毛利率：-25.00%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        // The cost stays a default Money, since the margin text is computed from receivable and
        // profit. Each parse is dereferenced because every case string is a valid amount.
        const rental::GrossProfitTotals totals{*Money::parse(QString::fromLatin1(c.receivable)), Money(),
                                               *Money::parse(QString::fromLatin1(c.profit))};
        EXPECT_EQ(rental::MarginText(totals), QString::fromUtf16(c.text));
    }
}

// Fixture for the form itself, on AppDbTest: two stores, and an operator of store 1 logged in.
class ZulinMaoliDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        // The connection clock is fixed to the same now used by the statement tests above;
        // TearDown here does not reset it.
        db::Connection::setFixedClock(kGrossProfitNow);
        store1_ = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('一号店', 0) RETURNING DepartID"_s).toInt();
        store2_ = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('二号店', 0) RETURNING DepartID"_s).toInt();
        // The operator belongs to store 1. Orders of both stores are still listed by the query
        // test.
        addOperator(u"0001"_s, u"张三"_s, store1_);
        loginAs(u"0001"_s);
    }

    void addOrder(const QString& code, const QString& date, int store, const QString& receivable, const QString& cost) {
        exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, InputMan, SumMoneys, CBSumMoney, CarBeginDate, "
             "CarEndDate) VALUES (0, ?, ?, ?, '0001', ?, ?, ?, ?)"_s,
             {code, date, store, receivable.isEmpty() ? QVariant() : QVariant(receivable),
              cost.isEmpty() ? QVariant() : QVariant(cost), date, date});
    }

    static void query(rental::TFrmZulinMaoli& form) {
        form.BtnQueryClick();
        // The totals panes are read right after, so the query waits for the totals. processEvents
        // then delivers queued updates before the panes are checked.
        form.GoodsInfo->waitForTotals();
        QCoreApplication::processEvents();
    }

    int store1_ = 0;
    int store2_ = 0;
};

TEST_F(ZulinMaoliDbTest, MenuEntryDocksTheFormWithoutQuerying) {
    rental::registerQueryFeatures();
    // The form opens by its name once the query features are registered, and is found docked under
    // that name.
    ASSERT_TRUE(core::FeatureRegistry::instance().open(u"TFrmZulinMaoli"_s));
    auto* form = qobject_cast<rental::TFrmZulinMaoli*>(core::FindDockedForm(u"TFrmZulinMaoli"_s));
    ASSERT_NE(form, nullptr);
    form->FormShow();
    // Entering the form logs exactly one 进入毛利分析 row under the 毛利分析 menu.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = ? AND c_remarks = ?"_s, {u"毛利分析"_s, u"进入毛利分析"_s})
                  .toInt(),
              1);
    // Neither tab's model is opened until 查询 is pressed.
    EXPECT_FALSE(form->GoodsInfo->isOpen());
    EXPECT_FALSE(form->tabModel(1)->isOpen());
}

TEST_F(ZulinMaoliDbTest, ShowsItsPanelTabsAndColumns) {
    rental::TFrmZulinMaoli form;
    form.FormShow();
    EXPECT_EQ(form.objectName(), u"TFrmZulinMaoli"_s);
    EXPECT_EQ(form.windowTitle(), u"毛利分析"_s);
    ASSERT_NE(form.PageControl1, nullptr);
    ASSERT_EQ(form.PageControl1->count(), 2);
    EXPECT_EQ(form.PageControl1->tabText(0), u"明细表"_s);
    EXPECT_EQ(form.PageControl1->tabText(1), u"汇总表"_s);
    EXPECT_EQ(form.currentTab(), 0);
    ASSERT_EQ(form.CBBoxType->count(), 3);
    EXPECT_EQ(form.CBBoxType->itemText(2), u"车辆"_s);
    EXPECT_EQ(form.findChild<QLabel*>(u"LabelBoxType"_s)->text(), u"汇总方式→"_s);
    EXPECT_EQ(form.findChild<QLabel*>(u"LabelChangzu"_s)->text(), u"过滤数据→"_s);
    EXPECT_EQ(form.OntherList->count(), 27);
    EXPECT_NE(form.filterControl(u"YdCarCode"_s), nullptr);
    // 列设置 leads the tool bar and offers both entries.
    ASSERT_NE(form.TbColumns, nullptr);
    EXPECT_TRUE(form.actSetColumns && form.actResetColumns);
    const QList<QAction*> tools = form.ToolBar1->actions();
    ASSERT_FALSE(tools.isEmpty());
    // The first tool bar action is the widget for the 列设置 button.
    EXPECT_EQ(form.ToolBar1->widgetForAction(tools.front()), form.TbColumns);
    EXPECT_TRUE(tools.front()->isVisible());
    EXPECT_EQ(form.definition().gridSection, u"DBGrid1_ZulinMaoliSum"_s);

    const auto& detail = form.tabModel(0)->columns();
    ASSERT_EQ(detail.size(), 35);
    EXPECT_EQ(detail.front().caption, u"租赁日期"_s);
    EXPECT_EQ(detail[22].caption, u"挂靠成本"_s);
    EXPECT_EQ(detail.back().fieldName, u"ZulinFlagName"_s);
    const auto& summary = form.tabModel(1)->columns();
    ASSERT_EQ(summary.size(), 10);
    EXPECT_EQ(summary.front().caption, u"年月"_s);
    EXPECT_EQ(summary.back().caption, u"平均毛利"_s);

    // The grouping names the summary's label column only.
    form.CBBoxType->setCurrentIndex(1);
    // Changing the grouping renames only the summary's first column; the detail columns stay as
    // they were.
    EXPECT_EQ(form.tabModel(1)->columns().front().caption, u"门店"_s);
    EXPECT_EQ(form.tabModel(0)->columns().front().caption, u"租赁日期"_s);
    EXPECT_FALSE(form.GoodsInfo->isOpen()); // nothing is queried before 查询
}

TEST_F(ZulinMaoliDbTest, QueryFillsBothTabsAndTheTotals) {
    addOrder(u"ZL-1"_s, u"2026-11-03 09:00:00"_s, store1_, u"1000"_s, u"250"_s);
    addOrder(u"ZL-2"_s, u"2026-12-01 09:00:00"_s, store1_, u"500"_s, QString());
    addOrder(u"ZL-3"_s, u"2026-12-02 09:00:00"_s, store2_, u"300"_s, u"300"_s);

    rental::TFrmZulinMaoli form;
    form.FormShow();
    // With CBZhidan unticked, all three orders show. Ticked, as further down, none do.
    form.CBZhidan->setChecked(false);
    query(form);
    EXPECT_EQ(form.GoodsInfo->rowCount(), 3);
    // Newest first: ZL-3 of 12-02 leads.
    EXPECT_EQ(form.GoodsInfo->code(0), u"ZL-3"_s);
    EXPECT_EQ(form.GoodsInfo->value(0, u"DepartName"_s).toString(), u"二号店"_s);
    ASSERT_EQ(form.tabModel(1)->rowCount(), 2);
    EXPECT_EQ(form.tabModel(1)->value(0, u"hj"_s).toString(), u"2026年12月"_s);
    // December sums 500 + 300 = 800.
    EXPECT_EQ(form.tabModel(1)->displayText(0, u"SumMoneys"_s), u"800.00"_s);
    // November: (1000 − 250) × 100 / 1000 = 75.
    EXPECT_EQ(form.tabModel(1)->displayText(1, u"MaoliLv"_s), u"75.00"_s);
    // Three detail rows over two summary rows.
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计: 3/2"_s);
    EXPECT_EQ(form.PaneReceivable->text(), u"应收金额：1800.00"_s);
    EXPECT_EQ(form.PaneCost->text(), u"租赁成本：550.00"_s);
    EXPECT_EQ(form.PaneProfit->text(), u"毛利：1250.00"_s);
    // 1250 × 100 / 1800 = 69.444…, shown as 69.44.
    EXPECT_EQ(form.PaneMargin->text(), u"毛利率：69.44%"_s);
    EXPECT_EQ(form.currentTab(), 0);

    // By store.
    form.CBBoxType->setCurrentIndex(1);
    query(form);
    ASSERT_EQ(form.tabModel(1)->rowCount(), 2);
    // 二号店 sorts first, and 一号店 holds the other two orders.
    EXPECT_EQ(form.tabModel(1)->value(0, u"hj"_s).toString(), u"二号店"_s);
    EXPECT_EQ(form.tabModel(1)->value(1, u"SumDan"_s).toInt(), 2);

    // No order: both lists empty, the amounts 0.00 and no margin.
    form.CBZhidan->setChecked(true);
    query(form);
    EXPECT_EQ(form.GoodsInfo->rowCount(), 0);
    EXPECT_EQ(form.tabModel(1)->rowCount(), 0);
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计: 0/0"_s);
    EXPECT_EQ(form.PaneReceivable->text(), u"应收金额：0.00"_s);
    EXPECT_EQ(form.PaneProfit->text(), u"毛利：0.00"_s);
    EXPECT_EQ(form.PaneMargin->text(), u"毛利率："_s);

    // 清除条件 returns the grouping to 年月.
    form.BtnClearClick();
    // Clearing resets the grouping, so the next query summarises by month again.
    EXPECT_EQ(form.CBBoxType->currentText(), u"年月"_s);
}

} // namespace
