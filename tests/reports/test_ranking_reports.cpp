// The ranking procedures over a company counted by hand (RankingCompany.h): each report's groups,
// shares, reservations, money, balances and expenses, its ranking order, its period (the day
// after the last day is exclusive), its filters and the operator's stores, on both engines.

#include "RankingCompany.h"
#include "support/DbTest.h"
#include "support/PairShares.h"
#include "support/SqlText.h"

#include "db/ProcRegistry.h"
#include "db/Query.h"
#include "documents/totals/PersonTotals.h"
#include "documents/totals/CustomerTotals.h"
#include "documents/totals/TextTotals.h"
#include "documents/server/DocumentFlags.h"
#include "reports/server/RankingReports.h"
#include "reports/server/ReportsServer.h"

#include <QDate>
#include <array>
#include <map>
#include <functional>
#include <random>

using namespace Qt::StringLiterals;
using namespace reports;
using namespace reports::server;

namespace {

const QDate kFrom(2026, 11, 1);
const QDate kTo(2026, 12, 1); // the day after 30 November

class RankingReportsDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        AddRankingCompany(conn());
    }

    // The row whose `keyField` is `key`; fails when there is none.
    static int rowOf(const ReportTable& t, const QString& keyField, const QString& key) {
        for (int r = 0; r < t.rows.size(); ++r)
            if (t.value(r, keyField).toString() == key)
                return r;
        ADD_FAILURE() << "no row " << key.toStdString();
        return -1;
    }
    static Money money(const ReportTable& t, int row, const QString& field) {
        return Money::fromDb(t.value(row, field)).value_or(Money());
    }
    static QStringList column(const ReportTable& t, const QString& field) {
        QStringList out;
        for (int r = 0; r < t.rows.size(); ++r)
            out << t.value(r, field).toString();
        return out;
    }
    // Every cell as "label field = value", row after row in the ranking's order.
    static QStringList cells(const ReportTable& t, const QString& labelField) {
        QStringList out;
        for (int r = 0; r < t.rows.size(); ++r)
            for (int c = 0; c < t.fields.size(); ++c)
                out << u"%1 %2 = %3"_s.arg(t.value(r, labelField).toString(), t.fields[c], t.rows[r][c].toString());
        return out;
    }

    // March 2026 of stores 1 to 3 (and documents without a store or of store 0): documents of every
    // kind from the 2nd to the 30th (a few in February and April), members by code written with
    // and without spaces or blank, others by name and phone, one or two salesmen and drivers in
    // every combination, introducers, amounts with four decimals or none, then voids, reservations
    // taken up, settlements undone, amounts, customers and persons changed, documents moved to
    // another store, kind or day, and deleted. Operator OP1 sees stores 1 and 3.
    void addWrittenMarch(unsigned seed) {
        std::mt19937 rng(seed);
        const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        const auto orNull = [&](const QVariant& v) { return pick(5) == 0 ? QVariant(v.metaType()) : v; };
        const auto amount = [&] { return orNull(u"%1.%2"_s.arg(pick(900)).arg(pick(10000), 4, 10, QLatin1Char('0'))); };
        const auto day = [&] {
            return u"2026-03-%1 %2:%3:00"_s.arg(2 + pick(29), 2, 10, QLatin1Char('0'))
                .arg(pick(24), 2, 10, QLatin1Char('0'))
                .arg(pick(60), 2, 10, QLatin1Char('0'));
        };
        const QVariant none(QMetaType::fromType<QString>());
        const QVariant customers[] = {none, u""_s, u" "_s, u"C001"_s, u" C002 "_s, u"C003"_s};
        const QVariant persons[] = {none, u""_s, u"S1"_s, u" S1 "_s, u"S2"_s, u"D1"_s, u"S9"_s};
        const QVariant names[] = {u"钱"_s, u"孙"_s, u" 钱 "_s};
        const QVariant stores[] = {1, 2, 3, 0, QVariant(QMetaType::fromType<int>())};
        std::vector<qint64> docs;
        for (int i = 0; i < 240; ++i) {
            const QVariant date = i % 40 == 0 ? QVariant(u"2026-%1-15 10:00:00"_s.arg(i % 80 == 0 ? u"02"_s : u"04"_s))
                                              : QVariant(day());
            docs.push_back(scalar(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, CustomCode, "
                                  "UserName, MobilePhone, UserType, YewuMan, YewuMan2, DaijiaMan, DaijiaMan2, JieshaoPenson, "
                                  "SumMoneys, SumShoukMoney, SumQKMoney, YajinMoneys, YTYajinMoney, SyYajinMoney, CBSumMoney, "
                                  "UsCarDay, UsCarHour, UsCarMinute, UsCarNumber, JiesuanDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                  "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING FixNum"_s,
                                  {u"M%1"_s.arg(i), pick(4), date, stores[pick(5)], pick(128), customers[pick(6)],
                                   names[pick(3)], orNull(u"1390000000%1"_s.arg(pick(3))), orNull(u"个人"_s),
                                   persons[pick(7)], persons[pick(7)], persons[pick(7)], persons[pick(7)],
                                   orNull(u"老陈"_s), amount(), amount(), amount(), amount(), amount(), amount(), amount(),
                                   orNull(pick(40)), orNull(pick(24)), orNull(pick(60)), orNull(pick(9)),
                                   pick(2) == 0 ? none : QVariant(day())})
                               .toLongLong());
        }
        for (int i = 0; i < 160; ++i) {
            const QVariant doc = docs[static_cast<size_t>(pick(int(docs.size())))];
            switch (pick(7)) {
            case 0:
                exec(u"UPDATE CarRepInfo SET DanjuFlags = ? WHERE FixNum = ?"_s, {pick(128), doc});
                break;
            case 1:
                exec(u"UPDATE CarRepInfo SET JiesuanDate = NULL, SumMoneys = ?, CBSumMoney = ? WHERE FixNum = ?"_s,
                     {amount(), amount(), doc});
                break;
            case 2:
                exec(u"UPDATE CarRepInfo SET CustomCode = ?, UsCarDay = ? WHERE FixNum = ?"_s,
                     {customers[pick(6)], pick(9), doc});
                break;
            case 3:
                exec(u"UPDATE CarRepInfo SET DepartID = ?, FixType = ?, CarDate = ? WHERE FixNum = ?"_s,
                     {stores[pick(5)], pick(4), day(), doc});
                break;
            case 4:
                exec(u"DELETE FROM CarRepInfo WHERE FixNum = ?"_s, {doc});
                break;
            case 5:
                exec(u"UPDATE CarRepInfo SET YewuMan = ?, YewuMan2 = ? WHERE FixNum = ?"_s,
                     {persons[pick(7)], persons[pick(7)], doc});
                break;
            default:
                exec(u"UPDATE CarRepInfo SET YajinMoneys = ?, YTYajinMoney = ?, SyYajinMoney = ? WHERE FixNum = ?"_s,
                     {amount(), amount(), amount(), doc});
            }
        }
        exec(u"INSERT INTO Department (DepartID, DepartName, DepartFlag) VALUES (3, '南店', 0), (4, '北店', 0)"_s);
        exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('OP1', 1, 0), ('OP1', 3, 0)"_s);
    }
};

