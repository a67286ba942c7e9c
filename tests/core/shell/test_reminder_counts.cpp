/*
 * Checks that CountReminders turns database rows into per-category reminder counts, and that
 * CurrentReminderOptions builds its inputs from the logged-in operator. The DbTest fixture inserts
 * rows into the document, vehicle, customer and staff tables through small helpers. It also builds
 * a ReminderOptions with fixed windows, and each test reads the result by its Tishi key. Every
 * count is narrowed by the store filter string, and the four document counts also by
 * ownOnlyUserId. The last test goes through switches, rights, login and a pinned server clock
 * instead.
 */
#include "core/shell/ReminderCounts.h"
#include "db/Connection.h"
#include "support/AppTest.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace core;

namespace {

// Parses a full timestamp; text that does not match this pattern yields an invalid QDateTime, so
// every literal below must follow it exactly.
QDateTime at(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd HH:mm:ss"_s);
}

// Date-only counterpart of at, used for birth and licence dates, which the counts compare by day.
QDate day(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), u"yyyy-MM-dd"_s);
}

// The counts on a small set of rows; every statement also gets the store filter and, for the
// document counts, the operator's own rows.
class ReminderCountsDbTest : public DbTest {
protected:
    // Defaults describe an unflagged store-1 order entered by u1, so each row below sets only the
    // fields that move it into or out of a count.
    struct Doc {
        int fixType = 0;
        int flags = 0;
        QDateTime begin{}, end{}, xuzu{}, xuzuEnd{}, returned{}, visited{}, settled{}, nextCollection{};
        int depart = 1;
        const char* inputMan = "u1";
    };

    // Values are bound by position, so the column list and the value list must stay in the same
    // order.
    void addDoc(const Doc& d) {
        exec(u"INSERT INTO CarRepInfo (FixType, DanjuFlags, DepartID, InputMan, CarBeginDate, CarEndDate, XuzuDate, "
             "XuzuEndDate, HuanCarDate, EndHuifangDate, JiesuanDate, NextSKDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {d.fixType, d.flags, d.depart, QString::fromLatin1(d.inputMan), d.begin, d.end, d.xuzu, d.xuzuEnd, d.returned,
              d.visited, d.settled, d.nextCollection});
    }

    // Flag and depart default to an unflagged car of store 1; the exclusion rows change only
    // these.
    struct Car {
        const char* plate = "";
        QDateTime insurance{}, insurance2{}, yearCheck{}, maintenance{};
        int flag = 0;
        int depart = 1;
    };

    void addCar(const Car& c) {
        exec(u"INSERT INTO CarListInfo (CarCPH, BaoxianDaoqiDate, BaoxianDaoqiDate2, YearCheckDaoqiDate, NextBaoyangDate, "
             "CarFlag, DepartID) VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
             {QString::fromUtf8(c.plate), c.insurance, c.insurance2, c.yearCheck, c.maintenance, c.flag, c.depart});
    }

    void addCustomer(const QString& code, const QDate& birth, int flag = 0, int depart = 1) {
        exec(u"INSERT INTO CustomInfo (CustomCode, CustomName, BirthDate, CustomFlag, DepartID) VALUES (?, ?, ?, ?, ?)"_s,
             {code, code, birth, flag, depart});
    }

    // The tests pass 0 for signedOn, or another store, for staff who must be left out of both the
    // licence and the birthday counts.
    void addStaff(const QString& code, const QDate& birth, const QDate& licenceDue, int signedOn = 1, int depart = 1) {
        exec(u"INSERT INTO DepartPeson (C_code, C_name, DT_birthday, daoqirq, I_signed, DepartID) VALUES (?, ?, ?, ?, ?, ?)"_s,
             {code, code, birth, licenceDue, signedOn, depart});
    }

    // Fixes every window so the expected numbers can be traced by hand. For example,
    // collectionDays 3 from 2024-05-10 15:00 admits 2024-05-13 23:59 but not 2024-05-14 00:00.
    ReminderOptions options(const char* now) const {
        ReminderOptions o;
        o.now = at(now);
        o.departFilter = u"DepartID IN (1)"_s;
        o.birthdayDays = 7;
        o.carDueDays = 30;
        o.reservationDays = 1;
        o.collectionDays = 3;
        o.licenceDays = 30;
        return o;
    }
};

