// The summary report procedures over the hand-computed company of SummaryCompany.h.

#include "SummaryCompany.h"

#include "db/ProcRegistry.h"
#include "reports/server/SummaryReports.h"
#include "db/Query.h"
#include "documents/server/DocumentFlags.h"
#include "documents/totals/RoleCounts.h"
#include "documents/totals/VisitTotals.h"
#include "support/PairShares.h"
#include "support/SqlText.h"

#include <array>
#include <map>

#include <utility>
#include <vector>

using namespace reports::server;

namespace {

// A value as the tests compare it: amounts with two decimals, rates with two, shares as numbers,
// NULL as empty.
QString shown(const reports::ReportTable& t, int row, const QString& column) {
    if (t.column(column) < 0)
        return u"<no column>"_s;
    const QVariant v = t.value(row, column);
    if (v.isNull())
        return {};
    switch (SummaryFieldKind(column)) {
    case SummaryKind::Money:
        return Money::fromDb(v).value_or(Money()).toText2();
    case SummaryKind::Rate:
        return QString::number(v.toDouble(), 'f', 2);
    case SummaryKind::Share:
        return QString::number(v.toDouble());
    default:
        return v.toString();
    }
}

using Expected = std::vector<std::pair<QString, QString>>;

void expectRow(const reports::ReportTable& t, int row, const Expected& expected) {
    ASSERT_LT(row, t.rows.size());
    for (const auto& [column, value] : expected)
        EXPECT_EQ(shown(t, row, column), value) << column.toStdString() << " row " << row;
}

QStringList columnTexts(const reports::ReportTable& t, const QString& column) {
    QStringList out;
    for (int r = 0; r < t.rows.size(); ++r)
        out << shown(t, r, column);
    return out;
}

class SummaryProceduresDbTest : public SummaryCompanyDbTest {};

const QDate kTen(2026, 3, 10);

TEST_F(SummaryProceduresDbTest, RevenueOfOneDayTakesTheSameDateTwice) {
    // The end date is the last day itself: 10.03 to 10.03 is that day.
    const reports::ReportTable t = P_RepSearch_YingyeDaySum(conn(), kTen, kTen, -1, u"admin"_s);
    ASSERT_EQ(t.rows.size(), 1);
    EXPECT_EQ(t.fields.size(), 49);
    expectRow(t, 0, {{u"DangqianDate"_s, u"2026-03-10"_s}, {u"ZulinSum"_s, u"2"_s}, {u"ZulinHYSum"_s, u"1"_s},
                     {u"ZulinNOSum"_s, u"1"_s}, {u"JiesuanSum"_s, u"0"_s}, {u"SumMoneys"_s, u"0.00"_s},
                     {u"ShouYajin"_s, u"7000.00"_s}, {u"TuiYajin"_s, u"0.00"_s}, {u"ShouZujin"_s, u"600.00"_s},
                     {u"YuyueSum"_s, u"1"_s}, {u"YuyueCGSum"_s, u"1"_s}, {u"YuyueQXSum"_s, u"0"_s},
                     {u"ShouDingjin"_s, u"300.00"_s}, {u"CZMoneys"_s, u"500.00"_s}, {u"DKMoneys"_s, u"100.00"_s},
                     {u"DJQMoney"_s, u"50.00"_s}, {u"DhNumber"_s, u"2"_s}, {u"NewhySum"_s, u"1"_s},
                     {u"ToushuSum"_s, u"1"_s}, {u"WeiZhangCs"_s, u"1"_s}, {u"WeiZhangFee"_s, u"200.00"_s},
                     {u"YearCs"_s, u"1"_s}, {u"YearFee"_s, u"300.00"_s}, {u"OnthFKMoneys"_s, u"80.00"_s},
                     {u"OnthCYMoneys"_s, u"-80.00"_s}, {u"FeeSkMoneys"_s, u"250.00"_s},
                     // Receipts and payments leave the transfer out, and the balance and coupons
                     // used: they passed no drawer.
                     {u"SkMoneys"_s, u"7750.00"_s}, {u"FKMoneys"_s, u"330.00"_s}, {u"CYMoneys"_s, u"7420.00"_s}});

    // Two days give two rows, also a day of settlements only; the void order counts nowhere.
    const reports::ReportTable two = P_RepSearch_YingyeDaySum(conn(), QDate(2026, 3, 11), QDate(2026, 3, 12), -1, u"admin"_s);
    EXPECT_EQ(columnTexts(two, u"DangqianDate"_s), (QStringList{u"2026-03-11"_s, u"2026-03-12"_s}));
    expectRow(two, 0, {{u"ZulinSum"_s, u"0"_s}, {u"JiesuanSum"_s, u"0"_s}, {u"SelfCs"_s, u"1"_s}, {u"SelfFee"_s, u"50.00"_s}});
    expectRow(two, 1, {{u"JiesuanSum"_s, u"1"_s}, {u"SumMoneys"_s, u"1000.00"_s}, {u"TuiYajin"_s, u"1500.00"_s}});
}

TEST_F(SummaryProceduresDbTest, MonthsAndYearsInCalendarOrder) {
    const reports::ReportTable months = P_RepSearch_YingyeMonthSum(conn(), QDate(2025, 11, 15), QDate(2026, 3, 31), -1, u"admin"_s);
    EXPECT_EQ(columnTexts(months, u"DangqianDate"_s),
              (QStringList{u"2025-11"_s, u"2025-12"_s, u"2026-01"_s, u"2026-02"_s, u"2026-03"_s}));
    expectRow(months, 3, {{u"ZulinSum"_s, u"1"_s}, {u"JiesuanSum"_s, u"0"_s}});
    expectRow(months, 4, {{u"ZulinSum"_s, u"2"_s}, {u"JiesuanSum"_s, u"2"_s}, {u"SumMoneys"_s, u"1800.50"_s},
                          {u"Daoqi"_s, u"1"_s}, {u"YuyueSum"_s, u"2"_s}, {u"YuyueQXSum"_s, u"1"_s},
                          {u"QuxiaoSk"_s, u"200.00"_s}, {u"GuakaoSum"_s, u"1"_s}, {u"GuakaoYewu"_s, u"0"_s},
                          {u"TuiYajin"_s, u"1500.00"_s}, {u"QuxiaoJiesuan"_s, u"400.00"_s}, {u"SelfFee"_s, u"50.00"_s}});

    const reports::ReportTable years = P_RepSearch_YingyeYearSum(conn(), QDate(2025, 6, 1), QDate(2026, 3, 31), -1, u"admin"_s);
    EXPECT_EQ(columnTexts(years, u"DangqianDate"_s), (QStringList{u"2025"_s, u"2026"_s}));
    expectRow(years, 1, {{u"ZulinSum"_s, u"3"_s}, {u"GuakaoYewu"_s, u"1"_s}});
}

TEST_F(SummaryProceduresDbTest, ProfitByMonthAndByStore) {
    const reports::ReportTable t = P_RepSearch_LirunMonthSum(conn(), QDate(2026, 3, 1), QDate(2026, 3, 31), -1, u"admin"_s);
    ASSERT_EQ(t.rows.size(), 1);
    EXPECT_EQ(t.fields.size(), 20);
    expectRow(t, 0, {{u"DangqianDate"_s, u"2026-03"_s}, {u"SumMoneys"_s, u"1800.50"_s}, {u"CBSumMoney"_s, u"300.00"_s},
                     {u"MaoliMoney"_s, u"1500.50"_s}, {u"MaoliLv"_s, u"83.34"_s}, {u"SkMoneys"_s, u"7750.00"_s},
                     {u"FKMoneys"_s, u"2230.00"_s}, {u"CYMoneys"_s, u"5520.00"_s}, {u"SFKCY"_s, u"5520.00"_s},
                     {u"CarFuzhuFee"_s, u"500.00"_s}, {u"SelfFee"_s, u"50.00"_s}});

    const reports::ReportTable stores = P_RepSearch_LirunDepartIDSum(conn(), QDate(2026, 3, 1), QDate(2026, 3, 31), -1, u"admin"_s);
    EXPECT_EQ(columnTexts(stores, u"DangqianDate"_s), (QStringList{u"甲店"_s, u"乙店"_s}));
    expectRow(stores, 0, {{u"SumMoneys"_s, u"1000.00"_s}, {u"MaoliLv"_s, u"70.00"_s}});
    expectRow(stores, 1, {{u"SumMoneys"_s, u"800.50"_s}, {u"MaoliLv"_s, u"100.00"_s}, {u"FKMoneys"_s, u"400.00"_s}});

    // A day without receivable has no margin rate.
    const reports::ReportTable day = P_RepSearch_LirunDaySum(conn(), kTen, kTen, -1, u"admin"_s);
    expectRow(day, 0, {{u"MaoliLv"_s, QString()}, {u"ZulinSum"_s, u"2"_s}});
}

TEST_F(SummaryProceduresDbTest, StoreAndOperatorJurisdictionLimitTheFigures) {
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('P03', ?, 0)"_s, {storeB_});
    const struct {
        int store;
        QString op;
        QString orders;
        QString deposits;
    } cases[] = {
        {-1, u"admin"_s, u"2"_s, u"7000.00"_s},
        {-1, u"P03"_s, u"1"_s, u"5000.00"_s},
        {storeA_, u"admin"_s, u"1"_s, u"2000.00"_s},
        {storeA_, u"P03"_s, u"0"_s, u"0.00"_s},
        {-1, u"P02"_s, u"2"_s, u"7000.00"_s}, // no jurisdiction rows: every store
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op.toStdString() + " " + std::to_string(c.store));
        const reports::ReportTable t = P_RepSearch_YingyeDaySum(conn(), kTen, kTen, c.store, c.op);
        expectRow(t, 0, {{u"ZulinSum"_s, c.orders}, {u"ShouYajin"_s, c.deposits}});
    }
    const reports::ReportTable stores = P_RepSearch_YingyeDepartIDSum(conn(), kTen, kTen, -1, u"P03"_s);
    EXPECT_EQ(columnTexts(stores, u"DangqianDate"_s), QStringList{u"乙店"_s});
}