TEST_F(RankingReportsDbTest, StoresSumTheirOrdersReservationsMoneyAndMembers) {
    const ReportTable t = P_RepSearch_DepartIDSum(conn(), 0, kFrom, kTo, -1, {}, 9, u"admin"_s);
    // Ranked by receivable: 西店 1000 before 东店 300.01.
    EXPECT_EQ(column(t, u"DepartName"_s), (QStringList{u"西店"_s, u"东店"_s}));
    const int east = rowOf(t, u"DepartName"_s, u"东店"_s);
    // R1 and R2 (R4 is December, R5 void).
    EXPECT_EQ(t.value(east, u"SumDan"_s).toInt(), 2);
    EXPECT_EQ(t.value(east, u"HySumDan"_s).toInt(), 1);
    EXPECT_EQ(t.value(east, u"NoHySumDan"_s).toInt(), 1);
    EXPECT_EQ(t.value(east, u"SumYjsDan"_s).toInt(), 1);
    EXPECT_EQ(t.value(east, u"SumWjsDan"_s).toInt(), 1);
    EXPECT_EQ(t.value(east, u"Sumday"_s).toInt(), 5);
    EXPECT_EQ(money(t, east, u"SumMoneys"_s), Money::fromRaw(3000100));
    EXPECT_EQ(money(t, east, u"AvgMoneys"_s), Money::fromRaw(1500050));
    EXPECT_EQ(money(t, east, u"SumQKMoney"_s), Money::fromRaw(200100));
    EXPECT_EQ(money(t, east, u"CBSumMoney"_s), Money::fromUnits(80));
    EXPECT_EQ(money(t, east, u"MaoliMoney"_s), Money::fromRaw(2200100));
    EXPECT_DOUBLE_EQ(t.value(east, u"MaoliLv"_s).toDouble(), 73.33);
    // Y1 taken up, Y2 cancelled.
    EXPECT_EQ(t.value(east, u"SumYYDan"_s).toInt(), 2);
    EXPECT_EQ(t.value(east, u"SumYYCGDan"_s).toInt(), 1);
    EXPECT_EQ(t.value(east, u"SumQXCGDan"_s).toInt(), 1);
    EXPECT_DOUBLE_EQ(t.value(east, u"YdZrlv"_s).toDouble(), 50.0);
    EXPECT_EQ(money(t, east, u"YYYajinMoneys"_s), Money::fromUnits(400));
    EXPECT_EQ(money(t, east, u"YYSyYajinMoney"_s), Money::fromUnits(300));
    // Ledger: 180 (10 of it a coupon) - 50 received, 30 paid; the transfer and December's receipt
    // do not count, nor does the coupon: it passed no drawer.
    EXPECT_EQ(money(t, east, u"SkMoneys"_s), Money::fromUnits(120));
    EXPECT_EQ(money(t, east, u"FKMoneys"_s), Money::fromUnits(30));
    EXPECT_EQ(money(t, east, u"CYMoneys"_s), Money::fromUnits(90));
    EXPECT_EQ(money(t, east, u"DJQMoney"_s), Money::fromUnits(10));
    // Customer ledger and members.
    EXPECT_EQ(money(t, east, u"CZMoneys"_s), Money::fromUnits(200));
    EXPECT_EQ(money(t, east, u"DKMoneys"_s), Money::fromUnits(150));
    EXPECT_EQ(t.value(east, u"DhNumber"_s).toInt(), 2);
    EXPECT_EQ(t.value(east, u"NewhySum"_s).toInt(), 1);
    EXPECT_EQ(t.value(east, u"HuiyuanSum"_s).toInt(), 2);
    EXPECT_EQ(t.value(east, u"MaxCarDate"_s).toDateTime(), QDateTime(QDate(2026, 11, 30), QTime(23, 0)));

    // Ranked by orders (index 0): 东店 first.
    EXPECT_EQ(column(P_RepSearch_DepartIDSum(conn(), 0, kFrom, kTo, -1, {}, 0, u"admin"_s), u"DepartName"_s).value(0),
              u"东店"_s);
}