// Overdue: rows 1, 2 and 8 count, row 8 because its extension ended on 05-09. Own-only drops row 2
// to leave 2, and widening the store filter adds row 9 to give 4.
TEST_F(ReminderCountsDbTest, DocumentCountsFollowTheirWindowsStoreAndOwner) {
    const char* now = "2024-05-10 15:00:00";
    // Rental and long-term orders past their end (the extension's end when extended).
    addDoc({.end = at("2024-05-10 14:59:00")});                                          // counts
    addDoc({.fixType = 2, .end = at("2023-01-01 00:00:00"), .inputMan = "u2"});           // counts (other operator)
    addDoc({.end = at("2024-05-10 15:01:00")});                                          // not yet
    addDoc({.fixType = 1, .end = at("2024-05-01 00:00:00"), .visited = at("2024-05-02 00:00:00")}); // a reservation
    addDoc({.flags = 4, .end = at("2024-05-01 00:00:00")});                              // void
    addDoc({.end = at("2024-05-01 00:00:00"), .returned = at("2024-05-01 10:00:00")});   // returned
    addDoc({.end = at("2024-05-01 00:00:00"), .xuzu = at("2024-04-30 00:00:00"),
            .xuzuEnd = at("2024-05-20 00:00:00")});                                      // extended into the future
    addDoc({.end = at("2024-05-01 00:00:00"), .xuzu = at("2024-04-30 00:00:00"),
            .xuzuEnd = at("2024-05-09 00:00:00"), .settled = at("2024-05-09 10:00:00")}); // extension over: counts
    addDoc({.end = at("2024-05-01 00:00:00"), .depart = 2});                             // another store
    // Reservations whose begin is ahead or less than switch 25 days past, not cancelled or taken up.
    addDoc({.fixType = 1, .begin = at("2024-05-09 15:00:01"), .visited = at("2024-05-01 00:00:00")});  // counts
    // Exactly reservationDays (1) before now: a begin a full day old is excluded, while one a
    // second newer still counts.
    addDoc({.fixType = 1, .begin = at("2024-05-09 15:00:00"), .visited = at("2024-05-01 00:00:00")});  // a day past
    addDoc({.fixType = 1, .begin = at("2024-06-01 09:00:00"), .visited = at("2024-05-01 00:00:00"), .inputMan = "u2"});
    addDoc({.fixType = 1, .flags = 64, .begin = at("2024-06-01 09:00:00"), .visited = at("2024-05-01 00:00:00")});
    addDoc({.fixType = 1, .flags = 4, .begin = at("2024-06-01 09:00:00"), .visited = at("2024-05-01 00:00:00")});
    // Long-term collections due within switch 26 days, or past.
    addDoc({.fixType = 2, .end = at("2025-01-01 00:00:00"), .visited = at("2024-05-01 00:00:00"),
            .nextCollection = at("2024-05-13 23:59:00")});                               // counts
    addDoc({.fixType = 2, .end = at("2025-01-01 00:00:00"), .visited = at("2024-05-01 00:00:00"),
            .nextCollection = at("2024-05-14 00:00:00")});                               // too far
    addDoc({.fixType = 2, .end = at("2025-01-01 00:00:00"), .visited = at("2024-05-01 00:00:00"),
            .nextCollection = at("2024-04-01 00:00:00"), .inputMan = "u2"});             // past: counts
    addDoc({.fixType = 2, .flags = 4, .end = at("2025-01-01 00:00:00"), .nextCollection = at("2024-05-11 00:00:00")});
    addDoc({.fixType = 0, .end = at("2025-01-01 00:00:00"), .visited = at("2024-05-01 00:00:00"),
            .nextCollection = at("2024-05-11 00:00:00")});                               // not a long-term order

    // Unvisited: rental and long-term orders of store 1, not void, without EndHuifangDate.
    //   u1: rows 1, 3, 6, 7, 8; u2: row 2. Of these, settled: row 8.
    ReminderOptions o = options(now);
    // Reservations: rows 10 and 12. Unvisited: the six listed above. Collections: rows 16 and 18,
    // since row 19 is void and row 20 is not long-term.
    ReminderCounts c = CountReminders(conn(), o);
    EXPECT_EQ(c[TishiZulinChaoqi], 3);
    EXPECT_EQ(c[TishiYuyueDaoqi], 2);
    EXPECT_EQ(c[TishiWeiHuifang], 6);
    EXPECT_EQ(c[TishiYuedingSK], 2);

    // Of the six unvisited orders, only row 8 has a JiesuanDate.
    o.visitSettledOnly = true; // switch 23
    EXPECT_EQ(CountReminders(conn(), o)[TishiWeiHuifang], 1);

    o.visitSettledOnly = false;
    // Each document count loses its u2 row: row 2, 12, 2 and 18 respectively.
    o.ownOnlyUserId = u"u1"_s; // QxOwnOnly: the four document counts only
    c = CountReminders(conn(), o);
    EXPECT_EQ(c[TishiZulinChaoqi], 2);
    EXPECT_EQ(c[TishiYuyueDaoqi], 1);
    EXPECT_EQ(c[TishiWeiHuifang], 5);
    EXPECT_EQ(c[TishiYuedingSK], 1);

    o.ownOnlyUserId.clear();
    // A filter admitting every nonzero store brings in row 9, the store-2 order.
    o.departFilter = u"DepartID <> 0"_s;
    EXPECT_EQ(CountReminders(conn(), o)[TishiZulinChaoqi], 4);
}