// By store the documents' figures of whole months are those of the documents in them, and a period
// that begins or ends within a month takes only the documents of its days: in February store B has
// the affiliated car's rental D7 (20.02), in March store A the rental D1 (a member's), the void D3,
// the reservations D4 (taken up) and D5 (cancelled, 200 kept), store B the long-term order D2 and
// the affiliation contract D6 (05.03).
TEST_F(SummaryProceduresDbTest, DocumentsByStoreOverWholeAndPartMonths) {
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('P03', ?, 0)"_s, {storeB_});
    const QStringList columns{u"ZulinSum"_s,  u"ZulinHYSum"_s, u"ZulinNOSum"_s, u"YuyueSum"_s, u"YuyueCGSum"_s,
                              u"YuyueQXSum"_s, u"QuxiaoSk"_s,  u"GuakaoSum"_s,  u"GuakaoYewu"_s};
    const QString storeA = u"甲店 1 1 0 2 1 1 200.00 0 0"_s;
    const QString storeB = u"乙店 2 0 2 0 0 0 0.00 1 1"_s;
    const struct {
        const char* period;
        QDate from;
        QDate lastDay;
        int store;
        QString op;
        QStringList rows;
    } cases[] = {
        {"February and March", QDate(2026, 2, 1), QDate(2026, 3, 31), -1, u"admin"_s, {storeA, storeB}},
        {"from a day within February", QDate(2026, 2, 20), QDate(2026, 3, 31), -1, u"admin"_s, {storeA, storeB}},
        {"from the day after D7", QDate(2026, 2, 21), QDate(2026, 3, 31), -1, u"admin"_s,
         {storeA, u"乙店 1 0 1 0 0 0 0.00 1 0"_s}},
        {"until the day before D5", QDate(2026, 2, 1), QDate(2026, 3, 14), -1, u"admin"_s,
         {u"甲店 1 1 0 1 1 0 0.00 0 0"_s, storeB}},
        {"March alone", QDate(2026, 3, 1), QDate(2026, 3, 31), -1, u"admin"_s, {storeA, u"乙店 1 0 1 0 0 0 0.00 1 0"_s}},
        {"February alone", QDate(2026, 2, 1), QDate(2026, 2, 28), -1, u"admin"_s, {u"乙店 1 0 1 0 0 0 0.00 0 1"_s}},
        {"one store chosen", QDate(2026, 1, 1), QDate(2026, 12, 31), storeA_, u"admin"_s, {storeA}},
        {"the operator's stores", QDate(2026, 1, 1), QDate(2026, 12, 31), -1, u"P03"_s, {storeB}},
        {"a store outside the operator's", QDate(2026, 1, 1), QDate(2026, 12, 31), storeA_, u"P03"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.period);
        const reports::ReportTable t = P_RepSearch_YingyeDepartIDSum(conn(), c.from, c.lastDay, c.store, c.op);
        QStringList rows;
        for (int r = 0; r < t.rows.size(); ++r) {
            QStringList row{shown(t, r, u"DangqianDate"_s)};
            for (const QString& column : columns)
                row << shown(t, r, column);
            rows << row.join(u' ');
        }
        EXPECT_EQ(rows, c.rows);
    }
}