TEST_F(RankingReportsDbTest, AStoreSumsItsOrdersAndMoneyOfEveryMonthOfThePeriod) {
    // November and 1 December: R4 and December's receipt join the store's November figures.
    const ReportTable t = P_RepSearch_DepartIDSum(conn(), 0, kFrom, QDate(2026, 12, 2), -1, {}, 9, u"admin"_s);
    const int east = rowOf(t, u"DepartName"_s, u"东店"_s);
    EXPECT_EQ(t.value(east, u"SumDan"_s).toInt(), 3);
    EXPECT_EQ(money(t, east, u"SumMoneys"_s), Money::fromRaw(12990100));
    EXPECT_EQ(money(t, east, u"SkMoneys"_s), Money::fromUnits(1119));
    EXPECT_EQ(t.value(east, u"MinCarDate"_s).toDateTime(), QDateTime(QDate(2026, 11, 3), QTime(10, 0)));
    EXPECT_EQ(t.value(east, u"MaxCarDate"_s).toDateTime(), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
}

TEST_F(RankingReportsDbTest, APeriodRunsFromItsFirstDayToTheDayAfterItsLast) {
    // 30 November alone: R2 at 23:00 counts, R4 at midnight of 1 December does not.
    const ReportTable t = P_RepSearch_DepartIDSum(conn(), 0, QDate(2026, 11, 30), kTo, -1, {}, 9, u"admin"_s);
    ASSERT_EQ(t.rows.size(), 1);
    EXPECT_EQ(t.value(0, u"SumDan"_s).toInt(), 1);
    EXPECT_EQ(money(t, 0, u"SumMoneys"_s), Money::fromUnits(200));
}

TEST_F(RankingReportsDbTest, SalesmenShareTwoPersonOrdersExactlyByHalves) {
    const ReportTable t = P_RepSearch_YewunanSum(conn(), 0, kFrom, kTo, -1, {}, {}, {}, {}, {}, -1, 0, u"admin"_s);
    EXPECT_EQ(column(t, u"YewuManName"_s), (QStringList{u"李四"_s, u"张三"_s})); // 1050.005 before 250.005
    const int s1 = rowOf(t, u"YewuManName"_s, u"张三"_s);
    EXPECT_DOUBLE_EQ(t.value(s1, u"NewSumDan"_s).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(t.value(s1, u"NewSumday"_s).toDouble(), 3.5);
    EXPECT_EQ(money(t, s1, u"SumMoneys"_s), Money::fromRaw(2500050));
    EXPECT_EQ(money(t, s1, u"CBSumMoney"_s), Money::fromUnits(65));
    EXPECT_EQ(t.value(s1, u"DepartName"_s).toString(), u"东店"_s);
    EXPECT_DOUBLE_EQ(t.value(s1, u"NewSumYYDan"_s).toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(t.value(s1, u"NewSumYYCGDan"_s).toDouble(), 1.0);
    // Expenses: 500 applied before November; 100 applied and 300 deducted in it.
    EXPECT_EQ(money(t, s1, u"InitMoney"_s), Money::fromUnits(500));
    EXPECT_EQ(money(t, s1, u"YwMoney"_s), Money::fromUnits(100));
    EXPECT_EQ(money(t, s1, u"SkMoney"_s), Money::fromUnits(300));
    EXPECT_EQ(money(t, s1, u"EndMoney"_s), Money::fromUnits(300));
    const int s2 = rowOf(t, u"YewuManName"_s, u"李四"_s);
    EXPECT_EQ(money(t, s2, u"SumMoneys"_s), Money::fromRaw(10500050));

    // Time-share orders only, and one salesman: 李四 keeps his half of R1.
    const ReportTable one = P_RepSearch_YewunanSum(conn(), 0, kFrom, kTo, -1, u"S2"_s, {}, {}, {}, {}, 1, 0, u"admin"_s);
    ASSERT_EQ(one.rows.size(), 1);
    EXPECT_DOUBLE_EQ(one.value(0, u"NewSumDan"_s).toDouble(), 0.5);
    EXPECT_EQ(money(one, 0, u"SumMoneys"_s), Money::fromRaw(500050));
    EXPECT_EQ(one.value(0, u"mc"_s), QVariant()); // the client numbers the rows
}

TEST_F(RankingReportsDbTest, DriversIntroducersAndCustomersGroupTheirOwnDocuments) {
    const ReportTable drivers = P_RepSearch_JiashiyuanSum(conn(), 0, kFrom, kTo, -1, {}, {}, {}, {}, {}, -1, 0, u"admin"_s);
    ASSERT_EQ(drivers.rows.size(), 1);
    EXPECT_EQ(drivers.value(0, u"DaijiaManName"_s).toString(), u"王五"_s);
    EXPECT_EQ(money(drivers, 0, u"SumMoneys"_s), Money::fromRaw(11000100));
    EXPECT_EQ(drivers.column(u"NewSumYYDan"_s), -1);

    // The introducer's text is trimmed; by settlement date (kind 9) only R1 counts.
    const ReportTable intro = P_RepSearch_Jieshao(conn(), 0, kFrom, kTo, -1, u"陈"_s, {}, {}, {}, {}, -1, 0, u"admin"_s);
    ASSERT_EQ(intro.rows.size(), 1);
    EXPECT_EQ(intro.value(0, u"JieshaoPenson"_s).toString(), u"老陈"_s);
    EXPECT_EQ(intro.value(0, u"NewSumDan"_s).toInt(), 2);
    const ReportTable settled = P_RepSearch_Jieshao(conn(), 9, kFrom, kTo, -1, {}, {}, {}, {}, {}, -1, 0, u"admin"_s);
    ASSERT_EQ(settled.rows.size(), 1);
    EXPECT_EQ(money(settled, 0, u"SumMoneys"_s), Money::fromRaw(1000100));

    // Customers: C001 by code over both stores, 钱 and 孙 by name and phone.
    const ReportTable all = P_RepSearch_CustomSum(conn(), 0, kFrom, kTo, -1, {}, {}, {}, {}, {}, -1, 0, u"admin"_s);
    EXPECT_EQ(column(all, u"UserName"_s), (QStringList{u"赵一"_s, u"钱"_s, u"孙"_s}));
    const int c1 = rowOf(all, u"CustomCode"_s, u"C001"_s);
    EXPECT_EQ(all.value(c1, u"SumDan"_s).toInt(), 2);
    EXPECT_EQ(money(all, c1, u"SumMoneys"_s), Money::fromRaw(11000100));
    EXPECT_EQ(all.value(c1, u"SumYYDan"_s).toInt(), 1);
    EXPECT_EQ(money(all, c1, u"BegMoneys"_s), Money::fromUnits(100));
    EXPECT_EQ(money(all, c1, u"CZMoneys"_s), Money::fromUnits(200));
    EXPECT_EQ(money(all, c1, u"DKMoneys"_s), Money::fromUnits(150));
    EXPECT_EQ(money(all, c1, u"EndMoneys"_s), Money::fromUnits(150));
    EXPECT_EQ(money(all, c1, u"CZJifen"_s), Money::fromUnits(50));
    EXPECT_EQ(money(all, c1, u"DHJifen"_s), Money::fromUnits(10));
    EXPECT_EQ(money(all, c1, u"EndJifen"_s), Money::fromUnits(40));
    EXPECT_EQ(money(all, c1, u"DanJifen"_s), Money::fromUnits(40));
    const int sun = rowOf(all, u"UserName"_s, u"孙"_s);
    EXPECT_EQ(all.value(sun, u"SumQXCGDan"_s).toInt(), 1);
    EXPECT_EQ(all.value(sun, u"MobilePhone"_s).toString(), u"13600000005"_s);

    // Members only; a phone is found by its beginning.
    EXPECT_EQ(column(P_RepSearch_CustomSum(conn(), 0, kFrom, kTo, -1, {}, {}, {}, {}, {}, 1, 0, u"admin"_s), u"CustomCode"_s),
              QStringList{u"C001"_s});
    EXPECT_EQ(column(P_RepSearch_CustomSum(conn(), 0, kFrom, kTo, -1, {}, {}, {}, {}, u"139"_s, -1, 0, u"admin"_s),
                     u"UserName"_s),
              QStringList{u"钱"_s});
}

// Points a rental gave and took back (its settlement undone) were never earned: 获得积分 nets them,
// while the points a recharge took off still do not lower it.
TEST_F(RankingReportsDbTest, RentalPointsTakenBackAreNotEarned) {
    exec(u"INSERT INTO CustomInfo_Xf (XFtype, CustomID, XFDate, Jifen, DepartID, XFCode) VALUES "
         "(0, 1, '2026-11-10 08:00:00', 30, 1, 'R9'), (0, 1, '2026-11-11 08:00:00', -30, 1, 'R9'), "
         "(1, 1, '2026-11-12 08:00:00', -5, 1, NULL)"_s);
    const ReportTable all = P_RepSearch_CustomSum(conn(), 0, kFrom, kTo, -1, {}, {}, {}, {}, {}, -1, 0, u"admin"_s);
    const int c1 = rowOf(all, u"CustomCode"_s, u"C001"_s);
    EXPECT_EQ(money(all, c1, u"CZJifen"_s), Money::fromUnits(50));
    EXPECT_EQ(money(all, c1, u"EndJifen"_s), Money::fromUnits(35));
}

// A member's code written with spaces on a document is still his: the document joins his row,
// its amount and date included.
TEST_F(RankingReportsDbTest, AMemberCodeWrittenWithSpacesJoinsHisRow) {
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, CustomCode, UserName, SumMoneys) "
         "VALUES ('R6', 0, '2026-11-20 12:00:00', 2, 0, ' C001 ', '赵一', 50)"_s);
    const ReportTable t = P_RepSearch_CustomSum(conn(), 0, kFrom, kTo, -1, {}, {}, {}, {}, {}, 1, 0, u"admin"_s);
    ASSERT_EQ(column(t, u"CustomCode"_s), QStringList{u"C001"_s});
    EXPECT_EQ(t.value(0, u"SumDan"_s).toInt(), 3);
    EXPECT_EQ(money(t, 0, u"SumMoneys"_s), Money::fromRaw(11500100));
    EXPECT_EQ(t.value(0, u"MinCarDate"_s).toDateTime(), QDateTime(QDate(2026, 11, 3), QTime(10, 0)));
    EXPECT_EQ(t.value(0, u"MaxCarDate"_s).toDateTime(), QDateTime(QDate(2026, 11, 20), QTime(12, 0)));
}

TEST_F(RankingReportsDbTest, FiltersAreValuesAndTheOperatorSeesHisStoresOnly) {
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('OP1', 2, 0)"_s);
    EXPECT_EQ(column(P_RepSearch_DepartIDSum(conn(), 0, kFrom, kTo, -1, {}, 9, u"OP1"_s), u"DepartName"_s),
              QStringList{u"西店"_s});
    EXPECT_EQ(column(P_RepSearch_DepartIDSum(conn(), 0, kFrom, kTo, 1, {}, 9, u"admin"_s), u"DepartName"_s),
              QStringList{u"东店"_s});
    // Typed text that looks like SQL is only a value; "%" matches itself.
    EXPECT_TRUE(P_RepSearch_DepartIDSum(conn(), 0, kFrom, kTo, -1, u"' OR 1=1 --"_s, 9, u"admin"_s).rows.isEmpty());
    EXPECT_TRUE(P_RepSearch_DepartIDSum(conn(), 0, kFrom, kTo, -1, u"%"_s, 9, u"admin"_s).rows.isEmpty());
    EXPECT_EQ(P_RepSearch_DepartIDSum(conn(), 0, kFrom, kTo, -1, u"a1"_s, 9, u"admin"_s).value(0, u"SumDan"_s).toInt(), 1);
}

// 门店统计 adds up a period's whole months from the documents' kept totals, the rest from the
// documents: after writes of every kind, March read as a whole month gives every store exactly the
// row that March read from its documents gives (its documents lie from the 2nd to the 30th).
TEST_F(RankingReportsDbTest, StoresReadFromTheKeptTotalsAsFromTheDocuments) {
    addWrittenMarch(34);
    // A store whose only document went keeps a total of none.
    exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID) VALUES ('M-', 0, '2026-03-09 10:00:00', 4)"_s);
    exec(u"DELETE FROM CarRepInfo WHERE CarCode = 'M-'"_s);
    for (const auto& [store, operatorId] : {std::pair{-1, u"admin"_s}, std::pair{2, u"admin"_s}, std::pair{-1, u"OP1"_s}}) {
        SCOPED_TRACE(u"store %1, %2"_s.arg(store).arg(operatorId).toStdString());
        const ReportTable wholeMonth =
            P_RepSearch_DepartIDSum(conn(), 0, QDate(2026, 3, 1), QDate(2026, 4, 1), store, {}, 0, operatorId);
        const ReportTable documents =
            P_RepSearch_DepartIDSum(conn(), 0, QDate(2026, 3, 2), QDate(2026, 3, 31), store, {}, 0, operatorId);
        ASSERT_FALSE(documents.rows.isEmpty());
        EXPECT_EQ(cells(wholeMonth, u"DepartName"_s), cells(documents, u"DepartName"_s));
    }
}