// Insurance takes either date, so A3 counts through its second date and A4 through a 2020 one,
// since past dates stay due. A6 and A7 are dropped by flag and store, leaving A1, A3 and A4. For
// licences, s1 and the past s3 count; s4 is unsigned and s5 is in store 2.
TEST_F(ReminderCountsDbTest, VehicleAndLicenceDueDates) {
    // Switch 13 = 30 and switch 29 = 30 days from 2024-05-10: due before 2024-06-09.
    addCar({.plate = "A1", .insurance = at("2024-06-08 23:00:00")});                     // insurance
    addCar({.plate = "A2", .insurance = at("2024-06-09 00:00:00")});                     // 30 days: not yet
    addCar({.plate = "A3", .insurance = at("2025-01-01 00:00:00"), .insurance2 = at("2024-05-20 00:00:00")});
    addCar({.plate = "A4", .insurance2 = at("2020-01-01 00:00:00"), .yearCheck = at("2024-05-11 00:00:00")});
    addCar({.plate = "A5", .yearCheck = at("2024-07-01 00:00:00"), .maintenance = at("2024-06-01 00:00:00")});
    addCar({.plate = "A6", .insurance = at("2024-05-11 00:00:00"), .yearCheck = at("2024-05-11 00:00:00"),
            .maintenance = at("2024-05-11 00:00:00"), .flag = 1});                      // scrapped
    addCar({.plate = "A7", .insurance = at("2024-05-11 00:00:00"), .maintenance = at("2023-12-01 00:00:00"),
            .depart = 2});                                                               // another store
    addStaff(u"s1"_s, {}, day("2024-06-08"));
    addStaff(u"s2"_s, {}, day("2024-06-09"));
    addStaff(u"s3"_s, {}, day("2020-01-01"));
    addStaff(u"s4"_s, {}, day("2024-05-20"), 0);
    addStaff(u"s5"_s, {}, day("2024-05-20"), 1, 2);

    const ReminderCounts c = CountReminders(conn(), options("2024-05-10 15:00:00"));
    EXPECT_EQ(c[TishiBaoxian], 3);
    EXPECT_EQ(c[TishiYearCheck], 1);
    EXPECT_EQ(c[TishiBaoyang], 1);
    EXPECT_EQ(c[TishiPensonJsz], 2);
}

