// The rental ranking: one statement sums and orders the groups by the chosen measure, the program
// numbers them and totals the money columns.

#include "documents/AnalysisTestSupport.h"
#include "support/AppTest.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "db/Query.h"
#include "documents/OrderConditions.h"
#include "documents/RankingQuery.h"
#include "rental/lists/UntZulinPaiming.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <map>
#include <tuple>

using namespace Qt::Literals::StringLiterals;
using documents::OrderGrouping;

namespace {

using testsupport::Amount;

class RankingDbTest : public DbTest {
protected:
    // An order (FixType 0, March 2026, store 1) with the given columns on top.
    void addOrder(const QVariantMap& fields) {
        testsupport::InsertCarRep(conn(),
                                  {{u"FixType"_s, 0}, {u"CarDate"_s, u"2026-03-10 10:00:00"_s}, {u"DepartID"_s, 1},
                                   {u"DanjuFlags"_s, 0}, {u"CarCode"_s, u"ZL-%1"_s.arg(++orders_)}},
                                  fields);
    }

    static QStringList labels(const documents::RentalRanking& r) {
        QStringList out;
        for (const auto& row : r.rows)
            out << row.label;
        return out;
    }

    documents::RentalRanking rank(OrderGrouping grouping, int measure, const documents::SqlPart& conditions = {}) {
        return documents::LoadRentalRanking(conn(), grouping, measure, conditions);
    }