// 业绩统计 and 代驾统计 give each person what sharing out the documents one by one gives (one
// person takes a document whole, two different persons half each; names trimmed of spaces), over
// periods of whole and part months, the operator's stores, one store, one person and time-share
// orders only, after writes of every kind (addWrittenMarch) and again after the persons' kept
// totals are added up anew: any faster form must give the same.
TEST_F(RankingReportsDbTest, PersonsGiveWhatSharingEveryDocumentGives) {
    addWrittenMarch(71);
    exec(u"UPDATE CarRepInfo SET DaijiaMan2 = YewuMan WHERE FixNum % 3 = 0"_s);
    exec(u"UPDATE CarRepInfo SET CarDate = '2026-01-31 23:59:59' WHERE CarCode = 'M7'"_s);
    exec(u"UPDATE CarRepInfo SET CarDate = '2026-04-01 00:00:00' WHERE CarCode = 'M9'"_s);

    // What a person's share of a document adds, twice over: orders, settled, days, hours, minutes,
    // uses, the seven amounts; reservations, taken up, cancelled.
    constexpr int kAmounts = 7;
    struct Expected {
        qint64 orders = 0, settled = 0, reservations = 0, takenUp = 0, cancelled = 0;
        std::array<qint64, 4> time{};
        std::array<qint64, kAmounts> amounts{};
        QString first, last;
    };
    const QStringList amountFields{u"SumMoneys"_s,   u"SumShoukMoney"_s, u"SumQKMoney"_s, u"YajinMoneys"_s,
                                   u"YTYajinMoney"_s, u"SyYajinMoney"_s, u"CBSumMoney"_s};
    const QStringList timeFields{u"NewSumday"_s, u"NewSumHour"_s, u"NewSumMin"_s, u"NewSumrNum"_s};
    struct Filter {
        QString operatorId;
        int store;
        QString person;
        int longTerm;
    };
    const auto expectShared = [&](bool salesmen, const QDate& from, const QDate& to, const Filter& f) {
        SCOPED_TRACE(u"%1 %2 to %3, %4 store %5 person '%6' long-term %7"_s
                         .arg(salesmen ? u"salesmen"_s : u"drivers"_s, from.toString(Qt::ISODate), to.toString(Qt::ISODate),
                              f.operatorId)
                         .arg(f.store)
                         .arg(f.person)
                         .arg(f.longTerm)
                         .toStdString());
        std::map<QString, Expected> expected;
        db::Query q(conn(), u"SELECT FixType, DanjuFlags, DepartID, CAST(CarDate AS TEXT), JiesuanDate, %1, "
                            "UsCarDay, UsCarHour, UsCarMinute, UsCarNumber, SumMoneys, SumShoukMoney, SumQKMoney, "
                            "YajinMoneys, YTYajinMoney, SyYajinMoney, CBSumMoney FROM CarRepInfo "
                            "WHERE CarDate >= ? AND CarDate < ?"_s.arg(salesmen ? u"YewuMan, YewuMan2"_s
                                                                                 : u"DaijiaMan, DaijiaMan2"_s));
        q.bindAll({QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0))}).exec();
        const QList<int> operatorStores = f.operatorId == u"OP1"_s ? QList<int>{1, 3} : QList<int>{};
        while (q.next()) {
            const int kind = q.value(0).toInt();
            const int flags = q.value(1).toInt();
            const bool voided = (flags & 4) != 0;
            if (q.value(2).isNull())
                continue;
            const int store = q.value(2).toInt();
            if (store == 0 || (!operatorStores.isEmpty() && !operatorStores.contains(store))
                || (f.store > 0 && store != f.store))
                continue;
            const bool order = kind == 0 || (kind == 2 && f.longTerm == -1);
            if (!(order && !voided) && !(kind == 1 && salesmen))
                continue;
            const QString p1 = q.value(5).toString().trimmed();
            const QString p2 = q.value(6).toString().trimmed();
            const auto shares = testsupport::TwiceSharesOfPair(p1, p2);
            for (const auto& [person, w2] : shares) {
                if (!f.person.isEmpty() && person != f.person)
                    continue;
                Expected& e = expected[person];
                if (kind == 1) {
                    e.reservations += w2;
                    e.takenUp += (flags & 64) != 0 && !voided ? w2 : 0;
                    e.cancelled += voided ? w2 : 0;
                    continue;
                }
                const QString date = q.value(3).toString();
                e.first = e.first.isEmpty() || date < e.first ? date : e.first;
                e.last = std::max(e.last, date);
                e.orders += w2;
                e.settled += q.value(4).isNull() ? 0 : w2;
                for (int i = 0; i < 4; ++i)
                    e.time[static_cast<size_t>(i)] += q.value(7 + i).toLongLong() * w2;
                for (int i = 0; i < kAmounts; ++i)
                    e.amounts[static_cast<size_t>(i)] += Money::fromDb(q.value(11 + i)).value_or(Money()).raw() * w2;
            }
        }
        // Half of twice an amount, halves of a ten-thousandth to even.
        const auto half = [](qint64 twice) {
            qint64 h = twice / 2;
            if (twice % 2 != 0 && h % 2 != 0)
                h += twice > 0 ? 1 : -1;
            return Money::fromRaw(h);
        };
        const ReportTable t = salesmen ? P_RepSearch_YewunanSum(conn(), 0, from, to, f.store, f.person, {}, {}, {}, {},
                                                                f.longTerm, 0, f.operatorId)
                                       : P_RepSearch_JiashiyuanSum(conn(), 0, from, to, f.store, f.person, {}, {}, {},
                                                                   {}, f.longTerm, 0, f.operatorId);
        QStringList persons;
        for (const auto& [person, e] : expected)
            persons << person;
        QStringList codes = column(t, u"C_code"_s);
        codes.sort();
        ASSERT_EQ(codes, persons);
        for (const auto& [person, e] : expected) {
            SCOPED_TRACE(person.toStdString());
            const int r = rowOf(t, u"C_code"_s, person);
            EXPECT_EQ(t.value(r, u"NewSumDan"_s).toDouble(), e.orders / 2.0);
            EXPECT_EQ(t.value(r, u"NewSumYjsDan"_s).toDouble(), e.settled / 2.0);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(t.value(r, timeFields[i]).toDouble(), e.time[static_cast<size_t>(i)] / 2.0) << timeFields[i].toStdString();
            for (int i = 0; i < kAmounts; ++i)
                EXPECT_EQ(money(t, r, amountFields[i]), half(e.amounts[static_cast<size_t>(i)])) << amountFields[i].toStdString();
            const auto dateText = [&](const QString& field) {
                const QVariant v = t.value(r, field);
                return v.isNull() ? QString() : v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
            };
            EXPECT_EQ(dateText(u"MinCarDate"_s), e.first);
            EXPECT_EQ(dateText(u"MaxCarDate"_s), e.last);
            if (salesmen) {
                EXPECT_EQ(t.value(r, u"NewSumYYDan"_s).toDouble(), e.reservations / 2.0);
                EXPECT_EQ(t.value(r, u"NewSumYYCGDan"_s).toDouble(), e.takenUp / 2.0);
                EXPECT_EQ(t.value(r, u"NewSumQXCGDan"_s).toDouble(), e.cancelled / 2.0);
            }
        }
    };
    // A whole month; a part of one; whole months with parts on both sides; whole months only.
    const std::pair<QDate, QDate> periods[] = {{QDate(2026, 3, 1), QDate(2026, 4, 1)},
                                               {QDate(2026, 3, 10), QDate(2026, 4, 1)},
                                               {QDate(2026, 1, 31), QDate(2026, 4, 16)},
                                               {QDate(2026, 1, 1), QDate(2026, 6, 1)}};
    const Filter filters[] = {{u"admin"_s, -1, {}, -1}, {u"OP1"_s, -1, {}, 1}, {u"admin"_s, 2, u"S1"_s, -1}};
    const auto expectEveryPeriod = [&] {
        for (const bool salesmen : {true, false})
            for (const auto& [from, to] : periods)
                for (const Filter& f : filters)
                    expectShared(salesmen, from, to, f);
    };
    expectEveryPeriod();
    // Added up anew from the documents, as a schema step or a bulk load does.
    documents::totals::createPersonTotals(conn());
    expectEveryPeriod();
}