// A month's (a year's) documents are those of its days: the whole months a month or a year reads
// from the kept month totals give what the days give from the documents, over periods that begin
// and end within a month, for a store and for an operator's stores.
TEST_F(SummaryProceduresDbTest, MonthsAndYearsAddUpTheirDays) {
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('P03', ?, 0)"_s, {storeB_});
    const QStringList columns{u"ZulinSum"_s,  u"ZulinHYSum"_s, u"ZulinNOSum"_s, u"YuyueSum"_s, u"YuyueCGSum"_s,
                              u"YuyueQXSum"_s, u"QuxiaoSk"_s,  u"GuakaoSum"_s,  u"GuakaoYewu"_s};
    // Each key's figures summed from `t`, keyed by the first `keyLength` characters of the row's date.
    const auto byKey = [&](const reports::ReportTable& t, int keyLength) {
        std::map<QString, std::vector<Money>> sums;
        for (int r = 0; r < t.rows.size(); ++r) {
            std::vector<Money>& row = sums[shown(t, r, u"DangqianDate"_s).left(keyLength)];
            row.resize(static_cast<size_t>(columns.size()));
            for (qsizetype c = 0; c < columns.size(); ++c)
                row[static_cast<size_t>(c)] += Money::fromDb(t.value(r, columns[c])).value_or(Money());
        }
        return sums;
    };
    const struct {
        QDate from;
        QDate lastDay;
        int store;
        QString op;
    } cases[] = {
        {QDate(2025, 11, 15), QDate(2026, 3, 31), -1, u"admin"_s},
        {QDate(2026, 1, 1), QDate(2026, 3, 14), -1, u"admin"_s},
        {QDate(2026, 2, 20), QDate(2026, 12, 31), -1, u"admin"_s},
        {QDate(2025, 1, 1), QDate(2026, 12, 31), storeA_, u"admin"_s},
        {QDate(2025, 1, 1), QDate(2026, 12, 31), -1, u"P03"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.from.toString(Qt::ISODate) + u" "_s + c.lastDay.toString(Qt::ISODate) + u" "_s + c.op).toStdString());
        const auto days = P_RepSearch_YingyeDaySum(conn(), c.from, c.lastDay, c.store, c.op);
        const auto fromDays = byKey(days, 7);
        ASSERT_FALSE(fromDays.empty());
        EXPECT_EQ(byKey(P_RepSearch_YingyeMonthSum(conn(), c.from, c.lastDay, c.store, c.op), 7), fromDays);
        EXPECT_EQ(byKey(P_RepSearch_YingyeYearSum(conn(), c.from, c.lastDay, c.store, c.op), 4), byKey(days, 4));
    }
}

// By store the ledger is summed store by store: a store gets a row when it has business in the
// period, also ledger rows alone, and none for ledger rows outside the period.
TEST_F(SummaryProceduresDbTest, StoresWithLedgerRowsOnlyInThePeriodGetARow) {
    const int storeC = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('丙店', 0) RETURNING DepartID"_s).toInt();
    const int storeD = scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('丁店', 0) RETURNING DepartID"_s).toInt();
    ledger(u"2026-03-09 23:59:59"_s, 0, 0, u"租赁收押金"_s, 700, storeC);
    ledger(u"2026-03-11 00:00:00"_s, 0, 0, u"租赁收押金"_s, 700, storeC);
    ledger(u"2026-03-10 18:00:00"_s, 0, 0, u"租赁收押金"_s, 900, storeD);
    const reports::ReportTable t = P_RepSearch_YingyeDepartIDSum(conn(), kTen, kTen, -1, u"admin"_s);
    EXPECT_EQ(columnTexts(t, u"DangqianDate"_s), (QStringList{u"甲店"_s, u"乙店"_s, u"丁店"_s}));
    EXPECT_EQ(columnTexts(t, u"ShouYajin"_s), (QStringList{u"2000.00"_s, u"5000.00"_s, u"900.00"_s}));
    EXPECT_EQ(columnTexts(t, u"SkMoneys"_s), (QStringList{u"2750.00"_s, u"5000.00"_s, u"900.00"_s}));
    EXPECT_EQ(columnTexts(t, u"ZulinSum"_s), (QStringList{u"1"_s, u"1"_s, u"0"_s}));
}

TEST_F(SummaryProceduresDbTest, StaffCountsPerRoleTakeTheDayAfterTheEnd) {
    const reports::ReportTable t = P_RepSearch_Penson(conn(), QDate(2026, 3, 1), QDate(2026, 4, 1), -1, QString());
    // The staff member off duty without business is left out.
    const QStringList codes = columnTexts(t, u"C_code"_s);
    EXPECT_FALSE(codes.contains(u"P04"_s));
    const int p01 = static_cast<int>(codes.indexOf(u"P01"_s));
    const int p02 = static_cast<int>(codes.indexOf(u"P02"_s));
    const int p03 = static_cast<int>(codes.indexOf(u"P03"_s));
    ASSERT_GE(p01, 0);
    expectRow(t, p01, {{u"DepartName"_s, u"甲店"_s}, {u"C_name"_s, u"张三"_s}, {u"PensonSx"_s, u"业务员"_s},
                       {u"ZDNumber"_s, u"1"_s}, {u"YWNumber"_s, u"2"_s}, {u"JSYNumber"_s, u"1"_s},
                       {u"SumNumber"_s, u"4"_s}});
    expectRow(t, p02, {{u"DJNumber"_s, u"1"_s}, {u"HCNumber"_s, u"1"_s}, {u"SumNumber"_s, u"2"_s}});
    expectRow(t, p03, {{u"PensonSx"_s, u"代驾员、业务员"_s}, {u"YWNumber"_s, u"2"_s}, {u"DJNumber"_s, u"1"_s},
                       {u"SumNumber"_s, u"3"_s}});

    // One day: 12.03 is passed as 12.03 to 13.03.
    const reports::ReportTable day = P_RepSearch_Penson(conn(), QDate(2026, 3, 12), QDate(2026, 3, 13), storeA_, u"P02"_s);
    ASSERT_EQ(day.rows.size(), 1);
    expectRow(day, 0, {{u"C_code"_s, u"P02"_s}, {u"HCNumber"_s, u"1"_s}, {u"DJNumber"_s, u"0"_s}, {u"SumNumber"_s, u"1"_s}});
}

TEST_F(SummaryProceduresDbTest, StaffRolesSplitByKindAndCountASecondPersonOnlyWhenOther) {
    // P04, off duty, gets business: a stop and a cancellation, a refund and a termination, and
    // one document where he is both salesmen (once) and the second driver without a first one.
    const auto set = [&](const QString& code, const QString& assignments, const QVariantList& values) {
        exec(u"UPDATE CarRepInfo SET %1 WHERE CarCode = ?"_s.arg(assignments), QVariantList(values) << code);
    };
    set(u"D4"_s, u"BaotingMan = 'P04', BaotingDate = ?"_s, {at(u"2026-03-10 09:00:00"_s)});
    set(u"D2"_s, u"BaotingMan = 'P04', BaotingDate = ?"_s, {at(u"2026-03-11 09:00:00"_s)});
    set(u"D6"_s, u"TuiyaMan = 'P04', TuiyaDate = ?"_s, {at(u"2026-03-12 09:00:00"_s)});
    set(u"D3"_s, u"TuiyaMan = 'P04', TuiyaDate = ?"_s, {at(u"2026-03-12 09:00:00"_s)});
    set(u"D5"_s, u"YewuMan = 'P04', YewuMan2 = 'P04', DaijiaMan2 = 'P04'"_s, {});

    const reports::ReportTable t = P_RepSearch_Penson(conn(), QDate(2026, 3, 1), QDate(2026, 4, 1), -1, u"P04"_s);
    ASSERT_EQ(t.rows.size(), 1);
    expectRow(t, 0, {{u"QXNumber"_s, u"1"_s}, {u"BTNumber"_s, u"1"_s}, {u"ZZNumber"_s, u"1"_s}, {u"TYNumber"_s, u"1"_s},
                     {u"YWNumber"_s, u"1"_s}, {u"DJNumber"_s, u"1"_s}, {u"SumNumber"_s, u"6"_s}});
}