    int orders_ = 0;
};

// Every measure orders by its own column: group "Pn" stands out in measure n alone.
TEST_F(RankingDbTest, EachMeasureOrdersByItsColumnWithNullMarginsLastAndRanksNeverShared) {
    const QStringList standout{u"SumMoneys"_s,  u"SumShoukMoney"_s, u"SumQKMoney"_s, u"YajinMoneys"_s,
                               u"YTYajinMoney"_s, u"SyYajinMoney"_s, {},               u"UsCarDay"_s,
                               u"UsCarHour"_s,  u"UsCarMinute"_s, u"UsCarNumber"_s, u"CBSumMoney"_s};
    for (int n = 0; n < standout.size(); ++n)
        if (!standout[n].isEmpty())
            addOrder({{u"Yongtu"_s, u"P%1"_s.arg(n, 2, 10, QLatin1Char('0'))}, {standout[n], 1000}});
    // P00 earns 1000 at a cost of 999: profit 1, margin 0.1 %.
    exec(u"UPDATE CarRepInfo SET CBSumMoney = 999 WHERE Yongtu = 'P00'"_s);
    // P06: three orders.
    for (int i = 0; i < 3; ++i)
        addOrder({{u"Yongtu"_s, u"P06"_s}});
    // P12: the largest profit (600, margin 75 %); P13: the largest margin (100 %, profit 100).
    addOrder({{u"Yongtu"_s, u"P12"_s}, {u"SumMoneys"_s, 800}, {u"CBSumMoney"_s, 200}});
    addOrder({{u"Yongtu"_s, u"P13"_s}, {u"SumMoneys"_s, 100}, {u"CBSumMoney"_s, 0}});

    const QStringList measures = documents::RentalRankingMeasures();
    ASSERT_EQ(measures.size(), 14);
    EXPECT_EQ(measures.first(), u"应收款"_s);
    EXPECT_EQ(measures.last(), u"毛利率"_s);
    for (int m = 0; m < 14; ++m) {
        SCOPED_TRACE(measures[m].toStdString());
        const auto r = rank(OrderGrouping::Purpose, m);
        ASSERT_EQ(r.rows.size(), 14);
        EXPECT_EQ(r.rows.first().label, u"P%1"_s.arg(m, 2, 10, QLatin1Char('0')));
        for (int i = 0; i < r.rows.size(); ++i)
            EXPECT_EQ(r.rows[i].rank, i + 1);
    }
    // Any other position orders by receivable.
    EXPECT_EQ(rank(OrderGrouping::Purpose, 99).rows.first().label, u"P00"_s);

    // Margin: the three groups with receivable first, the eleven without (NULL) last; the
    // ranks go on 1, 2, 3 ... through groups of equal measure, which keep one fixed order.
    const auto byMargin = rank(OrderGrouping::Purpose, 13);
    EXPECT_EQ(labels(byMargin).mid(0, 3), (QStringList{u"P13"_s, u"P12"_s, u"P00"_s}));
    EXPECT_DOUBLE_EQ(*byMargin.rows[1].margin, 75.0);
    EXPECT_NEAR(*byMargin.rows[2].margin, 0.1, 1e-9);
    for (int i = 3; i < 14; ++i)
        EXPECT_FALSE(byMargin.rows[i].margin.has_value()) << i;
    EXPECT_EQ(labels(byMargin).mid(3),
              (QStringList{u"P11"_s, u"P10"_s, u"P09"_s, u"P08"_s, u"P07"_s, u"P06"_s, u"P05"_s, u"P04"_s,
                           u"P03"_s, u"P02"_s, u"P01"_s}));
    EXPECT_EQ(byMargin.rows[3].rank, 4);
    EXPECT_EQ(byMargin.rows[4].rank, 5);

    // Whole counts; zero hours, minutes and uses empty, zero days shown.
    const auto byDays = rank(OrderGrouping::Purpose, 7);
    const auto& p07 = byDays.rows.first();
    EXPECT_EQ(p07.daysText, u"1000"_s);
    EXPECT_EQ(p07.ordersText, u"1"_s);
    EXPECT_EQ(p07.hoursText, QString());
    const auto byOrders = rank(OrderGrouping::Purpose, 6);
    EXPECT_EQ(byOrders.rows.first().ordersText, u"3"_s);
    EXPECT_EQ(byOrders.rows.first().daysText, u"0"_s);
    EXPECT_EQ(byOrders.rows.first().usesText, QString());
}

TEST_F(RankingDbTest, SalesmenTakeHalfSharesButTheirMarginOverFullAmounts) {
    exec(u"INSERT INTO DepartPeson (C_code, C_name) VALUES ('S1', '张三'), ('S2', '李四')"_s);
    // Two salesmen: half of everything to each.
    addOrder({{u"YewuMan"_s, u"S1"_s}, {u"YewuMan2"_s, u"S2"_s}, {u"SumMoneys"_s, u"100.01"_s},
              {u"CBSumMoney"_s, 20}, {u"UsCarDay"_s, 3}, {u"UsCarHour"_s, 1}, {u"YajinMoneys"_s, 500}});
    // The same salesman in both slots counts once, whole.
    addOrder({{u"YewuMan"_s, u"S1"_s}, {u"YewuMan2"_s, u"S1"_s}, {u"SumMoneys"_s, 50}, {u"CBSumMoney"_s, 40},
              {u"UsCarDay"_s, 1}});
    // Only the second slot named.
    addOrder({{u"YewuMan"_s, u" "_s}, {u"YewuMan2"_s, u"S2"_s}, {u"SumMoneys"_s, 30}, {u"UsCarDay"_s, 2},
              {u"SumShoukMoney"_s, 30}});
    // Nobody named: not ranked.
    addOrder({{u"SumMoneys"_s, 1000}});

    const auto r = rank(OrderGrouping::Salesman, 0);
    ASSERT_EQ(labels(r), (QStringList{u"张三"_s, u"李四"_s}));
    const auto& s1 = r.rows[0];
    const auto& s2 = r.rows[1];
    EXPECT_EQ(s1.ordersText, u"1.5"_s);
    EXPECT_EQ(s2.ordersText, u"1.5"_s);
    EXPECT_EQ(s1.orders + s2.orders, 3.0); // the orders naming a salesman
    EXPECT_EQ(s1.daysText, u"2.5"_s);
    EXPECT_EQ(s2.daysText, u"3.5"_s);
    EXPECT_EQ(s1.hoursText, u"0.5"_s);
    EXPECT_EQ(s1.minutesText, QString());
    EXPECT_EQ(s1.receivable, Amount("100.005"));
    EXPECT_EQ(s2.receivable, Amount("80.005"));
    EXPECT_EQ(s1.cost, Amount("50"));
    EXPECT_EQ(s1.grossProfit, Amount("50.005"));
    EXPECT_EQ(s2.grossProfit, Amount("70.005"));
    EXPECT_EQ(s1.deposit, Amount("250"));
    EXPECT_EQ(s2.received, Amount("30"));
    // Full amounts: (100.01 - 20 + 50 - 40) / 150.01 and (100.01 - 20 + 30) / 130.01, to two decimals.
    EXPECT_EQ(*s1.margin, 60.0);
    EXPECT_EQ(*s2.margin, 84.62);

    EXPECT_EQ(r.totals.receivable, Amount("180.01"));
    EXPECT_EQ(r.totals.receivableText(), u"应收款/已收/欠款：180.01/30.00/0.00"_s);
    EXPECT_EQ(r.totals.depositText(), u"押金/已退/剩余:500.00/0.00/0.00"_s);
    EXPECT_EQ(r.totals.costText(), u"租赁成本：60.00"_s);
    EXPECT_EQ(r.totals.grossProfitText(), u"毛利：120.01"_s);
    EXPECT_EQ(r.totals.marginText(), u"毛利率：66.67%"_s); // 120.01 * 100 / 180.01 = 66.668...

    // Ranked by days, the second salesman leads.
    EXPECT_EQ(labels(rank(OrderGrouping::Salesman, 7)), (QStringList{u"李四"_s, u"张三"_s}));
}

// A person's count and amounts in the ranking are the business analysis's: the sums of his
// shares of the grouped order rows, under every grouping.
TEST_F(RankingDbTest, EveryGroupHasTheFiguresOfItsGroupedOrderRows) {
    exec(u"INSERT INTO DepartPeson (C_code, C_name) VALUES ('S1', '张三'), ('S2', '李四'), ('S3', '王五')"_s);
    exec(u"INSERT INTO Department (DepartID, DepartName) VALUES (1, 'A'), (2, 'B')"_s);
    const char* people[][2] = {{"S1", "S2"}, {"S1", ""}, {"S2", "S2"}, {"", "S3"}, {"S3", "S1"}, {"S2", nullptr}};
    int n = 0;
    for (const auto& pair : people) {
        ++n;
        addOrder({{u"YewuMan"_s, QString::fromLatin1(pair[0])},
                  {u"YewuMan2"_s, pair[1] ? QVariant(QString::fromLatin1(pair[1])) : QVariant()},
                  {u"DaijiaMan"_s, QString::fromLatin1(pair[1] ? pair[1] : "")},
                  {u"DaijiaMan2"_s, QString::fromLatin1(pair[0])},
                  {u"DepartID"_s, 1 + n % 2},
                  {u"CarDate"_s, u"2026-%1-05 09:00:00"_s.arg(n % 3 + 1, 2, 10, QLatin1Char('0'))},
                  {u"CarCPH"_s, u"粤A%1"_s.arg(n % 4)},
                  {u"Yongtu"_s, u"U%1"_s.arg(n % 2)},
                  {u"InfoCome"_s, u"I%1"_s.arg(n % 3)},
                  {u"JieshaoPenson"_s, u"J%1"_s.arg(n % 2)},
                  {u"FixType"_s, n == 6 ? 2 : 0},
                  {u"SumMoneys"_s, u"%1.37"_s.arg(n * 11)},
                  {u"UsCarDay"_s, n}});
    }
    for (const OrderGrouping grouping : documents::AllGroupings()) {
        SCOPED_TRACE(documents::GroupingCaption(grouping).toStdString());
        const auto rows = documents::GroupedOrderRows(grouping, {u"a.SumMoneys AS SumMoneys"_s}, {});
        db::Query q(conn(), u"SELECT "_s + documents::GroupLabel(grouping, u"t.gk"_s)
                                + u", SUM(t.w2), SUM(COALESCE(t.SumMoneys, 0) * t.w2) FROM ("_s + rows.sql
                                + u") t GROUP BY t.gk"_s);
        q.bindAll(rows.params).exec();
        std::map<QString, std::pair<double, Money>> expected;
        while (q.next())
            expected[q.text(0)] = {q.value(1).toDouble() / 2, q.money(2).value_or(Money())};
        ASSERT_FALSE(expected.empty());
        const auto r = rank(grouping, 0);
        ASSERT_EQ(r.rows.size(), static_cast<qsizetype>(expected.size()));
        Money total;
        for (const auto& row : r.rows) {
            ASSERT_TRUE(expected.count(row.label)) << row.label.toStdString();
            EXPECT_EQ(row.orders, expected[row.label].first) << row.label.toStdString();
            // The direct sum holds twice the share: compare doubled.
            EXPECT_EQ(row.receivable * 2, expected[row.label].second) << row.label.toStdString();
            total += row.receivable;
        }
        // Every group's share adds up to the whole of the orders it ranks.
        if (grouping != OrderGrouping::Salesman && grouping != OrderGrouping::Driver) {
            EXPECT_EQ(total, Amount("233.22"));
        }
    }
}

// By car, SQLite sums each plate's orders along the cars' report index: the groups and every
// figure are those of the plain grouping of the orders by plate and car name, also for a plate
// renamed within the period, orders without a plate or a name, two plates whose plate "-" name
// texts coincide, void orders, other kinds and the period's edges; a condition the index does not
// hold keeps the plain grouping.
TEST_F(RankingDbTest, ByCarAlongThePlatesGivesThePlainGrouping) {
    if (isPostgres())
        GTEST_SKIP() << "PostgreSQL sums the groups in a hash";
    const auto add = [&](int kind, const char* date, const QVariant& plate, const QVariant& name, int money,
                         int flags) {
        addOrder({{u"FixType"_s, kind}, {u"CarDate"_s, QString::fromLatin1(date)}, {u"CarCPH"_s, plate},
                  {u"CarName"_s, name}, {u"SumMoneys"_s, money}, {u"CBSumMoney"_s, money / 4}, {u"UsCarDay"_s, 2},
                  {u"YajinMoneys"_s, 300}, {u"ZujinMoneys"_s, money / 2}, {u"DanjuFlags"_s, flags}});
    };
    for (int kind : {0, 1, 2, 3}) {
        add(kind, "2026-03-01 00:00:00", u"沪A1"_s, u"轿车"_s, 100 + kind, 0);
        add(kind, "2026-03-20 10:00:00", u"沪A1"_s, u"轿车"_s, 200, 4);
        add(kind, "2026-04-01 00:00:00", u"沪A1"_s, u"轿车"_s, 300, 0);
        add(kind, "2026-02-28 23:59:59", u"沪A1"_s, u"客车"_s, 400, 0);
        add(kind, "2026-03-05 10:00:00", u"沪B2"_s, u"客车"_s, 500, 0);
        add(kind, "2026-03-06 10:00:00", u"沪B2"_s, QVariant(), 600, 0);
        add(kind, "2026-03-07 10:00:00", u"沪B2"_s, u"客车"_s, 700, 64);
        add(kind, "2026-03-08 10:00:00", QVariant(), u"轿车"_s, 800, 0);
        add(kind, "2026-03-09 10:00:00", QVariant(), QVariant(), 900, 4);
        add(kind, "2026-03-10 10:00:00", u"A-B"_s, u""_s, 1000, 0);
        add(kind, "2026-03-11 10:00:00", u"A"_s, u"B-"_s, 1100, 0);
        add(kind, "2026-03-12 10:00:00", u"沪C3"_s, QVariant(), 1200, 0);
    }
    const documents::SqlPart period{u" and (a.DanjuFlags & 4) = 0 and a.CarDate >= ? and a.CarDate < ?"_s,
                                 {u"2026-03-01 00:00:00"_s, u"2026-04-01 00:00:00"_s}};
    documents::SqlPart uncovered = period;
    uncovered.sql += u" and a.UserName IS NULL"_s;
    const auto rowsOf = [&](const documents::SqlPart& statement) {
        db::Query q(conn(), statement.sql);
        q.bindAll(statement.params).exec();
        QStringList rows;
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.record().count(); ++c)
                row << q.value(c).toString();
            rows << row.join(u'|');
        }
        return rows;
    };
    for (const auto& [name, conditions, along] :
         {std::tuple{"period", period, true}, std::tuple{"without a voided flag", documents::SqlPart{}, true},
          std::tuple{"a column the index lacks", uncovered, false}}) {
        SCOPED_TRACE(name);
        for (int measure : {0, 13}) {
            const documents::SqlPart plain = documents::RentalRankingStatement(OrderGrouping::Car, measure, conditions);
            const documents::SqlPart alongPlates =
                documents::RentalRankingStatement(OrderGrouping::Car, measure, conditions, true);
            EXPECT_EQ(alongPlates.sql.contains(u"INDEXED BY"_s), along);
            const QStringList expected = rowsOf(plain);
            EXPECT_GE(expected.size(), 5);
            EXPECT_EQ(rowsOf(alongPlates), expected);
        }
        const documents::SqlPart plain = documents::ReservationRankingStatement(OrderGrouping::Car, 1, conditions);
        const documents::SqlPart alongPlates =
            documents::ReservationRankingStatement(OrderGrouping::Car, 1, conditions, true);
        EXPECT_EQ(alongPlates.sql.contains(u"INDEXED BY"_s), along);
        EXPECT_EQ(rowsOf(alongPlates), rowsOf(plain));
    }
}