// 介绍统计 adds up a period's whole months from the introducers' kept totals, the rest from the
// documents. With every document printed at its date, the ranking by the document date gives cell
// for cell what the same ranking by the print date, read from the documents alone, gives: for every
// period (a whole month, a part of one, whole months with parts on both sides, whole months only)
// and filter the totals serve, after writes of every kind, introducers written padded, blank, of
// reservations alone or changed, and again after the totals were added up anew.
TEST_F(RankingReportsDbTest, IntroducersGiveByTheirKeptTotalsWhatTheirDocumentsGive) {
    addWrittenMarch(67);
    exec(u"UPDATE CarRepInfo SET JieshaoPenson = CASE FixNum % 5 WHEN 0 THEN ' 老陈 ' WHEN 1 THEN ' ' WHEN 2 THEN '小王' "
         "ELSE JieshaoPenson END"_s);
    exec(u"UPDATE CarRepInfo SET JieshaoPenson = '小李' WHERE FixType = 1 AND FixNum % 3 = 0"_s);
    exec(u"UPDATE CarRepInfo SET CarDate = '2026-01-31 23:59:59' WHERE CarCode = 'M7'"_s);
    exec(u"UPDATE CarRepInfo SET CarDate = '2026-04-01 00:00:00' WHERE CarCode = 'M9'"_s);
    exec(u"UPDATE CarRepInfo SET PrintDate = CarDate"_s);
    constexpr int printDate = 1;
    struct Filter {
        QString operatorId;
        int store;
        int longTerm;
    };
    const std::pair<QDate, QDate> periods[] = {{QDate(2026, 3, 1), QDate(2026, 4, 1)},
                                               {QDate(2026, 3, 10), QDate(2026, 4, 1)},
                                               {QDate(2026, 1, 31), QDate(2026, 4, 16)},
                                               {QDate(2026, 1, 1), QDate(2026, 6, 1)}};
    const Filter filters[] = {{u"admin"_s, -1, -1}, {u"OP1"_s, -1, 1}, {u"admin"_s, 2, -1}};
    const auto expectEveryPeriod = [&](const char* when) {
        for (const auto& period : periods)
            for (const Filter& f : filters) {
                const QDate from = period.first;
                const QDate to = period.second;
                SCOPED_TRACE(u"%1: %2 to %3, %4 store %5 long-term %6"_s
                                 .arg(QString::fromLatin1(when), from.toString(Qt::ISODate), to.toString(Qt::ISODate),
                                      f.operatorId)
                                 .arg(f.store)
                                 .arg(f.longTerm)
                                 .toStdString());
                const auto ranking = [&](int kind) {
                    return P_RepSearch_Jieshao(conn(), kind, from, to, f.store, {}, {}, {}, {}, {}, f.longTerm, 0,
                                               f.operatorId);
                };
                const ReportTable kept = ranking(0);
                ASSERT_FALSE(kept.rows.isEmpty());
                EXPECT_EQ(cells(kept, u"JieshaoPenson"_s).join(u'\n').toStdString(),
                          cells(ranking(printDate), u"JieshaoPenson"_s).join(u'\n').toStdString());
            }
    };
    expectEveryPeriod("as written");
    // Added up anew from the documents, as a schema step or a bulk load does.
    documents::totals::createTextTotals(conn());
    expectEveryPeriod("added up anew");
}