// Documents with awkward roles for 人员统计, around the period 15.03 to 09.05 (April whole, parts
// of March and May): edges of the period, one person in both slots, a second slot without a
// first, codes with blanks that match no staff member as the statement compares them, a staff
// code with a trailing blank, someone who is no staff member, void documents, a document without a
// date or a store, and the kinds that split a role.
class StaffRoleCountsDbTest : public SummaryCompanyDbTest {
protected:
    void SetUp() override {
        SummaryCompanyDbTest::SetUp();
        insert(u"DepartPeson"_s, {{u"C_code"_s, u"P05 "_s}, {u"C_name"_s, u"孙七"_s}, {u"DepartID"_s, storeB_},
                                   {u"UserClass"_s, 1}, {u"I_signed"_s, 1}});
        add(u"R1"_s, 0, u"2026-04-01 00:00:00"_s,
            {{u"InputMan"_s, u"P01"_s}, {u"JSMan"_s, u"P02"_s}, {u"YewuMan"_s, u"P01"_s}, {u"YewuMan2"_s, u"P01"_s},
             {u"DaijiaMan2"_s, u"P03"_s}, {u"PrintMan"_s, u"P02"_s}, {u"PrintDate"_s, at(u"2026-03-14 23:59:59"_s)},
             {u"CheckMan"_s, u"P02"_s}, {u"CheckDate"_s, at(u"2026-03-15 00:00:00"_s)}});
        add(u"R2"_s, 1, u"2026-03-31 23:59:59"_s,
            {{u"DanjuFlags"_s, 4}, {u"DepartID"_s, QVariant()}, {u"InputMan"_s, u"P02"_s}, {u"BaotingMan"_s, u"P01"_s},
             {u"BaotingDate"_s, at(u"2026-05-09 23:59:59"_s)}});
        add(u"R3"_s, 0, u"2026-05-10 00:00:00"_s,
            {{u"InputMan"_s, u"P01"_s}, {u"BaotingMan"_s, u"P01"_s}, {u"BaotingDate"_s, at(u"2026-04-20 10:00:00"_s)},
             {u"TuiyaMan"_s, u"P03"_s}, {u"TuiyaDate"_s, at(u"2026-04-02 10:00:00"_s)}, {u"HuanCarMan"_s, u" P02"_s},
             {u"HuanCarDate"_s, at(u"2026-04-05 10:00:00"_s)}, {u"JiesuanMan"_s, u"P05 "_s},
             {u"JiesuanDate"_s, at(u"2026-04-06 10:00:00"_s)}});
        add(u"R4"_s, 3, {},
            {{u"InputMan"_s, u"P03"_s}, {u"TuiyaMan"_s, u"P03"_s}, {u"TuiyaDate"_s, at(u"2026-03-20 10:00:00"_s)},
             {u"YancheMan"_s, u"P02"_s}, {u"YancheDate"_s, at(u"2026-05-01 00:00:00"_s)}, {u"JiuyuanMan"_s, u"P99"_s},
             {u"JiuyuanDate"_s, at(u"2026-04-10 10:00:00"_s)}});
        add(u"R5"_s, 2, u"2026-04-15 10:00:00"_s,
            {{u"DaijiaMan"_s, u"P02"_s}, {u"DaijiaMan2"_s, u"P03"_s}, {u"YewuMan"_s, u""_s}, {u"YewuMan2"_s, u"P02"_s},
             {u"InputMan"_s, u"P05"_s}});
        add(u"R6"_s, 0, u"2026-06-01 10:00:00"_s, {{u"InputMan"_s, u"P01"_s}});
        add(u"R7"_s, 0, u"2026-03-15 00:00:00"_s, {{u"InputMan"_s, u"P04"_s}});
    }

    // A document of `kind` dated `date` (none when empty) in store A, with `values` on top.
    void add(const QString& code, int kind, const QString& date, const QVariantMap& values) {
        QVariantMap v{{u"CarCode"_s, code}, {u"FixType"_s, kind}, {u"DepartID"_s, storeA_},
                      {u"CarDate"_s, date.isEmpty() ? QVariant() : at(date)}};
        v.insert(values);
        insert(u"CarRepInfo"_s, v);
    }

    // The report's rows as text, each value as it is.
    static QStringList rowTexts(const reports::ReportTable& t) {
        QStringList out;
        for (const QVector<QVariant>& row : t.rows) {
            QStringList values;
            for (const QVariant& v : row)
                values << v.toString();
            out << values.join(u'|');
        }
        return out;
    }

    // Over each period and filter, the kept counts give what counting every document's roles gives.
    void expectKeptAsDocuments() {
        const std::pair<QDate, QDate> periods[] = {
            {QDate(2026, 3, 15), QDate(2026, 5, 10)}, {QDate(2026, 3, 1), QDate(2026, 4, 1)},
            {QDate(2026, 3, 16), QDate(2026, 4, 1)},  {QDate(2026, 2, 28), QDate(2026, 4, 2)},
            {QDate(2026, 1, 1), QDate(2026, 7, 1)},   {QDate(2026, 1, 1), QDate(2027, 1, 1)},
            {QDate(2026, 4, 5), QDate(2026, 4, 6)}};
        const std::pair<int, QString> filters[] = {{-1, {}}, {storeB_, {}}, {-1, u" P02 "_s}, {storeA_, u"P04"_s}};
        for (const auto& [from, toExclusive] : periods)
            for (const auto& [store, code] : filters) {
                SCOPED_TRACE(from.toString(Qt::ISODate).toStdString() + " to " + toExclusive.toString(Qt::ISODate).toStdString()
                             + " store " + std::to_string(store) + " code " + code.toStdString());
                const QStringList documents =
                    rowTexts(P_RepSearch_Penson(conn(), from, toExclusive, store, code, RoleCounting::Documents));
                EXPECT_EQ(rowTexts(P_RepSearch_Penson(conn(), from, toExclusive, store, code)), documents);
            }
    }
};