TEST_F(RankingDbTest, ConditionsLimitThePersonRankingsAndNoOrderGivesEmptyTotals) {
    exec(u"INSERT INTO DepartPeson (C_code, C_name) VALUES ('S1', '张三'), ('S2', '李四')"_s);
    for (const QString& slot : {u"YewuMan"_s, u"DaijiaMan"_s}) {
        // Ranked: store 1, March, not void.
        addOrder({{slot, u"S1"_s}, {slot + u'2', u"S2"_s}, {u"SumMoneys"_s, 10}});
        // Left out: another store, void, another month.
        addOrder({{slot, u"S1"_s}, {u"SumMoneys"_s, 100}, {u"DepartID"_s, 2}});
        addOrder({{slot, u"S1"_s}, {u"SumMoneys"_s, 100}, {u"DanjuFlags"_s, 4}});
        addOrder({{slot, u"S2"_s}, {u"SumMoneys"_s, 100}, {u"CarDate"_s, u"2026-04-01 00:00:00"_s}});
    }
    const documents::SqlPart conditions{documents::kNotVoidCondition
                                         + u" and a.DepartID = ? and a.CarDate >= ? and a.CarDate < ?"_s,
                                     {1, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 4, 1), QTime(0, 0))}};
    for (const OrderGrouping grouping : {OrderGrouping::Salesman, OrderGrouping::Driver}) {
        SCOPED_TRACE(documents::GroupingCaption(grouping).toStdString());
        const auto r = rank(grouping, 0, conditions);
        ASSERT_EQ(r.rows.size(), 2);
        for (const auto& row : r.rows) {
            EXPECT_EQ(row.ordersText, u"0.5"_s);
            EXPECT_EQ(row.receivable, Amount("5"));
        }
        EXPECT_EQ(r.totals.receivableText(), u"应收款/已收/欠款：10.00/0.00/0.00"_s);
        EXPECT_EQ(r.totals.marginText(), u"毛利率：100.00%"_s);
    }

    const documents::SqlPart nothing{u" and a.DepartID = ?"_s, {99}};
    const auto empty = rank(OrderGrouping::Salesman, 13, nothing);
    EXPECT_TRUE(empty.rows.isEmpty());
    EXPECT_EQ(empty.totals.receivableText(), u"应收款/已收/欠款：0.00/0.00/0.00"_s);
    EXPECT_EQ(empty.totals.depositText(), u"押金/已退/剩余:0.00/0.00/0.00"_s);
    EXPECT_EQ(empty.totals.costText(), u"租赁成本：0.00"_s);
    EXPECT_EQ(empty.totals.grossProfitText(), u"毛利：0.00"_s);
    EXPECT_EQ(empty.totals.marginText(), u"毛利率："_s);
    EXPECT_TRUE(rank(OrderGrouping::YearMonth, 0, nothing).rows.isEmpty());
}