// 客户统计 adds up a period's whole months from the customers' kept totals, the rest from the
// documents: after writes of every kind, then after the documents holding customers' first and last
// dates went (deleted, voided, moved to another customer, store or day), and after the totals were
// added up anew, every period (whole months, parts of one, parts on both sides of whole ones) with
// every filter the totals serve gives each customer what counting his documents one by one gives.
TEST_F(RankingReportsDbTest, CustomersGiveWhatCountingTheirDocumentsGives) {
    addWrittenMarch(41);
    // A member and a customer without a code with several orders in one month, and one order each
    // in April, so that first and last dates have others to fall back on; and one each at the ends
    // of the year and on either side of it.
    const char* dates[] = {"2026-03-03 09:00:00", "2026-03-11 09:00:00", "2026-03-27 09:00:00", "2026-04-02 09:00:00",
                           "2025-12-28 09:00:00", "2026-01-01 00:00:00", "2026-12-31 23:00:00", "2027-01-02 09:00:00"};
    for (int i = 0; i < 8; ++i) {
        const QString date = QString::fromUtf8(dates[i]);
        exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarDate, DepartID, DanjuFlags, CustomCode, UserName, "
             "MobilePhone, UserType, SumMoneys) VALUES (?, 0, ?, 1, 0, 'C009', '周', NULL, '个人', 10), "
             "(?, 2, ?, 3, 0, NULL, ' 吴', '13700000000', NULL, 20)"_s,
             {u"F%1"_s.arg(i + 1), date, u"G%1"_s.arg(i + 1), date});
    }

    struct Expected {
        qint64 orders = 0, settled = 0, days = 0, reservations = 0, cancelled = 0;
        Money receivable, owed, deposits, reservationDeposits;
        QString first, last, type;
    };
    const auto expectCounted = [&](const QDate& from, const QDate& toExclusive, int store, const QString& type,
                                   int membersOnly, const QString& operatorId) {
        SCOPED_TRACE(u"%1 to %2, store %3, type '%4', members %5, %6"_s.arg(from.toString(Qt::ISODate),
                                                                           toExclusive.toString(Qt::ISODate))
                         .arg(store)
                         .arg(type)
                         .arg(membersOnly)
                         .arg(operatorId)
                         .toStdString());
        const QList<int> seen = operatorId == u"OP1"_s ? QList<int>{1, 3} : QList<int>{};
        std::map<QString, Expected> expected;
        db::Query q(conn(), u"SELECT FixType, DanjuFlags, DepartID, CustomCode, UserName, MobilePhone, UserType, "
                            "JiesuanDate, UsCarDay, SumMoneys, SumQKMoney, SyYajinMoney, YajinMoneys, "
                            "CAST(CarDate AS VARCHAR(30)) FROM CarRepInfo WHERE CarDate >= ? AND CarDate < ?"_s);
        q.bindAll({from.toString(Qt::ISODate) + u" 00:00:00"_s, toExclusive.toString(Qt::ISODate) + u" 00:00:00"_s})
            .exec();
        const auto& spaceTrimmed = testsupport::SpaceTrimmed;
        while (q.next()) {
            const int kind = q.value(0).toInt();
            const int flags = q.value(1).toInt();
            const int departId = q.value(2).isNull() ? 0 : q.value(2).toInt();
            const bool voided = (flags & documents::server::FlagVoid) != 0;
            const QString code = spaceTrimmed(q.value(3));
            if (departId == 0 || (store > 0 && departId != store) || (!seen.isEmpty() && !seen.contains(departId)))
                continue;
            if ((!type.isEmpty() && spaceTrimmed(q.value(6)) != type) || (membersOnly != -1 && code.isEmpty()))
                continue;
            const bool order = (kind == 0 || kind == 2) && !voided;
            if (!order && kind != 1)
                continue;
            Expected& e = expected[code.isEmpty() ? spaceTrimmed(q.value(4)) + u'\n' + spaceTrimmed(q.value(5)) : code];
            e.type = std::max(e.type, q.value(6).toString());
            const auto amount = [&](int column) { return Money::fromDb(q.value(column)).value_or(Money()); };
            if (kind == 1) {
                e.reservations += 1;
                e.cancelled += voided ? 1 : 0;
                e.reservationDeposits += amount(12);
                continue;
            }
            e.orders += 1;
            e.settled += q.value(7).isNull() ? 0 : 1;
            e.days += q.value(8).toLongLong();
            e.receivable += amount(9);
            e.owed += amount(10);
            e.deposits += amount(11);
            const QString date = q.value(13).toString().left(19);
            if (e.first.isEmpty() || date < e.first)
                e.first = date;
            e.last = std::max(e.last, date);
        }

        const ReportTable t =
            P_RepSearch_CustomSum(conn(), 0, from, toExclusive, store, {}, type, {}, {}, {}, membersOnly, 0, operatorId);
        std::map<QString, Expected> shown;
        for (int r = 0; r < t.rows.size(); ++r) {
            const QString code = t.value(r, u"CustomCode"_s).toString();
            const QString key =
                code.isEmpty() ? t.value(r, u"UserName"_s).toString() + u'\n' + t.value(r, u"MobilePhone"_s).toString()
                               : code;
            const auto date = [&](const QString& field) {
                const QVariant v = t.value(r, field);
                return v.isNull() ? QString() : v.toDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
            };
            shown[key] = Expected{t.value(r, u"SumDan"_s).toLongLong(),
                                  t.value(r, u"SumYjsDan"_s).toLongLong(),
                                  t.value(r, u"Sumday"_s).toLongLong(),
                                  t.value(r, u"SumYYDan"_s).toLongLong(),
                                  t.value(r, u"SumQXCGDan"_s).toLongLong(),
                                  money(t, r, u"SumMoneys"_s),
                                  money(t, r, u"SumQKMoney"_s),
                                  money(t, r, u"SyYajinMoney"_s),
                                  money(t, r, u"YYYajinMoneys"_s),
                                  date(u"MinCarDate"_s),
                                  date(u"MaxCarDate"_s),
                                  code.isEmpty() ? t.value(r, u"UserType"_s).toString() : QString()};
        }
        ASSERT_EQ(shown.size(), expected.size());
        for (const auto& [key, e] : expected) {
            SCOPED_TRACE(key.toStdString());
            const auto it = shown.find(key);
            ASSERT_NE(it, shown.end());
            const Expected& s = it->second;
            EXPECT_EQ(s.orders, e.orders);
            EXPECT_EQ(s.settled, e.settled);
            EXPECT_EQ(s.days, e.days);
            EXPECT_EQ(s.reservations, e.reservations);
            EXPECT_EQ(s.cancelled, e.cancelled);
            EXPECT_EQ(s.receivable, e.receivable);
            EXPECT_EQ(s.owed, e.owed);
            EXPECT_EQ(s.deposits, e.deposits);
            EXPECT_EQ(s.reservationDeposits, e.reservationDeposits);
            EXPECT_EQ(s.first.toStdString(), e.first.toStdString());
            EXPECT_EQ(s.last.toStdString(), e.last.toStdString());
            // A member's type is his record's; anybody else's the greatest on his documents.
            if (key.contains(u'\n'))
                EXPECT_EQ(s.type.toStdString(), e.type.toStdString());
        }
    };
    // A whole month; a part of one; parts on both sides of one; whole months only, of one year
    // and of two; a whole year; a whole year after a whole month; part months on both sides of a
    // whole year.
    const std::pair<QDate, QDate> periods[] = {{QDate(2026, 3, 1), QDate(2026, 4, 1)},
                                               {QDate(2026, 3, 10), QDate(2026, 4, 1)},
                                               {QDate(2026, 2, 20), QDate(2026, 4, 3)},
                                               {QDate(2026, 2, 1), QDate(2026, 5, 1)},
                                               {QDate(2025, 12, 1), QDate(2026, 4, 1)},
                                               {QDate(2026, 1, 1), QDate(2027, 1, 1)},
                                               {QDate(2025, 12, 1), QDate(2027, 1, 1)},
                                               {QDate(2025, 12, 20), QDate(2027, 1, 3)}};
    const struct {
        int store;
        QString type;
        int membersOnly;
        QString operatorId;
    } filters[] = {{-1, {}, -1, u"admin"_s}, {3, {}, -1, u"admin"_s}, {-1, u"个人"_s, -1, u"admin"_s},
                   {-1, {}, 1, u"admin"_s},  {-1, {}, -1, u"OP1"_s}};
    const auto expectEveryPeriod = [&] {
        for (const auto& [from, toExclusive] : periods)
            for (const auto& f : filters)
                expectCounted(from, toExclusive, f.store, f.type, f.membersOnly, f.operatorId);
    };
    expectEveryPeriod();

    // The documents holding first and last dates go: C009's first deleted and his last voided, 吴's
    // first moved to another store and his last to another customer, a first moved to a later day.
    exec(u"DELETE FROM CarRepInfo WHERE CarCode = 'F1'"_s);
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 4 WHERE CarCode = 'F3'"_s);
    exec(u"UPDATE CarRepInfo SET DepartID = 1 WHERE CarCode = 'G1'"_s);
    exec(u"UPDATE CarRepInfo SET CustomCode = 'C001' WHERE CarCode = 'G3'"_s);
    exec(u"UPDATE CarRepInfo SET CarDate = '2026-03-29 09:00:00' WHERE CarCode = 'F2'"_s);
    expectEveryPeriod();

    // Added up anew from the documents, as a schema step or a bulk load does.
    documents::totals::createCustomerTotals(conn());
    expectEveryPeriod();
}