// The counts as the rules give them over 15.03 to 09.05: each role by its own date, first and
// last moment in, the day after out; a person named in both slots once, a second slot without a
// first counts; void documents and documents without a store count, one without a date counts
// only in the roles of other dates; codes count only as they equal a staff code.
TEST_F(StaffRoleCountsDbTest, CountsAreThoseOfTheRules) {
    const reports::ReportTable t = P_RepSearch_Penson(conn(), QDate(2026, 3, 15), QDate(2026, 5, 10), -1, {});
    EXPECT_EQ(columnTexts(t, u"C_code"_s), (QStringList{u"P01"_s, u"P02"_s, u"P03"_s, u"P04"_s, u"P05 "_s}));
    expectRow(t, 0, {{u"ZDNumber"_s, u"1"_s}, {u"YWNumber"_s, u"1"_s}, {u"QXNumber"_s, u"1"_s}, {u"BTNumber"_s, u"1"_s},
                     {u"SumNumber"_s, u"4"_s}});
    expectRow(t, 1, {{u"ZDNumber"_s, u"1"_s}, {u"JSNumber"_s, u"1"_s}, {u"SHNumber"_s, u"1"_s}, {u"YCNumber"_s, u"1"_s},
                     {u"DJNumber"_s, u"1"_s}, {u"YWNumber"_s, u"1"_s}, {u"DYNumber"_s, u"0"_s}, {u"HCNumber"_s, u"0"_s},
                     {u"SumNumber"_s, u"6"_s}});
    expectRow(t, 2, {{u"ZDNumber"_s, u"0"_s}, {u"DJNumber"_s, u"2"_s}, {u"TYNumber"_s, u"1"_s}, {u"ZZNumber"_s, u"1"_s},
                     {u"SumNumber"_s, u"4"_s}});
    expectRow(t, 3, {{u"ZDNumber"_s, u"1"_s}, {u"SumNumber"_s, u"1"_s}});
    expectRow(t, 4, {{u"JSYNumber"_s, u"1"_s}, {u"ZDNumber"_s, u"0"_s}, {u"SumNumber"_s, u"1"_s}});
}

// The kept counts give what counting every document's roles gives, over whole and part months,
// stores and persons; again after documents are changed (moved between months and kinds, persons
// changed, a second slot now the first's, dates taken away, voided), deleted and added; and after
// the counts are made anew from the documents, as a schema step or a bulk load does.
TEST_F(StaffRoleCountsDbTest, KeptCountsGiveWhatCountingEveryDocumentGives) {
    expectKeptAsDocuments();

    const auto set = [&](const QString& code, const QString& assignments, const QVariantList& values = {}) {
        exec(u"UPDATE CarRepInfo SET %1 WHERE CarCode = ?"_s.arg(assignments), QVariantList(values) << code);
    };
    set(u"R1"_s, u"CarDate = ?, PrintDate = ?"_s, {at(u"2026-03-20 10:00:00"_s), at(u"2026-04-30 23:59:59"_s)});
    set(u"R2"_s, u"FixType = 0, DanjuFlags = 0"_s);
    set(u"R3"_s, u"TuiyaMan = 'P01', JiesuanDate = NULL, HuanCarMan = 'P02'"_s);
    set(u"R5"_s, u"DaijiaMan2 = 'P02', YewuMan = 'P02', CarDate = ?"_s, {at(u"2026-05-02 10:00:00"_s)});
    set(u"R4"_s, u"FixType = 0, CarDate = ?"_s, {at(u"2026-04-11 10:00:00"_s)});
    set(u"D1"_s, u"CheckMan = 'P03', CheckDate = ?"_s, {at(u"2026-04-12 10:00:00"_s)});
    exec(u"DELETE FROM CarRepInfo WHERE CarCode = 'R7'"_s);
    add(u"R8"_s, 0, u"2026-04-30 23:59:59"_s, {{u"InputMan"_s, u"P05 "_s}, {u"YewuMan2"_s, u"P01"_s}});
    expectKeptAsDocuments();

    documents::totals::createRoleCounts(conn());
    expectKeptAsDocuments();
}

// A save that changes no role's person, month or kind (a receipt, an amount, the flags, a time
// within the month, the same person written again) leaves the counts untouched: their triggers do
// not fire, which the counts' rows show once they are taken away.
TEST_F(StaffRoleCountsDbTest, OnlyAChangedRoleFiresTheTriggers) {
    const struct {
        const char* assignments;
        bool fires;
    } cases[] = {
        {"SumMoneys = 99, SumShoukMoney = 50, DanjuFlags = 8", false},
        {"CarDate = '2026-04-01 18:00:00', PrintDate = '2026-03-01 00:00:00', InputMan = 'P01'", false},
        {"CarDate = '2026-05-01 00:00:00'", true},
        {"YewuMan2 = 'P02'", true},
        {"FixType = 3", true},
        {"CheckDate = NULL", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignments);
        exec(u"DELETE FROM CarRepInfoRoles"_s);
        exec(u"UPDATE CarRepInfo SET %1 WHERE CarCode = 'R1'"_s.arg(QString::fromUtf8(c.assignments)));
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfoRoles"_s).toInt() > 0, c.fires);
    }
}

TEST_F(SummaryProceduresDbTest, VisitsShareOrdersBetweenTwoPersonsAndCountBothRoles) {
    const struct {
        int mode;
        QString code;
        QString documents, visited, visitRate, satisfied, veryPleased, satisfiedRate;
    } cases[] = {
        {HuifangBothRoles, u"P01"_s, u"0.5"_s, u"0.5"_s, u"100.00"_s, u"0.5"_s, u"0"_s, u"100.00"_s},
        {HuifangBothRoles, u"P02"_s, u"1"_s, u"1"_s, u"100.00"_s, u"0"_s, u"1"_s, u"100.00"_s},
        // Salesman of D1 (half), salesman and driver of D2 (twice).
        {HuifangBothRoles, u"P03"_s, u"2.5"_s, u"0.5"_s, u"20.00"_s, u"0.5"_s, u"0"_s, u"100.00"_s},
        {HuifangDriversOnly, u"P03"_s, u"1"_s, u"0"_s, u"0.00"_s, u"0"_s, u"0"_s, QString()},
        {HuifangSalesmenOnly, u"P03"_s, u"1.5"_s, u"0.5"_s, u"33.33"_s, u"0.5"_s, u"0"_s, u"100.00"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString() + " mode " + std::to_string(c.mode));
        const reports::ReportTable t = P_RepSearch_Huifang(conn(), QDate(2026, 3, 1), QDate(2026, 4, 1), -1, c.code, c.mode);
        ASSERT_EQ(t.rows.size(), 1);
        expectRow(t, 0, {{u"DanjuNumber"_s, c.documents}, {u"HuifangNumber"_s, c.visited}, {u"HuifangLv"_s, c.visitRate},
                         {u"MYNumber"_s, c.satisfied}, {u"FCMYNumber"_s, c.veryPleased}, {u"ManyiLv"_s, c.satisfiedRate}});
    }
    // Drivers only: the salesman P01 has no row; a day without orders has none at all.
    EXPECT_TRUE(P_RepSearch_Huifang(conn(), QDate(2026, 3, 1), QDate(2026, 4, 1), -1, u"P01"_s, HuifangDriversOnly).rows.isEmpty());
    EXPECT_TRUE(P_RepSearch_Huifang(conn(), QDate(2026, 3, 11), QDate(2026, 3, 12), -1, QString(), 0).rows.isEmpty());
    // One day (10.03 to 11.03) holds D1 and D2.
    EXPECT_EQ(P_RepSearch_Huifang(conn(), kTen, kTen.addDays(1), -1, QString(), 0).rows.size(), 3);
}