TEST(RankingTotals, MarginTextRoundsHalvesToEven) {
    struct Case {
        const char* profit;
        const char* receivable;
        const char* text;
    } cases[] = {
        {"1", "8", "毛利率：12.50%"},     {"1", "3", "毛利率：33.33%"},     {"2", "3", "毛利率：66.67%"},
        {"0.00125", "1", "毛利率：0.12%"}, {"0.00135", "1", "毛利率：0.14%"}, {"-1", "3", "毛利率：-33.33%"},
        {"-0.00001", "1", "毛利率：0.00%"}, {"5", "-10", "毛利率：-50.00%"},
    };
    for (const auto& c : cases) {
        documents::RankingTotals t;
        t.grossProfit = Amount(c.profit);
        t.receivable = Amount(c.receivable);
        EXPECT_EQ(t.marginText(), QString::fromUtf8(c.text)) << c.profit << " / " << c.receivable;
    }
}

class RankingFormDbTest : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        store1_ = testsupport::AddStore(conn(), u"一号店"_s);
        store2_ = testsupport::AddStore(conn(), u"二号店"_s);
        addOperator(u"0001"_s, u"张三"_s, store1_);
        // 张三 sees the first store only.
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0)"_s, {store1_});
        loginAs(u"0001"_s);
    }

    void addOrder(const QString& purpose, const QString& receivable, const QString& cost, int store, int flags = 0) {
        exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, DanjuFlags, Yongtu, SumMoneys, CBSumMoney) "
             "VALUES (0, ?, ?, ?, ?, ?, ?, ?)"_s,
             {u"ZL-%1"_s.arg(++orders_), QDateTime(QDate(2026, 12, 1), QTime(9, 0)), store, flags, purpose, receivable,
              cost});
    }

    // Shows the ranking and queries November and December.
    static void queryDecember(rental::TFrmZulinPaiming& form) {
        form.FormShow();
        form.DTPBegin->setDate(QDate(2026, 11, 1));
        form.DTPEnd->setDate(QDate(2026, 12, 31));
        form.BtnQuery->click();
    }

    int store1_ = 0;
    int store2_ = 0;
    int orders_ = 0;
};