// The window runs from today through today plus days, both ends included, and matches by month and
// day. For example, 2023-12-28 +7 reaches 2024-01-04, so 01-04 counts and 01-05 does not.
// 2024-02-25 +3 ends on 02-28 of a leap year, so 02-29 falls outside; in 2023 it moves to 02-28
// and counts. A 400-day window spans a whole year.
TEST_F(ReminderCountsDbTest, BirthdaysWithinTheWindowAcrossTheYearsEnd) {
    struct Case {
        const char* today;
        int days;
        const char* birth;
        bool counts;
    };
    const Case cases[] = {
        {"2024-05-10", 7, "1990-05-10", true},  {"2024-05-10", 7, "1990-05-17", true},
        {"2024-05-10", 7, "1990-05-18", false}, {"2024-05-10", 7, "1990-05-09", false},
        {"2024-05-10", 0, "1990-05-10", true},  {"2024-05-10", 0, "1990-05-11", false},
        {"2023-12-28", 7, "1985-01-04", true},  {"2023-12-28", 7, "1985-01-05", false},
        {"2023-12-28", 7, "1985-12-31", true},  {"2023-12-28", 7, "1985-12-27", false},
        // 29 February counts on 28 February in years without it.
        {"2023-02-25", 3, "2000-02-29", true},  {"2024-02-25", 3, "2000-02-29", false},
        {"2024-02-26", 3, "2000-02-29", true},  {"2023-03-01", 7, "2000-02-29", false},
        {"2022-12-30", 60, "2000-02-29", true}, {"2023-02-28", 0, "2000-02-29", true},
        {"2024-05-10", 400, "1990-05-09", true},
    };
    for (const Case& k : cases) {
        // Clearing both tables leaves exactly one customer and one staff member per case, and both
        // birthday counts must agree.
        exec(u"DELETE FROM CustomInfo"_s);
        exec(u"DELETE FROM DepartPeson"_s);
        addCustomer(u"c1"_s, day(k.birth));
        addStaff(u"p1"_s, day(k.birth), {});
        ReminderOptions o = options("2024-01-01 00:00:00");
        // options() supplies the store filter and the other windows; now is replaced by the case's
        // day.
        o.now = QDateTime(day(k.today), QTime(9, 30));
        o.birthdayDays = k.days;
        const ReminderCounts c = CountReminders(conn(), o);
        EXPECT_EQ(c[TishiCustomBrth], k.counts ? 1 : 0) << k.today << " +" << k.days << " " << k.birth;
        EXPECT_EQ(c[TishiPensonBrth], k.counts ? 1 : 0) << k.today << " +" << k.days << " " << k.birth;
    }
    // Stopped customers, staff off duty and other stores never count.
    exec(u"DELETE FROM CustomInfo"_s);
    exec(u"DELETE FROM DepartPeson"_s);
    addCustomer(u"c2"_s, day("1990-05-10"), 1);
    addCustomer(u"c3"_s, day("1990-05-10"), 0, 2);
    addStaff(u"p2"_s, day("1990-05-10"), {}, 0);
    const ReminderCounts c = CountReminders(conn(), options("2024-05-10 08:00:00"));
    EXPECT_EQ(c[TishiCustomBrth], 0);
    EXPECT_EQ(c[TishiPensonBrth], 0);
}

// The operator's options: switches cached at login, the store filter, QxOwnOnly, the server's time.
class ReminderOptionsDbTest : public AppDbTest {};

TEST_F(ReminderOptionsDbTest, ComeFromSwitchesRightsAndTheServersClock) {
    // Each pair is a switch number and its value. The values are distinct, so each option field
    // traces to one switch: 12 birthdays, 13 car due dates, 23 settled only, 25 reservations, 26
    // collections, 29 licences.
    const int switches[][2] = {{12, 5}, {13, 10}, {23, 1}, {25, 2}, {26, 4}, {29, 9}};
    for (const auto& s : switches)
        setSwitch(s[0], s[1]);
    addOperator(u"1001"_s, u"张三"_s, 0, {600000, 104060, 104070});
    // Store 3 becomes the operator's only store, and so the whole IN list of the filter.
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('1001', 3, 0)"_s);
    loginAs(u"1001"_s, u"张三"_s);
    // Pins the time that CurrentReminderOptions reads as now. It is cleared right after the call
    // so the fixed value does not reach later code.
    db::Connection::setFixedClock(at("2024-05-10 15:00:00"));
    const ReminderOptions o = CurrentReminderOptions();
    db::Connection::setFixedClock(std::nullopt);
    EXPECT_EQ(o.now, at("2024-05-10 15:00:00"));
    EXPECT_EQ(o.departFilter, u"DepartID IN (3)"_s);
    EXPECT_EQ(o.ownOnlyUserId, u"1001"_s);
    EXPECT_EQ(o.birthdayDays, 5);
    EXPECT_EQ(o.carDueDays, 10);
    EXPECT_TRUE(o.visitSettledOnly);
    EXPECT_EQ(o.reservationDays, 2);
    EXPECT_EQ(o.collectionDays, 4);
    EXPECT_EQ(o.licenceDays, 9);

    // 1002 lacks right 104060, the only difference from 1001's rights, and gets no own-only
    // restriction.
    addOperator(u"1002"_s, u"李四"_s, 0, {600000, 104070});
    loginAs(u"1002"_s, u"李四"_s);
    EXPECT_TRUE(CurrentReminderOptions().ownOnlyUserId.isEmpty());
}

} // namespace