// 回访统计 gives each person what counting the orders one by one gives, over awkward slots
// (padded, blank, null, one person in both slots, someone who is no staff member), padded
// results, voided orders, other kinds, periods of whole and part months with their edges, and
// again after orders are visited, voided, moved, given other persons and results, or deleted,
// and after the kept totals are added up anew: any faster form must give the same.
TEST_F(SummaryProceduresDbTest, VisitsGiveWhatCountingEveryOrderGives) {
    const auto add = [&](const QString& code, const QString& date, int kind, int flags, const QVariantList& persons) {
        return scalar(u"INSERT INTO CarRepInfo (CarCode, CarDate, FixType, DanjuFlags, YewuMan, YewuMan2, "
                      "YewuHuifangResult, DaijiaMan, DaijiaMan2, HuifangEnd) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                      "RETURNING FixNum"_s,
                      QVariantList{code, at(date), kind, flags} + persons)
            .toLongLong();
    };
    const QVariant none;
    const qint64 h1 = add(u"H1"_s, u"2026-03-01 00:00:00"_s, 0, 32, {u" P01 "_s, u"P01"_s, u" 满意 "_s, none, u" P02"_s, u"非常满意"_s});
    const qint64 h2 = add(u"H2"_s, u"2026-03-31 23:59:59"_s, 2, 0, {u"  "_s, u"P02 "_s, u"不满意"_s, u"P03"_s, u"P01"_s, none});
    const qint64 h3 = add(u"H3"_s, u"2026-04-01 00:00:00"_s, 0, 32, {u"P01"_s, none, u"满意"_s, u"P01"_s, none, u"满意"_s});
    add(u"H4"_s, u"2026-02-28 23:59:59"_s, 0, 32, {u"P01"_s, none, u"满意"_s, u"P01"_s, none, u"满意"_s});
    const qint64 h5 = add(u"H5"_s, u"2026-03-15 10:00:00"_s, 0, 32 | documents::server::FlagVoid, {u"P01"_s, none, u"满意"_s, u"P02"_s, none, none});
    const qint64 h6 = add(u"H6"_s, u"2026-03-15 10:00:00"_s, 1, 32, {u"P02"_s, none, u"满意"_s, u"P02"_s, none, none});
    add(u"H7"_s, u"2026-03-15 10:00:00"_s, 3, 32, {u"P02"_s, none, u"满意"_s, u"P02"_s, none, none});
    const qint64 h8 = add(u"H8"_s, u"2026-03-16 10:00:00"_s, 0, 32, {u"P03 "_s, u" P01"_s, none, u""_s, u""_s, u"一般"_s});
    const qint64 h9 = add(u"H9"_s, u"2026-03-17 10:00:00"_s, 0, 32, {u"P02"_s, none, u"非常不满意 "_s, u" P02 "_s, u"P02"_s, u""_s});
    const qint64 h10 = add(u"H10"_s, u"2026-03-18 10:00:00"_s, 0, 32, {u"P99"_s, u"P03"_s, u"非常满意"_s, none, none, none});
    add(u"H11"_s, u"2026-05-20 10:00:00"_s, 0, 32, {u"P03"_s, u"P04"_s, u"一般"_s, u"P04"_s, none, u"非常满意"_s});
    add(u"H12"_s, u"2026-01-31 10:00:00"_s, 2, 0, {u"P04"_s, none, none, none, none, none});

    // Per order: SQL's TRIM takes spaces only; one person (named once or twice) takes an order
    // whole, two different persons half each. Twice the shares: documents, visited, five results.
    const QStringList results = {u"非常满意"_s, u"满意"_s, u"一般"_s, u"不满意"_s, u"非常不满意"_s};
    const auto& trimmedOf = testsupport::SpaceTrimmed;
    const auto expectCountedFigures = [&](const QDate& from, const QDate& toExclusive, int mode) {
        SCOPED_TRACE(from.toString(Qt::ISODate).toStdString() + " to " + toExclusive.toString(Qt::ISODate).toStdString()
                     + " mode " + std::to_string(mode));
        std::map<QString, std::array<qint64, 7>> expected;
        db::Query q(conn(), u"SELECT FixType, DanjuFlags, YewuMan, YewuMan2, YewuHuifangResult, DaijiaMan, DaijiaMan2, "
                            "HuifangEnd FROM CarRepInfo WHERE CarDate >= ? AND CarDate < ?"_s);
        q.bindAll({at(from.toString(Qt::ISODate) + u" 00:00:00"_s), at(toExclusive.toString(Qt::ISODate) + u" 00:00:00"_s)})
            .exec();
        while (q.next()) {
            const int kind = q.value(0).toInt();
            const int flags = q.value(1).toInt();
            if ((kind != 0 && kind != 2) || (flags & documents::server::FlagVoid) != 0)
                continue;
            const bool visited = (flags & 32) != 0;
            for (const int first : {2, 5}) {
                if ((first == 2 && mode == HuifangDriversOnly) || (first == 5 && mode == HuifangSalesmenOnly))
                    continue;
                const QString p1 = trimmedOf(q.value(first));
                const QString p2 = trimmedOf(q.value(first + 1));
                const QString result = trimmedOf(q.value(first + 2));
                const auto shares = testsupport::TwiceSharesOfPair(p1, p2);
                for (const auto& [person, w2] : shares) {
                    std::array<qint64, 7>& e = expected[person];
                    e[0] += w2;
                    if (!visited)
                        continue;
                    e[1] += w2;
                    if (const qsizetype r = results.indexOf(result); r >= 0)
                        e[2 + r] += w2;
                }
            }
        }

        const reports::ReportTable t = P_RepSearch_Huifang(conn(), from, toExclusive, -1, {}, mode);
        QStringList staffWithOrders;
        for (const QString& code : {u"P01"_s, u"P02"_s, u"P03"_s, u"P04"_s})
            if (expected[code][0] > 0)
                staffWithOrders << code;
        ASSERT_EQ(columnTexts(t, u"C_code"_s), staffWithOrders);
        const QStringList figures = {u"DanjuNumber"_s, u"HuifangNumber"_s, u"FCMYNumber"_s, u"MYNumber"_s,
                                     u"YBNumber"_s,    u"NMYNumber"_s,     u"FCNMYNumber"_s};
        for (int row = 0; row < t.rows.size(); ++row) {
            const std::array<qint64, 7>& e = expected[staffWithOrders[row]];
            for (int i = 0; i < figures.size(); ++i)
                EXPECT_EQ(t.value(row, figures[i]).toDouble(), e[i] / 2.0)
                    << staffWithOrders[row].toStdString() << " " << figures[i].toStdString();
        }
    };
    // A whole month; a part of one; parts on both sides of one; whole months only; a year.
    const std::pair<QDate, QDate> periods[] = {{QDate(2026, 3, 1), QDate(2026, 4, 1)},
                                               {QDate(2026, 3, 16), QDate(2026, 4, 1)},
                                               {QDate(2026, 2, 28), QDate(2026, 4, 2)},
                                               {QDate(2026, 1, 1), QDate(2026, 6, 1)},
                                               {QDate(2026, 1, 1), QDate(2027, 1, 1)}};
    const auto expectEveryPeriod = [&] {
        for (const auto& [from, toExclusive] : periods)
            for (const int mode : {HuifangBothRoles, HuifangSalesmenOnly, HuifangDriversOnly})
                expectCountedFigures(from, toExclusive, mode);
    };
    expectEveryPeriod();

    // Visited and given results, unvisited, voided and restored, moved to another month and kind,
    // persons changed (a second slot now the first's), deleted.
    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 32, HuifangEnd = ' 非常满意' WHERE FixNum = ?"_s, {h2});
    exec(u"UPDATE CarRepInfo SET YewuHuifangResult = '非常不满意' WHERE FixNum = ?"_s, {h1});
    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags & ~32 WHERE FixNum = ?"_s, {h8});
    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 4 WHERE FixNum = ?"_s, {h10});
    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags & ~4 WHERE FixNum = ?"_s, {h5});
    exec(u"UPDATE CarRepInfo SET CarDate = ?, FixType = 2 WHERE FixNum = ?"_s, {at(u"2026-03-20 08:00:00"_s), h3});
    exec(u"UPDATE CarRepInfo SET FixType = 0 WHERE FixNum = ?"_s, {h6});
    exec(u"UPDATE CarRepInfo SET YewuMan2 = 'P03', DaijiaMan = NULL WHERE FixNum = ?"_s, {h8});
    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 1 WHERE FixNum = ?"_s, {h1});
    exec(u"DELETE FROM CarRepInfo WHERE FixNum = ?"_s, {h9});
    expectEveryPeriod();

    // Added up anew from the documents, as a schema step or a bulk load does.
    documents::totals::createVisitTotals(conn());
    expectEveryPeriod();
}