TEST_F(RankingFormDbTest, QueryShowsRanksAndTotals) {
    addOrder(u"A"_s, u"100"_s, u"40"_s, store1_);
    addOrder(u"B"_s, u"300"_s, u"0"_s, store1_);
    addOrder(u"C"_s, u"0"_s, u"10"_s, store1_);
    // Not ranked: void, or in a store the operator does not see.
    addOrder(u"A"_s, u"1000"_s, u"0"_s, store1_, 4);
    addOrder(u"D"_s, u"1000"_s, u"0"_s, store2_);

    rental::TFrmZulinPaiming form;
    form.FormShow();
    EXPECT_EQ(form.windowTitle(), u"租赁排行榜"_s);
    EXPECT_EQ(form.filterControl(u"YdCarCode"_s), nullptr);
    EXPECT_EQ(form.OntherList->count(), 28);
    ASSERT_EQ(form.RzCBPX->count(), 14);
    EXPECT_EQ(form.RzCBPX->currentText(), u"应收款"_s);
    EXPECT_EQ(form.GoodsInfo->columns().size(), 16);
    form.DTPBegin->setDate(QDate(2026, 11, 1));
    form.DTPEnd->setDate(QDate(2026, 12, 31));

    form.CBBoxType->setCurrentIndex(form.CBBoxType->findText(u"租赁用途"_s));
    form.RzCBPX->setCurrentIndex(form.RzCBPX->findText(u"毛利率"_s));
    form.BtnQuery->click();

    ASSERT_EQ(form.GoodsInfo->rowCount(), 3);
    EXPECT_EQ(form.GoodsInfo->columns()[1].caption, u"租赁用途"_s);
    const QStringList expected[] = {{u"1"_s, u"B"_s, u"1"_s, u"300.00"_s, u"100.00"_s},
                                    {u"2"_s, u"A"_s, u"1"_s, u"100.00"_s, u"60.00"_s},
                                    {u"3"_s, u"C"_s, u"1"_s, QString(), QString()}};
    for (int row = 0; row < 3; ++row) {
        const QStringList shown{form.GoodsInfo->displayText(row, u"mc"_s), form.GoodsInfo->displayText(row, u"hj"_s),
                                form.GoodsInfo->displayText(row, u"NewSumDan"_s),
                                form.GoodsInfo->displayText(row, u"SumMoneys"_s),
                                form.GoodsInfo->displayText(row, u"MaoliLv"_s)};
        if (row < 2)
            EXPECT_EQ(shown, expected[row]);
        else
            EXPECT_EQ(shown.mid(0, 3), expected[row].mid(0, 3));
    }
    EXPECT_TRUE(form.GoodsInfo->value(2, u"MaoliLv"_s).isNull());
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计: 3"_s);
    EXPECT_EQ(form.StatusPaneMoney->text(), u"应收款/已收/欠款：400.00/0.00/0.00"_s);
    EXPECT_EQ(form.StatusPaneYajin->text(), u"押金/已退/剩余:0.00/0.00/0.00"_s);
    EXPECT_EQ(form.StatusPaneCost->text(), u"租赁成本：50.00"_s);
    EXPECT_EQ(form.StatusPaneMaoli->text(), u"毛利：350.00"_s);
    EXPECT_EQ(form.StatusPaneMaoliLv->text(), u"毛利率：87.50%"_s);

    // By receivable the order changes; the ranks follow.
    form.RzCBPX->setCurrentIndex(0);
    form.BtnQuery->click();
    EXPECT_EQ(form.GoodsInfo->displayText(0, u"hj"_s), u"B"_s);
    EXPECT_EQ(form.GoodsInfo->displayText(1, u"hj"_s), u"A"_s);
    EXPECT_EQ(form.GoodsInfo->displayText(2, u"mc"_s), u"3"_s);

    // 清除条件 returns grouping and measure to their first entries.
    form.RzCBPX->setCurrentIndex(5);
    form.BtnClear->click();
    EXPECT_EQ(form.CBBoxType->currentText(), u"年月"_s);
    EXPECT_EQ(form.RzCBPX->currentText(), u"应收款"_s);
    EXPECT_EQ(form.GoodsInfo->columns()[1].caption, u"年月"_s);

    // Nothing in the period: empty list, zero totals.
    form.DTPBegin->setDate(QDate(2025, 1, 1));
    form.DTPEnd->setDate(QDate(2025, 1, 31));
    form.BtnQuery->click();
    EXPECT_EQ(form.GoodsInfo->rowCount(), 0);
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计: 0"_s);
    EXPECT_EQ(form.StatusPaneMoney->text(), u"应收款/已收/欠款：0.00/0.00/0.00"_s);
    EXPECT_EQ(form.StatusPaneMaoliLv->text(), u"毛利率："_s);
}

