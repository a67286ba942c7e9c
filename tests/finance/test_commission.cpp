// Staff commission: the pay period, the month's calculation from a small fixture worked out by
// hand, the per-document detail, and the replacement of a month's rows.

#include "db/DateTimeText.h"
#include "support/MoneyLiteral.h"
#include "db/Error.h"
#include "db/Query.h"
#include "finance/server/Commission.h"
#include "support/DbTest.h"
#include "support/ProcedureCalls.h"

#include <QDateTime>

using namespace Qt::StringLiterals;
using finance::server::ComputePayPeriod;

namespace {


QDateTime at(int y, int mo, int d, int h = 10, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi));
}

} // namespace

TEST(CommissionPeriod, ClampsDayOneToTheMonth) {
    struct Case {
        int year, month, dayFlag, day1;
        QDate first, last;
    } cases[] = {
        {2026, 3, 1, 26, QDate(2026, 2, 26), QDate(2026, 3, 25)},
        {2026, 3, 0, 26, QDate(2026, 3, 1), QDate(2026, 3, 31)},
        {2026, 3, 1, 31, QDate(2026, 2, 28), QDate(2026, 3, 30)}, // February has no 31st
        {2026, 4, 1, 31, QDate(2026, 3, 31), QDate(2026, 4, 29)}, // and the next period meets it
        {2026, 1, 1, 10, QDate(2025, 12, 10), QDate(2026, 1, 9)},
        {2024, 3, 1, 30, QDate(2024, 2, 29), QDate(2024, 3, 29)},
        {2026, 3, 3, 0, QDate(2026, 2, 1), QDate(2026, 2, 28)},
    };
    for (const Case& c : cases) {
        const auto p = ComputePayPeriod(c.year, c.month, c.dayFlag, c.day1);
        EXPECT_EQ(p.first, c.first) << c.year << "-" << c.month << " day " << c.day1;
        EXPECT_EQ(p.last, c.last) << c.year << "-" << c.month << " day " << c.day1;
    }
}

class CommissionDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        store = conn().scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES ('一号店', 0) RETURNING DepartID"_s).toInt();
        // Salesmen earn ywtc % of the rent; drivers by their mode (TichengFlag).
        person(u"S1"_s, 2, 0, "10", nullptr, nullptr, "3000", "200");
        person(u"S2"_s, 2, 0, "5", nullptr, nullptr, "2800", nullptr);
        person(u"D0"_s, 1, 0, nullptr, "10", nullptr, nullptr, nullptr);
        person(u"D1"_s, 1, 1, nullptr, "20", nullptr, nullptr, nullptr);
        person(u"D2"_s, 1, 2, nullptr, nullptr, "50", nullptr, nullptr);
        person(u"D3"_s, 1, 3, nullptr, "5", "30", nullptr, nullptr);
        person(u"D4"_s, 1, 4, nullptr, "10", "40", nullptr, nullptr);
        person(u"F1"_s, 4, 0, nullptr, nullptr, nullptr, "2500", nullptr);
        person(u"OFF"_s, 2, 0, "10", nullptr, nullptr, "9999", nullptr, 0);
        // Pay months run from the 26th; salesmen: 非常满意 +20, 非常不满意 -30; drivers: 非常满意 +15, 不满意 -10.
        exec(u"UPDATE SysSetInfo SET DayFlag = 1, Day1 = 26, PenFen5 = 20, PenFen1 = -30, HfFee1 = 15, HfFee4 = -10"_s);

        // A: two salesmen share the rent commission, driver mode 0, both visits very satisfied.
        document(u"A"_s, 0, 0, at(2026, 2, 26, 0, 0), u"S1"_s, u"S2"_s, u"D0"_s, {}, "1000", "300", 3, u"非常满意"_s, u"非常满意"_s);
        // B (long-term): one salesman named twice, drivers of modes 1 and 2 share, poor visits.
        document(u"B"_s, 2, 0, at(2026, 3, 25, 23, 59), u"S1"_s, u"S1"_s, u"D1"_s, u"D2"_s, "2000", "600", 4, u"非常不满意"_s, u"不满意"_s);
        // C: drivers of modes 3 and 4 share; a free-text visit is worth nothing.
        document(u"C"_s, 0, 0, at(2026, 3, 10), u"S2"_s, {}, u"D3"_s, u"D4"_s, "800", "200", 2, u"还行"_s, u"还行"_s);
        // Not counted: void, settled after or before the period, a reservation.
        document(u"VOID"_s, 0, 4, at(2026, 3, 1), u"S1"_s, {}, {}, {}, "5000", nullptr, 1, {}, {});
        document(u"LATE"_s, 0, 0, at(2026, 3, 26, 0, 0), u"S1"_s, {}, {}, {}, "5000", nullptr, 1, {}, {});
        document(u"EARLY"_s, 0, 0, at(2026, 2, 25, 23, 59), u"S1"_s, {}, {}, {}, "5000", nullptr, 1, {}, {});
        document(u"RES"_s, 1, 0, at(2026, 3, 2), u"S1"_s, {}, {}, {}, "5000", nullptr, 1, {}, {});
        // A complaint against D0 in the period costs him its handling amount; one after it does not count.
        exec(u"INSERT INTO Tscl (Tscode, FixCode, TsDate, BToushuMan, ChuliMoney) VALUES ('TS1', 'A', ?, 'D0', 50)"_s,
             {db::dateTimeToDb(at(2026, 3, 5))});
        exec(u"INSERT INTO Tscl (Tscode, FixCode, TsDate, BToushuMan, ChuliMoney) VALUES ('TS2', 'C', ?, 'S1', 70)"_s,
             {db::dateTimeToDb(at(2026, 3, 26))});
    }

    void person(const QString& code, int userClass, int mode, const char* ywtc, const char* percent, const char* dayMoney,
                const char* basic, const char* other, int onDuty = 1) {
        const auto money = [](const char* t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(); };
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DepartID, I_signed, UserClass, TichengFlag, ywtc, Jiashiticheng, "
             "DayMoney, BasicSalary, OntherM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {code, u"名"_s + code, store, onDuty, userClass, mode, money(ywtc), money(percent), money(dayMoney), money(basic),
              money(other)});
    }

    void document(const QString& code, int kind, int flags, const QDateTime& settled, const QString& yewu, const QString& yewu2,
                  const QString& driver, const QString& driver2, const char* rent, const char* chauffeurFee, int days,
                  const QString& salesVisit, const QString& driverVisit) {
        const auto text = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t); };
        exec(u"INSERT INTO CarRepInfo (CarCode, FixType, DanjuFlags, DepartID, CarCPH, JiesuanDate, YewuMan, YewuMan2, DaijiaMan, "
             "DaijiaMan2, ZujinSJMoneys, DaijiaSJMoney, UsCarDay, YewuHuifangResult, HuifangEnd) "
             "VALUES (?, ?, ?, ?, 'AB123', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {code, kind, flags, store, db::dateTimeToDb(settled), text(yewu), text(yewu2), text(driver), text(driver2),
              QString::fromLatin1(rent), chauffeurFee ? QVariant(QString::fromLatin1(chauffeurFee)) : QVariant(), days,
              text(salesVisit), text(driverVisit)});
    }

    void calculateMarch() {
        testsupport::callByPosition(conn(), finance::server::kZulinRepCalGs,
                                    {u"2026-02-26"_s, u"2026-03-25"_s, u"ADMIN"_s, 2026, 3});
    }

    // One person's month as "Dj Ye HfOK HfNo Ts | DaijiaTc YewuTc HfOKTc HfNoKk TousuKk SumTc InitGz OntherGz SumGs".
    QString month(const QString& code, int gzMonth = 3) {
        db::Query q(conn(), u"SELECT DjNumber, YeNumber, HfOKNumber, HfNoNumber, TsNumber, DaijiaTc, YewuTc, HfOKTc, HfNoKk, "
                            "TousuKk, SumTc, InitGz, OntherGz, SumGs FROM FixRepGs WHERE GzYear = 2026 AND GzMonth = ? AND C_code = ?"_s);
        q.bind(gzMonth).bind(code).exec();
        if (!q.next())
            return u"none"_s;
        QStringList parts;
        for (int i = 0; i < 5; ++i)
            parts << QString::number(q.integer(i));
        parts << u"|"_s;
        for (int i = 5; i < 14; ++i)
            parts << q.money(i).value_or(Money()).toText2();
        return parts.join(u' ');
    }

    int store = 0;
};

// Every figure below is worked out by hand from the fixture:
//  A rent 1000: S1 10%/2 = 50, S2 5%/2 = 25, visits +20 each; D0 mode 0 10% = 100, visit +15.
//  B rent 2000, fee 600, 4 days: S1 alone 200, visit -30; D1 mode 1 600*20%/2 = 60, D2 mode 2 50*4/2 = 100,
//    visit -10 each.
//  C rent 800, fee 200, 2 days: S2 40; D3 30*2/2 + 800*5%/2 = 50; D4 40*2/2 + 200*10%/2 = 50.
//  Complaint TS1: D0 -50.
TEST_F(CommissionDbTest, CalculatesThePayMonthByHand) {
    calculateMarch();
    EXPECT_EQ(month(u"S1"_s), u"0 2 1 1 0 | 0.00 250.00 20.00 30.00 0.00 240.00 3000.00 200.00 3440.00"_s);
    EXPECT_EQ(month(u"S2"_s), u"0 2 1 0 0 | 0.00 65.00 20.00 0.00 0.00 85.00 2800.00 0.00 2885.00"_s);
    EXPECT_EQ(month(u"D0"_s), u"1 0 1 0 1 | 100.00 0.00 15.00 0.00 50.00 65.00 0.00 0.00 65.00"_s);
    EXPECT_EQ(month(u"D1"_s), u"1 0 0 1 0 | 60.00 0.00 0.00 10.00 0.00 50.00 0.00 0.00 50.00"_s);
    EXPECT_EQ(month(u"D2"_s), u"1 0 0 1 0 | 100.00 0.00 0.00 10.00 0.00 90.00 0.00 0.00 90.00"_s);
    EXPECT_EQ(month(u"D3"_s), u"1 0 0 0 0 | 50.00 0.00 0.00 0.00 0.00 50.00 0.00 0.00 50.00"_s);
    EXPECT_EQ(month(u"D4"_s), u"1 0 0 0 0 | 50.00 0.00 0.00 0.00 0.00 50.00 0.00 0.00 50.00"_s);
    // On duty without business: a row with the base pay; off duty: none.
    EXPECT_EQ(month(u"F1"_s), u"0 0 0 0 0 | 0.00 0.00 0.00 0.00 0.00 0.00 2500.00 0.00 2500.00"_s);
    EXPECT_EQ(month(u"OFF"_s), u"none"_s);
    EXPECT_EQ(scalar(u"SELECT InputMan FROM FixRepGs WHERE C_code = 'S1'"_s).toString(), u"ADMIN"_s);

    QStringList items;
    db::Query q(conn(), u"SELECT C_code, FixCode, JCtype, JCFee FROM FixRepGs_Detail WHERE GzYear = 2026 AND GzMonth = 3"_s);
    q.exec();
    while (q.next())
        items << q.text(0) + u" "_s + q.text(1) + u" "_s + QString::number(q.integer(2)) + u" "_s
                     + q.money(3).value_or(Money()).toText2();
    items.sort();
    EXPECT_EQ(items, (QStringList{u"D0 A 1 -50.00"_s, u"D0 A 2 15.00"_s, u"D1 B 3 -10.00"_s, u"D2 B 3 -10.00"_s,
                                  u"S1 A 2 20.00"_s, u"S1 B 3 -30.00"_s, u"S2 A 2 20.00"_s}));
}