// By the document date the rankings read the kept totals (门店统计) and, on SQLite, the customers'
// and the first salesman's indexes, where any other date kind groups the documents themselves:
// with every document printed at its date, each ranking by the print date is the one by the
// document date, cell for cell.
TEST_F(RankingReportsDbTest, EveryRankingByItsDateReadsAsByAnotherDateOfTheSameDocuments) {
    addWrittenMarch(59);
    exec(u"UPDATE CarRepInfo SET PrintDate = CarDate"_s);
    constexpr int printDate = 1;
    const QDate from(2026, 3, 1);
    const QDate to(2026, 4, 1);
    const auto both = [&](const QString& label, const std::function<ReportTable(int)>& ranking) {
        SCOPED_TRACE(label.toStdString());
        const ReportTable byDocumentDate = ranking(0);
        ASSERT_FALSE(byDocumentDate.rows.isEmpty());
        EXPECT_EQ(cells(byDocumentDate, label), cells(ranking(printDate), label));
    };
    for (const QString& op : {u"admin"_s, u"OP1"_s}) {
        SCOPED_TRACE(op.toStdString());
        both(u"DepartName"_s, [&](int kind) { return P_RepSearch_DepartIDSum(conn(), kind, from, to, -1, {}, 0, op); });
        both(u"CustomCode"_s, [&](int kind) {
            return P_RepSearch_CustomSum(conn(), kind, from, to, -1, {}, {}, {}, {}, {}, -1, 0, op);
        });
        both(u"YewuManName"_s, [&](int kind) {
            return P_RepSearch_YewunanSum(conn(), kind, from, to, -1, {}, {}, {}, {}, {}, -1, 0, op);
        });
        both(u"DaijiaManName"_s, [&](int kind) {
            return P_RepSearch_JiashiyuanSum(conn(), kind, from, to, -1, {}, {}, {}, {}, {}, -1, 0, op);
        });
        both(u"JieshaoPenson"_s, [&](int kind) {
            return P_RepSearch_Jieshao(conn(), kind, from, to, -1, {}, {}, {}, {}, {}, -1, 0, op);
        });
    }
    // One salesman's row, and time-share orders only.
    both(u"YewuManName"_s, [&](int kind) {
        return P_RepSearch_YewunanSum(conn(), kind, from, to, -1, u"S1"_s, {}, {}, {}, {}, 1, 0, u"admin"_s);
    });
}

