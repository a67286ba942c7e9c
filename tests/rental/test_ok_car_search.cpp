// The available-car search: which records keep a car out of a period, and the list that shows it.

#include "support/AppTest.h"

#include "core/lists/ListModel.h"
#include "core/widgets/DateEdit.h"
#include "db/Query.h"
#include "rental/status/OkCarSearchQuery.h"
#include "rental/status/UntOKCarSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace {

// The fixed "now" for every test here: noon on 10 December 2026, passed to the search functions
// and set as the database clock so both sides agree on today.
const QDateTime kOkCarSearchNow(QDate(2026, 12, 10), QTime(12, 0));

// Parses "yyyy-MM-dd hh:mm"; text in any other shape gives an invalid QDateTime rather than
// failing.
QDateTime dateTimeAt(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd hh:mm"_s);
}

// With the asked start (9th 10:00) before now, the search starts at now (10th 12:00); the days are
// counted from midnights: first day 10th 00:00, second day 11th 00:00, and the midnight after the
// last asked day (12th) is the 13th 00:00.
TEST(OkCarSearchDays, StartBeforeTodayIsNow) {
    const auto d = rental::okCarSearchDays(dateTimeAt("2026-12-09 10:00"), dateTimeAt("2026-12-12 08:00"), kOkCarSearchNow);
    EXPECT_EQ(d.start, kOkCarSearchNow);
    EXPECT_EQ(d.firstDay, dateTimeAt("2026-12-10 00:00"));
    EXPECT_EQ(d.secondDay, dateTimeAt("2026-12-11 00:00"));
    EXPECT_EQ(d.afterLastDay, dateTimeAt("2026-12-13 00:00"));
    // Earlier today stays as asked.
    EXPECT_EQ(rental::okCarSearchDays(dateTimeAt("2026-12-10 08:00"), dateTimeAt("2026-12-12 08:00"), kOkCarSearchNow).start, dateTimeAt("2026-12-10 08:00"));
}

class OkCarSearchDbTest : public AppDbTest {
public:
    void SetUp() override {
        AppDbTest::SetUp();
        // Fixing the clock before any row is added keeps "today" at the 10th for the statements
        // that read the database's time.
        db::Connection::setFixedClock(kOkCarSearchNow);
        store1_ = addStore(u"一号店"_s);
        store2_ = addStore(u"二号店"_s);
        // The operator belongs to store 1; that store is also the default for cars added without
        // one.
        addOperator(u"0001"_s, u"张三"_s, store1_);
        loginAs(u"0001"_s);
    }

    int addStore(const QString& name) {
        return scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"_s, {name}).toInt();
    }
    // A store of 0 falls back to store 1; carFlag 1 marks a car as disposed, and such a car is
    // never listed; every car gets the same name.
    void addCar(const QString& plate, int store = 0, const QString& colour = u"白色"_s, int carFlag = 0) {
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName, CarYanse, DepartID, CarFlag) VALUES (?, ?, ?, ?, ?)"_s,
             {plate, u"秦PLUS"_s, colour, store ? store : store1_, carFlag});
    }
    // Times are given to the minute and ":00" is appended for the seconds; more is a raw SET
    // fragment applied to the new row by its FixNum, used for return, extension or name columns
    // the insert does not carry.
    void addDoc(int kind, const QString& plate, const char* begin, const char* end, int flags = 0, const QString& more = {}) {
        const qint64 id = scalar(u"INSERT INTO CarRepInfo (FixType, CarCPH, CarBeginDate, CarEndDate, DanjuFlags) "
                                 "VALUES (?, ?, ?, ?, ?) RETURNING FixNum"_s,
                                 {kind, plate, QString::fromLatin1(begin) + u":00"_s, QString::fromLatin1(end) + u":00"_s, flags})
                              .toLongLong();
        if (!more.isEmpty())
            exec(u"UPDATE CarRepInfo SET "_s + more + u" WHERE FixNum = ?"_s, {id});
    }
    // Adds a CarFuzhuInfo record; a null pointer for next or back stores NULL, which the cases use
    // for a repair without a planned end or internal use without a return.
    void addRecord(int kind, const QString& plate, const char* begin, const char* next, const char* back = nullptr) {
        const auto value = [](const char* t) { return t ? QVariant(QString::fromLatin1(t) + u":00"_s) : QVariant(); };
        exec(u"INSERT INTO CarFuzhuInfo (DanjuType, CarCPH, BeginDate, NextDate, EndDate) VALUES (?, ?, ?, ?, ?)"_s,
             {kind, plate, value(begin), value(next), value(back)});
    }

    // Returns the plates in the statement's row order, so the list comparisons below also check
    // that order; departFilter stands for the operator's store condition.
    QStringList search(const rental::OkCarSearch& s, const QString& departFilter = {}) {
        const auto st = rental::okCarSearchStatement(s, departFilter, kOkCarSearchNow);
        db::Query q(conn(), st.sql);
        q.bindAll(st.params).exec();
        QStringList plates;
        while (q.next())
            plates << q.text(u"CarCPH"_s);
        return plates;
    }

    // Only the period is set; the cases that leave reservations, repair or internal use out do so
    // through adjust.
    static rental::OkCarSearch period(const char* from, const char* to) {
        rental::OkCarSearch s;
        s.from = dateTimeAt(from);
        s.to = dateTimeAt(to);
        return s;
    }

    int store1_ = 0;
    int store2_ = 0;
};