// The detail: every person's amounts per document, or one person's own share.
TEST_F(CommissionDbTest, DetailPerDocumentAndPerson) {
    const QDate first(2026, 2, 26), last(2026, 3, 25);
    const auto all = finance::server::ZulinRepCalGsMx(conn(), first, last, -1, {});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].carCode, u"A"_s);
    EXPECT_EQ(all[0].yewuManName, u"名S1"_s);
    EXPECT_EQ(all[0].document.yewuTc, m("75"));
    EXPECT_EQ(all[0].document.daijiaTc, m("100"));
    EXPECT_EQ(all[0].document.salesVisit, m("40"));
    EXPECT_EQ(all[0].tcSumGs, m("230"));
    EXPECT_EQ(all[1].carCode, u"C"_s);
    EXPECT_EQ(all[1].tcSumGs, m("140"));
    EXPECT_EQ(all[2].carCode, u"B"_s);
    EXPECT_EQ(all[2].tcSumGs, m("310"));

    const auto mine = finance::server::ZulinRepCalGsMx(conn(), first, last, -1, u"S1"_s);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].tcSumGs, m("70"));
    EXPECT_EQ(mine[1].tcSumGs, m("170"));
    EXPECT_EQ(mine[1].document.total(), m("310"));

    EXPECT_TRUE(finance::server::ZulinRepCalGsMx(conn(), first, last, store + 1, {}).empty());
}

// A recalculation replaces the month's rows and items, leaves other months alone, and a failure
// leaves the month as it was.
TEST_F(CommissionDbTest, RecalculationReplacesTheMonthInOneTransaction) {
    exec(u"INSERT INTO FixRepGs (GzYear, GzMonth, C_code, SumGs) VALUES (2026, 2, 'S1', 1)"_s);
    exec(u"INSERT INTO FixRepGs_Detail (GzYear, GzMonth, C_code, JCtype, JCFee) VALUES (2026, 2, 'S1', 1, -5)"_s);
    exec(u"INSERT INTO FixRepGs (GzYear, GzMonth, C_code, SumGs) VALUES (2026, 3, 'GONE', 1)"_s);
    calculateMarch();
    calculateMarch();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FixRepGs WHERE GzYear = 2026 AND GzMonth = 3"_s).toInt(), 8);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FixRepGs WHERE C_code = 'GONE'"_s).toInt(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FixRepGs_Detail WHERE GzYear = 2026 AND GzMonth = 3"_s).toInt(), 7);
    EXPECT_EQ(month(u"S1"_s, 2), u"0 0 0 0 0 | 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00 1.00"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FixRepGs_Detail WHERE GzMonth = 2"_s).toInt(), 1);

    exec(u"UPDATE CarRepInfo SET ZujinSJMoneys = 9000 WHERE CarCode = 'A'"_s);
    refuseWrites(u"FixRepGs_Detail"_s, u"refused"_s);
    EXPECT_THROW(calculateMarch(), db::Error);
    EXPECT_EQ(month(u"S1"_s), u"0 2 1 1 0 | 0.00 250.00 20.00 30.00 0.00 240.00 3000.00 200.00 3440.00"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FixRepGs_Detail WHERE GzYear = 2026 AND GzMonth = 3"_s).toInt(), 7);

    EXPECT_FALSE(testsupport::refusalOf(conn(), finance::server::kZulinRepCalGs,
                                        {u"2026-02-30"_s, u"2026-03-25"_s, u"ADMIN"_s, 2026, 3})
                     .isEmpty());
}