// A group's margin rate reads as the status bar's: exact, halves to even (203 / 20000 is 1.015%,
// which a double just below the half showed as 1.01).
TEST_F(RankingFormDbTest, MarginRateRoundsAsTheStatusBar) {
    addOrder(u"A"_s, u"20000"_s, u"19797"_s, store1_);
    rental::TFrmZulinPaiming form;
    queryDecember(form);
    ASSERT_EQ(form.GoodsInfo->rowCount(), 1);
    EXPECT_EQ(form.GoodsInfo->displayText(0, u"MaoliLv"_s), u"1.02"_s);
    EXPECT_EQ(form.StatusPaneMaoliLv->text(), u"毛利率：1.02%"_s);
}

// A query that fails leaves no earlier result under the new conditions: the grid is empty and
// the totals blank until a query succeeds.
TEST_F(RankingFormDbTest, FailedQueryClearsTheEarlierResult) {
    addOrder(u"A"_s, u"100"_s, u"40"_s, store1_);
    rental::TFrmZulinPaiming form;
    queryDecember(form);
    ASSERT_EQ(form.GoodsInfo->rowCount(), 1);

    // A period that opens within a month reads that part of it from the documents, which fail.
    form.CBBoxType->setCurrentIndex(form.CBBoxType->findText(u"租赁用途"_s));
    form.DTPBegin->setDate(QDate(2026, 11, 2));
    runFailingDocumentQuery([&] { form.BtnQuery->click(); });
    EXPECT_FALSE(form.GoodsInfo->isOpen());
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(form.StatusPaneNum->text(), u"合计："_s);
    EXPECT_EQ(form.StatusPaneMoney->text(), u"应收金额："_s);
    EXPECT_EQ(form.StatusPaneMaoliLv->text(), u"毛利率："_s);
}

} // namespace