// One car per case, searched over the case's period: listed (free) or left out.
TEST_F(OkCarSearchDbTest, WhatKeepsACarOutOfThePeriod) {
    using Setup = std::function<void(OkCarSearchDbTest&, const QString&)>;
    struct Case {
        const char* name;
        Setup setup;
        const char* from;
        const char* to;
        // The expected outcome: true when the car must appear among the free cars.
        bool listed;
        // Left empty by most cases; when set it changes the search before it runs.
        std::function<void(rental::OkCarSearch&)> adjust = {};
    };
    // Ends at 11:00 on the 10th, an hour before a noon search start.
    const Setup endsBeforeStart = [](auto& t, const QString& p) { t.addDoc(0, p, "2026-12-08 09:00", "2026-12-10 11:00"); };
    // Ends at 15:00 on the first day: a search from 12:00 to 20:00 the same day is blocked, one
    // running to the 12th is not.
    const Setup rentalEndsOnFirstDay = [](auto& t, const QString& p) { t.addDoc(0, p, "2026-12-08 09:00", "2026-12-10 15:00"); };
    // Same times as above but as a reservation, which blocks both the one-day and the longer
    // search.
    const Setup reservationEndsOnFirstDay = [](auto& t, const QString& p) { t.addDoc(1, p, "2026-12-08 09:00", "2026-12-10 15:00"); };
    const Setup reservedThroughout = [](auto& t, const QString& p) { t.addDoc(1, p, "2026-12-09 09:00", "2026-12-20 09:00"); };
    // Opens on the 13th at 08:00, after a search ending on the 12th.
    const Setup repairOpenedLater = [](auto& t, const QString& p) { t.addRecord(3, p, "2026-12-13 08:00", nullptr); };
    const Setup repairOpenedEarlier = [](auto& t, const QString& p) { t.addRecord(3, p, "2026-11-20 08:00", "2027-05-20 08:00"); };
    const Setup internalUse = [](auto& t, const QString& p) { t.addRecord(0, p, "2026-12-11 08:00", "2026-12-11 18:00"); };
    const Case cases[] = {
        {"an order ending before the search start never blocks", endsBeforeStart, "2026-12-10 12:00", "2026-12-10 20:00", true},
        {"an order ending on the first day lets a longer search through", rentalEndsOnFirstDay, "2026-12-10 12:00",
         "2026-12-12 12:00", true},
        {"an order ending on the first day blocks a one-day search", rentalEndsOnFirstDay, "2026-12-10 12:00",
         "2026-12-10 20:00", false},
        {"a reservation ending on the first day blocks a longer search", reservationEndsOnFirstDay, "2026-12-10 12:00",
         "2026-12-12 12:00", false},
        {"a reservation ending on the first day blocks a one-day search", reservationEndsOnFirstDay, "2026-12-10 12:00",
         "2026-12-10 20:00", false},
        {"an order over the whole period blocks", [](auto& t, const QString& p) { t.addDoc(2, p, "2026-11-01 00:00", "2027-11-01 00:00"); },
         "2026-12-11 09:00", "2026-12-12 09:00", false},
        {"an order beginning within the period blocks", [](auto& t, const QString& p) { t.addDoc(0, p, "2026-12-12 09:00", "2026-12-20 09:00"); },
         "2026-12-11 09:00", "2026-12-12 09:00", false},
        {"an order beginning after the period does not", [](auto& t, const QString& p) { t.addDoc(0, p, "2026-12-13 09:00", "2026-12-20 09:00"); },
         "2026-12-11 09:00", "2026-12-12 09:00", true},
        {"an order extended into the period blocks",
         [](auto& t, const QString& p) {
             t.addDoc(0, p, "2026-12-05 09:00", "2026-12-09 09:00", 0, u"XuzuDate = '2026-12-08 10:00:00', "
                                                                       "XuzuEndDate = '2026-12-14 09:00:00'"_s);
         },
         "2026-12-11 09:00", "2026-12-12 09:00", false},
        {"a returned car is free at once",
         [](auto& t, const QString& p) {
             t.addDoc(0, p, "2026-12-09 09:00", "2026-12-20 09:00", 0, u"HuanCarDate = '2026-12-10 08:00:00'"_s);
         },
         "2026-12-11 09:00", "2026-12-12 09:00", true},
        {"a void order does not block", [](auto& t, const QString& p) { t.addDoc(0, p, "2026-12-09 09:00", "2026-12-20 09:00", 4); },
         "2026-12-11 09:00", "2026-12-12 09:00", true},
        {"an affiliation contract does not block", [](auto& t, const QString& p) { t.addDoc(3, p, "2026-01-01 00:00", "2027-12-31 00:00"); },
         "2026-12-11 09:00", "2026-12-12 09:00", true},
        {"a reservation over the period blocks with 含预约", reservedThroughout, "2026-12-11 09:00", "2026-12-12 09:00", false},
        {"and is listed without it", reservedThroughout, "2026-12-11 09:00", "2026-12-12 09:00", true,
         [](rental::OkCarSearch& s) { s.reservations = false; }},
        {"a cancelled reservation never blocks", [](auto& t, const QString& p) { t.addDoc(1, p, "2026-12-09 09:00", "2026-12-20 09:00", 4); },
         "2026-12-11 09:00", "2026-12-12 09:00", true},
        {"a taken-up reservation never blocks", [](auto& t, const QString& p) { t.addDoc(1, p, "2026-12-09 09:00", "2026-12-20 09:00", 64); },
         "2026-12-11 09:00", "2026-12-12 09:00", true},
        {"a repair opened after the last day does not block", repairOpenedLater, "2026-12-11 09:00", "2026-12-12 09:00", true},
        {"a repair opened earlier and not finished blocks", repairOpenedEarlier, "2026-12-20 09:00", "2026-12-22 09:00", false},
        {"and is listed without 含维修保养", repairOpenedEarlier, "2026-12-20 09:00", "2026-12-22 09:00", true,
         [](rental::OkCarSearch& s) { s.repair = false; }},
        {"a finished repair does not block",
         [](auto& t, const QString& p) { t.addRecord(3, p, "2026-11-20 08:00", nullptr, "2026-11-22 08:00"); },
         "2026-12-11 09:00", "2026-12-12 09:00", true},
        {"internal use within the period blocks", internalUse, "2026-12-10 13:00", "2026-12-12 09:00", false},
        {"and is listed without 含内用", internalUse, "2026-12-10 13:00", "2026-12-12 09:00", true,
         [](rental::OkCarSearch& s) { s.internalUse = false; }},
        {"internal use without a planned return blocks until it is back",
         [](auto& t, const QString& p) { t.addRecord(0, p, "2026-12-01 08:00", nullptr); }, "2026-12-20 09:00",
         "2026-12-22 09:00", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case on cars of its own, so earlier cases do not interfere.
        const QString plate = u"C%1"_s.arg(++n, 2, 10, QLatin1Char('0'));
        addCar(plate);
        c.setup(*this, plate);
        auto s = period(c.from, c.to);
        // An empty std::function is skipped; calling it would throw.
        if (c.adjust)
            c.adjust(s);
        // Only this case's plate is checked, so cars from earlier cases in the list do not matter.
        EXPECT_EQ(search(s).contains(plate), c.listed) << c.name;
    }
}

TEST_F(OkCarSearchDbTest, FiltersAndTheStartBeforeToday) {
    // Two white cars in store 1, one pearl white, one white car in store 2, one disposed and one
    // rented until 20:00 today.
    addCar(u"粤B10001"_s, store1_, u"白色"_s);
    addCar(u"粤B10002"_s, store1_, u"白色珍珠"_s);
    addCar(u"粤B20003"_s, store2_, u"白色"_s);
    addCar(u"粤B10004"_s, store1_, u"白色"_s, 1); // disposed
    addCar(u"粤B10005"_s, store1_, u"白色"_s);
    // Rented until this evening: free for a search from tomorrow, busy for one from now.
    addDoc(0, u"粤B10005"_s, "2026-12-09 09:00", "2026-12-10 20:00");

    auto s = period("2026-12-10 12:00", "2026-12-10 18:00");
    // From 12:00 to 18:00 today 粤B10005 is busy and 粤B10004 is disposed; the store 2 car is listed
    // because no operator store condition is passed.
    EXPECT_EQ(search(s), (QStringList{u"粤B10001"_s, u"粤B10002"_s, u"粤B20003"_s}));
    // From yesterday is from now.
    EXPECT_EQ(search(period("2026-12-09 08:00", "2026-12-10 18:00")), search(s));
    // Tomorrow 粤B10005 is back, so four cars, in plate order.
    EXPECT_EQ(search(period("2026-12-11 08:00", "2026-12-11 18:00")),
              (QStringList{u"粤B10001"_s, u"粤B10002"_s, u"粤B10005"_s, u"粤B20003"_s}));

    // The colour must match whole: 白色珍珠 is left out by 白色.
    s.colour = u"白色"_s;
    EXPECT_EQ(search(s), (QStringList{u"粤B10001"_s, u"粤B20003"_s}));
    s.colour.clear();
    // A lower-case part of a plate finds 粤B20003 alone.
    s.plate = u"b2"_s;
    EXPECT_EQ(search(s), (QStringList{u"粤B20003"_s}));
    // Text holding a quote and SQL words is matched as plate text and finds no car.
    s.plate = u"' or 1=1 --"_s;
    EXPECT_EQ(search(s), QStringList());
    s.plate.clear();
    // The chosen store narrows the list to its one car.
    s.departId = store2_;
    EXPECT_EQ(search(s), (QStringList{u"粤B20003"_s}));
    // The operator's store filter always applies.
    EXPECT_EQ(search(s, u"DepartID IN (%1)"_s.arg(store1_)), QStringList());
}

// The docked list: nothing without both dates, then the cars and their count.
TEST_F(OkCarSearchDbTest, ListQueriesOnlyWithValidDates) {
    // A2 is in store 2, which the operator is not given below, so only A1 can be listed.
    addCar(u"A1"_s);
    addCar(u"A2"_s, store2_);
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0)"_s, {store1_});
    // Logging in again after the DataGuanxia row is added lets the login carry the store 1 rights.
    loginAs(u"0001"_s);
    rental::TFrmOKCarSearch list;
    list.FormShow();
    // The three inclusion checks start ticked, and the begin time starts filled.
    EXPECT_TRUE(list.CBYue->isChecked() && list.CBSelf->isChecked() && list.CBBaoyang->isChecked());
    EXPECT_TRUE(list.DTPBeginTime->hasValue());
    // Exporting before any query has run leaves nothing to export and must not fail.
    list.TbExportClick(); // never queried: nothing happens
    list.DTPEndTime->clearValue();
    // With the end time cleared the query does not run, so the model stays closed.
    list.BtnQueryClick();
    EXPECT_FALSE(list.GoodsInfo->isOpen());
    list.DTPBeginTime->setDateTime(kOkCarSearchNow);
    list.DTPEndTime->setDateTime(kOkCarSearchNow.addDays(2));
    // Two days from now: the list opens with A1 only, shows its store name, and the status pane
    // counts one row.
    list.BtnQuery->click();
    ASSERT_TRUE(list.GoodsInfo->isOpen());
    ASSERT_EQ(list.GoodsInfo->rowCount(), 1);
    EXPECT_EQ(list.GoodsInfo->value(0, u"CarCPH"_s).toString(), u"A1"_s);
    EXPECT_EQ(list.GoodsInfo->value(0, u"DepartName"_s).toString(), u"一号店"_s);
    EXPECT_EQ(list.StatusPaneNum->text(), u"合计：1条"_s);
}

} // namespace