TEST_F(RankingReportsDbTest, TheProceduresAreCalledByPosition) {
    db::StoredProc proc(conn(), u"P_RepSearch_DepartIDSum"_s);
    proc.refreshParameters();
    ASSERT_EQ(proc.parameterCount(), 8);
    const QVariantList values{0, QDate(2026, 11, 30), QDate(2026, 12, 1), -1, QString(), 9, u"admin"_s};
    for (int i = 0; i < values.size(); ++i)
        proc.setValue(i + 1, values[i]);
    proc.exec();
    const ReportTable t = proc.value(0).value<ReportTable>();
    ASSERT_EQ(t.rows.size(), 1);
    EXPECT_EQ(money(t, 0, u"SumMoneys"_s), Money::fromUnits(200));
}

TEST_F(RankingReportsDbTest, TheUpgradeAddsTheReportIndexesOfAnOlderDatabase) {
    conn().execScript(u"DROP INDEX ix_CarRepInfo_Reports"_s);
    conn().execScript(u"DROP INDEX ix_FinSyInfo_Reports"_s);
    upgradeToVersion9Reports(conn());
    upgradeToVersion9Reports(conn()); // a database that has them already
    // Version 13 widens the ledger's by the tenders, on a database of either shape.
    upgradeToVersion13Reports(conn());
    upgradeToVersion13Reports(conn());
    const QString count = isPostgres()
        ? u"SELECT COUNT(*) FROM pg_indexes WHERE indexname IN ('ix_carrepinfo_reports', 'ix_finsyinfo_reports')"_s
        : u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN ('ix_CarRepInfo_Reports', 'ix_FinSyInfo_Reports')"_s;
    EXPECT_EQ(scalar(count).toInt(), 2);
}

} // namespace