TEST_F(SummaryProceduresDbTest, VehiclesThenTheTotalRow) {
    const reports::ReportTable t = P_RepSearch_CarSum(conn(), QDate(2026, 3, 1), QDate(2026, 4, 1), -1, {}, {}, {}, -1, -1,
                                              u"admin"_s);
    EXPECT_EQ(columnTexts(t, u"CarCPH"_s), (QStringList{u"沪A001"_s, u"沪B001"_s, u"沪C001"_s, QString()}));
    expectRow(t, 0, {{u"DepartName"_s, u"甲店"_s}, {u"YuyueCs"_s, u"1"_s}, {u"ZulinCs"_s, u"1"_s}, {u"UsCarDay"_s, u"2"_s},
                     {u"SumMoneys"_s, u"1000.00"_s}, {u"MaoliMoney"_s, u"700.00"_s}, {u"MaoliLv"_s, u"70.00"_s},
                     {u"YearCs"_s, u"1"_s}, {u"YearFee"_s, u"300.00"_s}, {u"WzCs"_s, u"1"_s}, {u"WzFee"_s, u"200.00"_s}});
    expectRow(t, 1, {{u"ZulinCs"_s, u"1"_s}, {u"UsCarDay"_s, u"3"_s}, {u"SumMoneys"_s, u"800.50"_s},
                     {u"SelfCs"_s, u"1"_s}, {u"SelfFee"_s, u"50.00"_s}});
    expectRow(t, 2, {{u"ZulinCs"_s, u"0"_s}, {u"SumMoneys"_s, u"0.00"_s}, {u"MaoliLv"_s, QString()}});
    expectRow(t, 3, {{u"DepartName"_s, u"合计"_s}, {u"ZulinCs"_s, u"2"_s}, {u"UsCarDay"_s, u"5"_s},
                     {u"SumMoneys"_s, u"1800.50"_s}, {u"CBSumMoney"_s, u"300.00"_s}, {u"MaoliLv"_s, u"83.34"_s}});

    // Filters: plate anywhere in any letter case, colour exactly; typed quotes are only text.
    const struct {
        QString plate, name, colour;
        int store;
        QStringList plates;
    } cases[] = {
        {u"a0"_s, {}, {}, -1, {u"沪A001"_s, QString()}},
        {{}, u"轿"_s, {}, -1, {u"沪A001"_s, u"沪C001"_s, QString()}},
        {{}, {}, u"白"_s, -1, {u"沪A001"_s, QString()}},
        {{}, {}, {}, storeB_, {u"沪B001"_s, QString()}},
        {u"' OR '1'='1"_s, {}, {}, -1, {QString()}},
        {u"%"_s, {}, {}, -1, {QString()}},
    };
    for (const auto& c : cases) {
        const reports::ReportTable f = P_RepSearch_CarSum(conn(), QDate(2026, 3, 1), QDate(2026, 4, 1), c.store, c.plate, c.name,
                                                  c.colour, -1, -1, u"admin"_s);
        EXPECT_EQ(columnTexts(f, u"CarCPH"_s), c.plates) << c.plate.toStdString() << c.name.toStdString();
    }

    // One day, 12.03 passed as 12.03 to 13.03: D1's settlement.
    const reports::ReportTable day = P_RepSearch_CarSum(conn(), QDate(2026, 3, 12), QDate(2026, 3, 13), -1, u"沪A"_s, {}, {}, -1,
                                                -1, u"admin"_s);
    expectRow(day, 0, {{u"ZulinCs"_s, u"0"_s}, {u"SumMoneys"_s, u"1000.00"_s}});
}

// Each car's reservations and orders of the period, as SQLite reads them along the cars' report
// index, are those a plain grouping of the period's documents by plate gives: the period's first
// moment in and its end out, void documents and other kinds left out, documents without a plate in
// no car's row.
TEST_F(SummaryProceduresDbTest, VehicleDocumentCountsAreThoseOfThePlainGrouping) {
    const auto add = [&](const char* code, int kind, const char* date, const QVariant& plate, int flags) {
        insert(u"CarRepInfo"_s, {{u"CarCode"_s, QString::fromUtf8(code)}, {u"FixType"_s, kind},
                                 {u"CarDate"_s, at(QString::fromUtf8(date))}, {u"DepartID"_s, storeA_},
                                 {u"CarCPH"_s, plate}, {u"DanjuFlags"_s, flags}});
    };
    add("E1", 0, "2026-03-01 00:00:00", u"沪C001"_s, 0);
    add("E2", 2, "2026-04-01 00:00:00", u"沪C001"_s, 0);
    add("E3", 0, "2026-02-28 23:59:59", u"沪C001"_s, 0);
    add("E4", 1, "2026-03-31 23:59:59", u"沪C001"_s, 4);
    add("E5", 1, "2026-03-20 10:00:00", u"沪C001"_s, 64);
    add("E6", 3, "2026-03-20 10:00:00", u"沪C001"_s, 0);
    add("E7", 0, "2026-03-20 10:00:00", QVariant(), 0);
    add("E8", 1, "2026-03-20 10:00:00", QVariant(), 0);
    add("E9", 2, "2026-03-21 10:00:00", u"沪B001"_s, 0);

    const QDate from(2026, 3, 1);
    const QDate to(2026, 4, 1);
    const reports::ReportTable t = P_RepSearch_CarSum(conn(), from, to, -1, {}, {}, {}, -1, -1, u"admin"_s);
    const QString counted = u"SELECT CAST(COUNT(*) AS VARCHAR(20)) FROM CarRepInfo a WHERE a.CarCPH = ? AND %1 "
                            "AND (a.DanjuFlags & 4) = 0 AND a.CarDate >= ? AND a.CarDate < ?"_s;
    qint64 reservations = 0;
    qint64 orders = 0;
    ASSERT_EQ(t.rows.size(), 4);
    for (int row = 0; row < 3; ++row) {
        const QString plate = t.value(row, u"CarCPH"_s).toString();
        SCOPED_TRACE(plate.toStdString());
        const QVariantList period{plate, at(u"2026-03-01 00:00:00"_s), at(u"2026-04-01 00:00:00"_s)};
        const QString r = scalar(counted.arg(u"a.FixType = 1"_s), period).toString();
        const QString o = scalar(counted.arg(u"a.FixType IN (0, 2)"_s), period).toString();
        EXPECT_EQ(shown(t, row, u"YuyueCs"_s), r);
        EXPECT_EQ(shown(t, row, u"ZulinCs"_s), o);
        reservations += r.toLongLong();
        orders += o.toLongLong();
    }
    EXPECT_EQ(shown(t, 2, u"ZulinCs"_s), u"1"_s);
    EXPECT_EQ(shown(t, 2, u"YuyueCs"_s), u"1"_s);
    expectRow(t, 3, {{u"DepartName"_s, u"合计"_s}, {u"YuyueCs"_s, QString::number(reservations)},
                     {u"ZulinCs"_s, QString::number(orders)}});
}

TEST_F(SummaryProceduresDbTest, DailyOverviewIsOneRowOfTheDay) {
    const reports::ReportTable t = P_RepSearch_DaySum(conn(), kTen, u"admin"_s);
    ASSERT_EQ(t.rows.size(), 1);
    // D1 and D2 were out at the end of the 10th (D1 came back on the 12th).
    expectRow(t, 0, {{u"ZulinSum"_s, u"2"_s}, {u"ZulinZhong"_s, u"2"_s}, {u"Daoqi"_s, u"0"_s},
                     {u"ShouYajin"_s, u"7000.00"_s}, {u"TuiYajin"_s, u"0.00"_s}, {u"SkMoneys"_s, u"7750.00"_s},
                     // A tie of one order each goes to the first store; P03 has a half and a whole.
                     {u"DepartName"_s, u"甲店"_s}, {u"YewuName"_s, u"王五"_s}, {u"DaijiaName"_s, u"李四"_s},
                     {u"OntherCaption1"_s, u"暂时预留"_s}, {u"OntherCaption2"_s, u"暂时预留"_s}});
    // The day the long-term order is due.
    const reports::ReportTable due = P_RepSearch_DaySum(conn(), QDate(2026, 3, 20), u"admin"_s);
    expectRow(due, 0, {{u"Daoqi"_s, u"1"_s}, {u"ZulinSum"_s, u"0"_s}, {u"YewuName"_s, QString()}});
}

// A past day shows the cars out and the orders due as they stood at its end: an order due on
// 10 May and handed back on the 12th was out and due on the 10th, out on the 11th, and is neither
// on the 12th; one handed back on its due day is neither on that day.
TEST_F(SummaryProceduresDbTest, DailyOverviewOfAPastDayIsTheDayAsItEnded) {
    const auto figures = [this](const QDate& day) {
        const reports::ReportTable t = P_RepSearch_DaySum(conn(), day, u"admin"_s);
        return std::pair{shown(t, 0, u"ZulinZhong"_s).toInt(), shown(t, 0, u"Daoqi"_s).toInt()};
    };
    const QDate days[] = {QDate(2026, 5, 10), QDate(2026, 5, 11), QDate(2026, 5, 12)};
    std::vector<std::pair<int, int>> before;
    for (const QDate& day : days)
        before.push_back(figures(day));
    const int store = scalar(u"SELECT MIN(DepartID) FROM Department"_s).toInt();
    for (const auto& [code, returned] : {std::pair{u"LATE"_s, u"2026-05-12 10:00:00"_s},
                                         std::pair{u"ON-TIME"_s, u"2026-05-10 15:00:00"_s}})
        exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarDate, DepartID, CarBeginDate, CarEndDate, HuanCarDate) "
             "VALUES (0, ?, '2026-05-05 09:00:00', ?, '2026-05-05 10:00:00', '2026-05-10 12:00:00', ?)"_s,
             {code, store, returned});
    const std::pair<int, int> added[] = {{1, 1}, {1, 0}, {0, 0}};
    for (size_t i = 0; i < std::size(days); ++i) {
        const auto [out, due] = figures(days[i]);
        EXPECT_EQ(out - before[i].first, added[i].first) << days[i].toString(Qt::ISODate).toStdString();
        EXPECT_EQ(due - before[i].second, added[i].second) << days[i].toString(Qt::ISODate).toStdString();
    }
}

} // namespace

namespace {

// The client's positional call: dates as text, the last day itself for 营业总表, the day after
// for 人员统计, a NULL staff code for every person.
TEST_F(SummaryProceduresDbTest, ProceduresAnswerPositionalCalls) {
    db::StoredProc revenue(conn(), u"P_RepSearch_YingyeDaySum"_s);
    revenue.refreshParameters();
    ASSERT_EQ(revenue.parameterCount(), 5);
    revenue.setValue(1, u"2026-03-10"_s);
    revenue.setValue(2, u"2026-03-10"_s);
    revenue.setValue(3, -1);
    revenue.setValue(4, u"admin"_s);
    revenue.exec();
    const auto day = revenue.value(0).value<reports::ReportTable>();
    ASSERT_EQ(day.rows.size(), 1);
    EXPECT_EQ(shown(day, 0, u"ZulinSum"_s), u"2"_s);

    db::StoredProc staff(conn(), u"P_RepSearch_Penson"_s);
    staff.refreshParameters();
    staff.setValue(1, u"2026-03-12"_s);
    staff.setValue(2, u"2026-03-13"_s);
    staff.setValue(3, -1);
    staff.setNull(4);
    staff.exec();
    const auto people = staff.value(0).value<reports::ReportTable>();
    EXPECT_EQ(people.fields.size(), 23);
    EXPECT_TRUE(columnTexts(people, u"C_code"_s).contains(u"P02"_s));
}

} // namespace

#include "finance/server/SummaryIndexes.h"
#include "rental/server/SummaryIndexes.h"

namespace {

// The version-9 step may meet a database that has the indexes already (created new).
TEST_F(SummaryProceduresDbTest, IndexUpgradeRunsOnAnyDatabase) {
    conn().execScript(u"DROP INDEX ix_CarRepInfo_JiesuanDate_Kinds"_s);
    for (int run = 0; run < 2; ++run) {
        rental::server::upgradeToVersion9SummaryReports(conn());
        finance::server::upgradeToVersion9SummaryReports(conn());
    }
    const reports::ReportTable t = P_RepSearch_LirunDaySum(conn(), QDate(2026, 3, 12), QDate(2026, 3, 12), -1, u"admin"_s);
    expectRow(t, 0, {{u"SumMoneys"_s, u"1000.00"_s}, {u"MaoliLv"_s, u"70.00"_s}});
}

} // namespace
