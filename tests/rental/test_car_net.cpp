// The vehicle status chart: the fifteen days of each car worked out from what occupies it, the
// reads behind them, and the chart's lists, captions and menus.

#include "support/AppTest.h"

#include "core/lists/DataGrid.h"
#include "core/lists/ListModel.h"
#include "core/shell/FeatureRegistry.h"
#include "core/widgets/DockForm.h"
#include "rental/Features.h"
#include "rental/server/RentalServer.h"
#include "rental/status/CarDayStates.h"
#include "rental/status/CarStatusQuery.h"
#include "rental/status/UntCarNet.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <iterator>

using namespace Qt::Literals::StringLiterals;
using rental::CarDayState;
using rental::CarDayStates;
using rental::CarOccupation;

namespace {

// Parses "yyyy-MM-dd hh:mm" text such as "2026-12-10 08:00" into a QDateTime; text in any other
// shape gives an invalid QDateTime, which the cases below use as "no end" through {} instead.
QDateTime at(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), u"yyyy-MM-dd hh:mm"_s);
}

// The fifteen days as digits, today first ("110000000000000").
QString digits(const CarDayStates::Days& days) {
    // Each state becomes its integer value, one digit per day. In the cases here Rented gives 1,
    // Reserved 2, InternalUse 3 and Repair 4, and a free day gives 0.
    QString out;
    for (const CarDayState s : days)
        out += QString::number(static_cast<int>(s));
    return out;
}

// One car's records at a time, each with the expected days.
TEST(CarDayStates, DaysFollowTheRecordsAndTheirPriority) {
    using S = CarDayState;
    // One scenario: the moment the days are asked at, the records added for it, and the expected
    // fifteen digits for car "A".
    struct Case {
        const char* name;
        const char* now;
        std::vector<CarOccupation> records;
        const char16_t* expected;
    };
    // Priority shows in the mixed cases. In "reserved and in repair", the open-ended repair fills
    // every day, but the reservation covers the 11th and 12th, so the result is 422444… In "rented
    // wins", today is covered by internal use and the reservation and shows 2. The 11th shows 1,
    // the 12th 2, and the 13th only internal use, so 3.
    const Case cases[] = {
        {"rented from today 09:00 to the day after tomorrow 09:00, asked before 09:00", "2026-12-10 08:00",
         {{u"A"_s, S::Rented, at("2026-12-10 09:00"), at("2026-12-12 09:00")}}, u"111000000000000"},
        {"the same asked after 09:00: free on the third day", "2026-12-10 10:00",
         {{u"A"_s, S::Rented, at("2026-12-10 09:00"), at("2026-12-12 09:00")}}, u"110000000000000"},
        {"an order extended to the 20th holds the car to the 20th", "2026-12-10 10:00",
         {{u"A"_s, S::Rented, at("2026-12-05 09:00"), at("2026-12-20 18:00")}}, u"111111111110000"},
        {"an order that ended before now holds nothing", "2026-12-10 10:00",
         {{u"A"_s, S::Rented, at("2026-12-05 09:00"), at("2026-12-10 09:30")}}, u"000000000000000"},
        {"a reservation beginning in three days", "2026-12-10 10:00",
         {{u"A"_s, S::Reserved, at("2026-12-13 15:00"), at("2026-12-14 15:00")}}, u"000220000000000"},
        {"reserved and in repair shows the reservation", "2026-12-10 10:00",
         {{u"A"_s, S::Repair, at("2026-12-01 08:00"), {}}, {u"A"_s, S::Reserved, at("2026-12-11 08:00"), at("2026-12-12 18:00")}},
         u"422444444444444"},
        {"rented wins over reserved and internal use", "2026-12-10 10:00",
         {{u"A"_s, S::InternalUse, at("2026-12-10 08:00"), at("2026-12-13 08:00")},
          {u"A"_s, S::Reserved, at("2026-12-10 08:00"), at("2026-12-12 20:00")},
          {u"A"_s, S::Rented, at("2026-12-11 09:00"), at("2026-12-11 18:00")}},
         u"212300000000000"},
        {"internal use counts to its return day whatever the hour", "2026-12-10 10:00",
         {{u"A"_s, S::InternalUse, at("2026-12-09 08:00"), at("2026-12-11 07:00")}}, u"330000000000000"},
        {"internal use without a planned return stays", "2026-12-10 10:00",
         {{u"A"_s, S::InternalUse, at("2026-12-12 08:00"), {}}}, u"003333333333333"},
        {"a repair holds the car from the day it began", "2026-12-10 10:00",
         {{u"A"_s, S::Repair, at("2026-12-22 23:00"), {}}}, u"000000000000444"},
        {"another car's records do not count", "2026-12-10 10:00",
         {{u"B"_s, S::Rented, at("2026-12-10 09:00"), at("2026-12-12 09:00")}}, u"000000000000000"},
    };
    // A fresh CarDayStates per case keeps one case's records from leaking into the next.
    for (const auto& c : cases) {
        // The days count from the date of `now`, and its hour decides a last partial day. A rental
        // ending on the 12th at 09:00 counts the 12th when asked at 08:00 ("111…") but not at
        // 10:00 ("110…").
        CarDayStates states(at(c.now));
        for (const auto& r : c.records)
            states.add(r);
        // Only car "A" is asked for, which is why the car "B" case expects fifteen zeros.
        EXPECT_EQ(digits(states.daysOf(u"A"_s)), QString::fromUtf16(c.expected)) << c.name;
    }
}

// The registry is a process-wide singleton, so this test removes its key at the end to leave the
// next test an empty slot.
TEST(FeatureRegistryCarActions, OpenedByPlateUntilRemoved) {
    auto& registry = core::FeatureRegistry::instance();
    const QString key = u"TestCarAction"_s;
    EXPECT_FALSE(registry.hasCarAction(key));
    // Before registration, opening a car action reports failure rather than doing nothing
    // silently.
    EXPECT_FALSE(registry.openCarAction(key, u"A1"_s));
    QString opened;
    registry.addCarAction(key, [&opened](const QString& plate) { opened = plate; });
    EXPECT_TRUE(registry.hasCarAction(key));
    // Car actions are kept apart from plain features: has() does not see a key added with
    // addCarAction.
    EXPECT_FALSE(registry.has(key));
    // The plate given to openCarAction is passed unchanged to the registered callback, non-Latin
    // characters included.
    EXPECT_TRUE(registry.openCarAction(key, u"粤B12345"_s));
    EXPECT_EQ(opened, u"粤B12345"_s);
    registry.remove(key);
    EXPECT_FALSE(registry.hasCarAction(key));
}

// The fixed "now" shared by the database clock and the chart reads, so the server's today and the
// tests' expected digits agree.
const QDateTime kNow(QDate(2026, 12, 10), QTime(10, 0));
// Every item of the chart's menus.
const std::vector<int> kMenuRights = {200100, 202101, 400900, 400600, 400800, 400500, 400700, 400300, 400400, 400100};

class CarNetDbTest : public AppDbTest {
public:
    // Each test starts with two stores, and operator 0001 belongs to the first and holds every
    // menu right in kMenuRights. Logging in after adding the operator makes that operator the
    // session's user.
    void SetUp() override {
        AppDbTest::SetUp();
        db::Connection::setFixedClock(kNow);
        store1_ = addStore(u"一号店"_s);
        store2_ = addStore(u"二号店"_s);
        addOperator(u"0001"_s, u"张三"_s, store1_, kMenuRights);
        loginAs(u"0001"_s);
    }
    // These registry keys may be added by the tests or by registerStatusFeatures. The singleton
    // outlives each test, so they are removed here before the base teardown.
    void TearDown() override {
        for (const char* key : {"ShowYuyueDan", "ShowCarBaoYangEdit", "TFrmCarNet", "TFrmOKCarSearch"})
            core::FeatureRegistry::instance().remove(QString::fromLatin1(key));
        AppDbTest::TearDown();
    }

    // RETURNING hands back the new DepartID, which addCar and addOperator take as the store.
    int addStore(const QString& name) {
        return scalar(u"INSERT INTO Department (DepartName, DepartFlag) VALUES (?, 0) RETURNING DepartID"_s, {name}).toInt();
    }
    // CarFlag 0 is the default for listed cars. The test with CarFlag 1 shows such a car never
    // appears in the chart.
    qint64 addCar(const QString& plate, int store, int carFlag = 0, const QString& colour = u"白色"_s) {
        return scalar(u"INSERT INTO CarListInfo (CarCPH, CarName, CarYanse, DepartID, CarFlag) VALUES (?, ?, ?, ?, ?) "
                      "RETURNING Recnum"_s,
                      {plate, u"秦PLUS"_s, colour, store, carFlag})
            .toLongLong();
    }
    // A rental-family document; `more` sets further columns ("HuanCarDate = '...'").
    void addDoc(int kind, const QString& plate, const char* begin, const char* end, int flags = 0, const QString& more = {}) {
        // The begin and end text gains ":00" seconds before it is stored. FixType carries the
        // document kind. The tests show kinds 0 and 2 occupy as rented and kind 1 as reserved.
        const qint64 id = scalar(u"INSERT INTO CarRepInfo (FixType, CarCPH, CarBeginDate, CarEndDate, DanjuFlags) "
                                 "VALUES (?, ?, ?, ?, ?) RETURNING FixNum"_s,
                                 {kind, plate, QString::fromLatin1(begin) + u":00"_s, QString::fromLatin1(end) + u":00"_s, flags})
                              .toLongLong();
        // `more` is pasted into the UPDATE as SQL text. Callers pass literal column assignments
        // such as "HuanCarDate = '2026-12-10 08:00:00'".
        if (!more.isEmpty())
            exec(u"UPDATE CarRepInfo SET "_s + more + u" WHERE FixNum = ?"_s, {id});
    }
    // Writes an auxiliary record into CarFuzhuInfo: `begin` to BeginDate, `next` to NextDate and
    // `back` to EndDate. A null pointer stores SQL NULL, so a missing NextDate or EndDate leaves
    // the record open.
    void addRecord(int kind, const QString& plate, const char* begin, const char* next, const char* back = nullptr) {
        // A null text becomes a null QVariant; anything else gets ":00" seconds appended like
        // addDoc's dates.
        const auto value = [](const char* t) { return t ? QVariant(QString::fromLatin1(t) + u":00"_s) : QVariant(); };
        exec(u"INSERT INTO CarFuzhuInfo (DanjuType, CarCPH, BeginDate, NextDate, EndDate) VALUES (?, ?, ?, ?, ?)"_s,
             {kind, plate, value(begin), value(next), value(back)});
    }

    // Maps each plate to its fifteen digits. QMap::insert replaces an earlier value, so a plate
    // read twice would keep only its last row.
    QMap<QString, QString> chart(const rental::CarStatusFilter& filter = {}, const QString& departFilter = {}) {
        QMap<QString, QString> out;
        for (const auto& r : rental::loadCarStatus(conn(), filter, departFilter, kNow))
            out.insert(r.CarCPH, digits(r.days));
        return out;
    }

    // FormShow runs the chart's first query, so rows, lists and tab captions are ready when this
    // returns.
    std::unique_ptr<rental::TFrmCarNet> openChart() {
        auto form = std::make_unique<rental::TFrmCarNet>();
        form->FormShow();
        return form;
    }

    // Item text is "model(colour)\nplate", as the check on "秦PLUS(白色)\nA1" shows. section(u'\n',
    // 1) keeps the plate alone.
    static QStringList listed(const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text().section(u'\n', 1);
        return out;
    }

    int store1_ = 0;
    int store2_ = 0;
};

// What the reads find occupying each car at 2026-12-10 10:00, one car per case.
TEST_F(CarNetDbTest, RecordsThatOccupyACar) {
    // Each case gets its own plate, so one chart() read checks all of them together.
    struct Case {
        const char16_t* plate;
        std::function<void(CarNetDbTest&, const QString&)> setup;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"A01", [](auto& t, const QString& p) { t.addDoc(0, p, "2026-12-10 09:00", "2026-12-12 09:00"); }, u"110000000000000"},
        {u"A02", [](auto& t, const QString& p) {
             // The order's own end is noon today, but XuzuEndDate moves it to the 20th 18:00. The
             // chart holds days 10 through 20, eleven 1s, then four free days.
             t.addDoc(0, p, "2026-12-05 09:00", "2026-12-10 12:00", 0, u"XuzuDate = '2026-12-10 08:00:00', "
                                                                       "XuzuEndDate = '2026-12-20 18:00:00'"_s);
         }, u"111111111110000"},
        {u"A03", [](auto& t, const QString& p) {
             // HuanCarDate at 08:00 today, before the 10:00 now, frees the car even though
             // CarEndDate is still the 12th.
             t.addDoc(0, p, "2026-12-09 09:00", "2026-12-12 09:00", 0, u"HuanCarDate = '2026-12-10 08:00:00'"_s);
         }, u"000000000000000"},
        {u"A04", [](auto& t, const QString& p) { t.addDoc(0, p, "2026-12-09 09:00", "2026-12-12 09:00", 4); }, u"000000000000000"},
        {u"A05", [](auto& t, const QString& p) { t.addDoc(2, p, "2026-11-01 00:00", "2027-11-01 00:00"); }, u"111111111111111"},
        {u"A06", [](auto& t, const QString& p) { t.addDoc(3, p, "2026-11-01 00:00", "2027-11-01 00:00"); }, u"000000000000000"},
        {u"A07", [](auto& t, const QString& p) { t.addDoc(1, p, "2026-12-11 09:00", "2026-12-12 18:00", 2 | 8); }, u"022000000000000"},
        {u"A08", [](auto& t, const QString& p) { t.addDoc(1, p, "2026-12-11 09:00", "2026-12-12 09:00", 4); }, u"000000000000000"},
        {u"A09", [](auto& t, const QString& p) { t.addDoc(1, p, "2026-12-11 09:00", "2026-12-12 09:00", 64); }, u"000000000000000"},
        {u"A10", [](auto& t, const QString& p) {
             // An open repair record (kind 3) with a NextDate but no EndDate. The reservation
             // added after it wins only on the 11th: it ends at 09:00 on the 12th, before now's
             // hour, so the 12th falls back to repair.
             t.addRecord(3, p, "2026-12-01 08:00", "2027-06-01 08:00");
             // A kind 1 document with no flags still occupies as a reservation, unlike A08 and A09
             // whose flags 4 and 64 make it hold nothing.
             t.addDoc(1, p, "2026-12-11 09:00", "2026-12-12 09:00");
         }, u"424444444444444"}, // the reservation ends before ten on the 12th
        {u"A11", [](auto& t, const QString& p) { t.addRecord(0, p, "2026-12-09 08:00", "2026-12-11 07:00"); }, u"330000000000000"},
        {u"A12", [](auto& t, const QString& p) { t.addRecord(0, p, "2026-12-09 08:00", "2026-12-11 07:00", "2026-12-10 09:00"); },
         u"000000000000000"},
        {u"A13", [](auto& t, const QString& p) { t.addRecord(3, p, "2026-12-01 08:00", nullptr, "2026-12-05 08:00"); },
         u"000000000000000"},
        // Inspections and the other records never hold the car.
        {u"A14", [](auto& t, const QString& p) { t.addRecord(1, p, "2026-12-01 08:00", nullptr); }, u"000000000000000"},
        // Several orders or reservations of one car: those begun by the end of today hold it until
        // the latest of their ends, a later one from its own begin.
        {u"A15", [](auto& t, const QString& p) {
             // Orders 5th–11th 12:00 and 10th 15:00–12th 18:00 both began by the end of today.
             // They merge to hold the 10th–12th. The 13th is free. The kind 2 document from the
             // 14th holds the 14th to the 16th, giving "111011100000000".
             t.addDoc(0, p, "2026-12-05 09:00", "2026-12-11 12:00");
             t.addDoc(0, p, "2026-12-10 15:00", "2026-12-12 18:00");
             t.addDoc(2, p, "2026-12-14 09:00", "2026-12-16 18:00");
         }, u"111011100000000"},
        {u"A16", [](auto& t, const QString& p) {
             // Reservations 8th–10th 11:00 and 10th 16:00–11th 12:00 merge to end at noon on the
             // 11th, which is after 10:00, so the 11th counts. The 12th is free, and the 13th is
             // held by the reservation begun on its own day.
             t.addDoc(1, p, "2026-12-08 09:00", "2026-12-10 11:00");
             t.addDoc(1, p, "2026-12-10 16:00", "2026-12-11 12:00");
             t.addDoc(1, p, "2026-12-13 09:00", "2026-12-13 18:00");
         }, u"220200000000000"},
    };
    // Cars and their records are all written before the single read, so one query result is
    // checked for every case.
    for (const auto& c : cases) {
        const QString plate = QString::fromUtf16(c.plate);
        addCar(plate, store1_);
        c.setup(*this, plate);
    }
    // A disposed car is never listed, whatever it does.
    addCar(u"Z99"_s, store1_, 1);
    // An active order on a car with CarFlag 1. The disposed flag alone must keep it off the chart.
    addDoc(0, u"Z99"_s, "2026-12-10 09:00", "2026-12-12 09:00");

    const auto rows = chart();
    EXPECT_FALSE(rows.contains(u"Z99"_s));
    // The row count equals the number of cases. This proves Z99 is the only car left out and
    // nothing else appears.
    EXPECT_EQ(rows.size(), static_cast<int>(std::size(cases)));
    for (const auto& c : cases)
        EXPECT_EQ(rows.value(QString::fromUtf16(c.plate)), QString::fromUtf16(c.expected)) << QString::fromUtf16(c.plate).toStdString();
}

// The orders and reservations of a car begun by the end of the first day come as one row, their
// earliest begin with their latest end; those begun later one row per begin.
TEST_F(CarNetDbTest, OccupationsBegunByTheFirstDayComeAsOneRowPerCar) {
    // Seven documents on one car test which of them merge. The cut is the end of the 10th: the
    // order at 10th 23:00 joins the merged row, and the one at 11th 00:00 gets its own row.
    addCar(u"B01"_s, store1_);
    addDoc(0, u"B01"_s, "2026-12-05 09:00", "2026-12-11 12:00");
    addDoc(2, u"B01"_s, "2026-11-01 00:00", "2026-12-20 00:00");
    addDoc(0, u"B01"_s, "2026-12-10 23:00", "2026-12-12 18:00");
    addDoc(0, u"B01"_s, "2026-12-11 00:00", "2026-12-13 18:00");
    addDoc(1, u"B01"_s, "2026-12-09 09:00", "2026-12-10 11:00");
    addDoc(1, u"B01"_s, "2026-12-10 16:00", "2026-12-11 12:00");
    addDoc(1, u"B01"_s, "2026-12-13 09:00", "2026-12-13 18:00");

    QStringList rows;
    // The read is bounded by the end of the chart's fifteenth day, taken from a CarDayStates built
    // at the same now.
    for (const auto& o : rental::loadCarOccupations(conn(), kNow, CarDayStates(kNow).endOfLastDay()))
        rows << u"%1 %2 %3 %4"_s.arg(o.plate)
                    .arg(static_cast<int>(o.kind))
                    .arg(o.begin.toString(u"MM-dd hh:mm"_s), o.end.toString(u"MM-dd hh:mm"_s));
    // Sorting makes the check independent of the order rows come back in.
    rows.sort();
    // Expected rows: kinds 0 and 2 merge into one Rented row from 11-01 to 12-20. The later order
    // stands alone. The reservations begun on the 9th and 10th merge to end 12-11 12:00, and the
    // 13th stands alone.
    EXPECT_EQ(rows.join(u"; "_s).toStdString(), "B01 1 11-01 00:00 12-20 00:00; B01 1 12-11 00:00 12-13 18:00; "
                                                 "B01 2 12-09 09:00 12-11 12:00; B01 2 12-13 09:00 12-13 18:00");
}

// The chosen store narrows the operator's own stores; it never widens them.
TEST_F(CarNetDbTest, ChosenStoreCombinesWithTheOperatorsStores) {
    // A DataGuanxia row ties operator 0001 to the first store only.
    exec(u"INSERT INTO DataGuanxia (C_code, DepartID, Typeflag) VALUES ('0001', ?, 0)"_s, {store1_});
    // Logging in again follows the insert so the session's store list is read with the new row in
    // place.
    loginAs(u"0001"_s);
    addCar(u"S1-A"_s, store1_);
    addCar(u"S1-B"_s, store1_, 0, u"黑色"_s);
    addCar(u"S2-A"_s, store2_);
    auto form = openChart();
    const auto plates = [&form] {
        QStringList out;
        for (const auto& r : form->rows())
            out << r.CarCPH;
        return out;
    };
    // With no store chosen, only the operator's own store's cars are listed, in plate order.
    EXPECT_EQ(plates(), (QStringList{u"S1-A"_s, u"S1-B"_s}));
    EXPECT_EQ(form->CBDepart->findText(u"二号店"_s), -1); // not offered
    // Choosing the store and a colour together narrows the list. The colour default given by
    // addCar is 白色, and only S1-B is 黑色.
    form->CBDepart->setCurrentIndex(form->CBDepart->findText(u"一号店"_s));
    form->CBColor->setCurrentIndex(form->CBColor->findText(u"黑色"_s));
    form->QueryCarStatus();
    EXPECT_EQ(plates(), (QStringList{u"S1-B"_s}));
}

// The state filter thins each day's list; the grid keeps every car. Captions by the server's date.
TEST_F(CarNetDbTest, StateFilterAndDayCaptions) {
    addCar(u"A1"_s, store1_);
    addCar(u"A2"_s, store1_);
    addDoc(0, u"A1"_s, "2026-12-10 09:00", "2026-12-11 18:00");
    addDoc(0, u"A2"_s, "2026-12-11 09:00", "2026-12-13 18:00");
    setSwitch(15, 1);
    loginAs(u"0001"_s);
    auto form = openChart();
    EXPECT_TRUE(form->Timer1->isActive());
    // The refresh timer runs every 300000 ms, five minutes.
    EXPECT_EQ(form->Timer1->interval(), 300000);
    EXPECT_EQ(form->PageControl1->tabText(0), u"今天"_s);
    EXPECT_EQ(form->PageControl1->tabText(2), u"12-12周六"_s);
    // Tabs 0–14 are the fifteen days, and tab 15 holds the grid of all cars, captioned 全部.
    EXPECT_EQ(form->PageControl1->tabText(15), u"全部"_s);
    // Day columns of the grid start at column 8, so column 10 is day 2, the 12th.
    EXPECT_EQ(form->CarStatus->columns()[8 + 2].caption, u"12-12周六"_s);

    // Unfiltered, today's list shows A1 (rented from 09:00) and A2 (free until tomorrow).
    EXPECT_EQ(listed(form->ListView[0]), (QStringList{u"A1"_s, u"A2"_s}));
    form->CBState->setCurrentIndex(form->CBState->findText(u"已租"_s));
    // The 已租 filter keeps only cars rented that day. It stays in force for the other tabs read
    // below.
    EXPECT_EQ(listed(form->ListView[0]), (QStringList{u"A1"_s}));
    // The other days' lists are filled when their tabs are shown.
    const auto shown = [&form](int day) {
        form->PageControl1->setCurrentIndex(day);
        return listed(form->ListView[day]);
    };
    // On the 11th both are rented. On the 12th only A2, whose order runs to the 13th. On the 14th
    // neither.
    EXPECT_EQ(shown(1), (QStringList{u"A1"_s, u"A2"_s}));
    EXPECT_EQ(shown(2), (QStringList{u"A2"_s}));
    EXPECT_EQ(shown(4), QStringList());
    form->PageControl1->setCurrentIndex(0);
    // The grid ignores the state filter and still has both cars.
    EXPECT_EQ(form->CarStatus->rowCount(), 2);
    EXPECT_EQ(form->ListView[0]->item(0)->text(), u"秦PLUS(白色)\nA1"_s);

    setSwitch(15, 0);
    // The new switch value takes effect after logging in again and opening a new chart.
    loginAs(u"0001"_s);
    auto plain = openChart();
    EXPECT_EQ(plain->PageControl1->tabText(2), u"12月12日"_s);
}

// Items open only for a car whose state allows them, and only once their window is registered.
TEST_F(CarNetDbTest, MenusFollowTheDaysStateAndTheRegistry) {
    addCar(u"FREE"_s, store1_);
    addCar(u"RENTED"_s, store1_);
    addCar(u"REPAIR"_s, store1_);
    addDoc(0, u"RENTED"_s, "2026-12-10 09:00", "2026-12-11 18:00");
    addRecord(3, u"REPAIR"_s, "2026-12-01 08:00", nullptr);
    QStringList opened;
    core::FeatureRegistry::instance().addCarAction(u"ShowYuyueDan"_s, [&opened](const QString& p) { opened << p; });
    auto form = openChart();
    using C = rental::TFrmCarNet::Command;
    // Finds today's list item whose text ends with the plate. It returns null when none does,
    // which ASSERT_TRUE on PrepareListMenu then catches.
    const auto item = [&form](const QString& plate) -> QListWidgetItem* {
        for (int i = 0; i < form->ListView[0]->count(); ++i)
            if (form->ListView[0]->item(i)->text().endsWith(plate))
                return form->ListView[0]->item(i);
        return nullptr;
    };
    // Renders each watched command's enabled state as one digit, in the order listed.
    const auto enabled = [&form](std::initializer_list<C> commands) {
        QString out;
        for (const C c : commands)
            out += form->listAction(c)->isEnabled() ? u'1' : u'0';
        return out;
    };
    const std::initializer_list<C> watched = {C::Rent, C::Reserve, C::InternalUse, C::Maintenance, C::Fuel, C::CarInfo};
    struct Case {
        const char16_t* plate;
        const char16_t* expected; // rent, reserve, internal use (not registered), maintenance, fuel (neither), car info
    };
    for (const Case& c : {Case{u"FREE", u"110001"}, Case{u"RENTED", u"000001"}, Case{u"REPAIR", u"000001"}}) {
        // PrepareListMenu also records the clicked car, which chosenPlate() then reports.
        ASSERT_TRUE(form->PrepareListMenu(0, item(QString::fromUtf16(c.plate))));
        EXPECT_EQ(enabled(watched), QString::fromUtf16(c.expected)) << QString::fromUtf16(c.plate).toStdString();
        EXPECT_EQ(form->chosenPlate(), QString::fromUtf16(c.plate));
    }
    // Registered, maintenance is offered to the rented car, not to the one in repair.
    core::FeatureRegistry::instance().addCarAction(u"ShowCarBaoYangEdit"_s, [](const QString&) {});
    form->PrepareListMenu(0, item(u"RENTED"_s));
    EXPECT_TRUE(form->listAction(C::Maintenance)->isEnabled());
    form->PrepareListMenu(0, item(u"REPAIR"_s));
    EXPECT_FALSE(form->listAction(C::Maintenance)->isEnabled());

    form->PrepareListMenu(0, item(u"FREE"_s));
    // Triggering Reserve calls the callback registered under ShowYuyueDan with the chosen plate.
    form->listAction(C::Reserve)->trigger();
    EXPECT_EQ(opened, (QStringList{u"FREE"_s}));

    // The grid: a day cell sets the items, the seat column leaves them as they were.
    const int rentedRow = 1; // FREE, RENTED, REPAIR by plate
    ASSERT_EQ(form->CarStatus->value(rentedRow, u"CarCPH"_s).toString(), u"RENTED"_s);
    // Column 8 is today's cell of the rented car, so Rent is disabled.
    form->DBGrid1->setCurrentCell(rentedRow, 8);
    ASSERT_TRUE(form->PrepareGridMenu());
    EXPECT_FALSE(form->gridAction(C::Rent)->isEnabled());
    // Column 7 is not a day column. The menu is still prepared, but the actions keep the rented
    // car's state, so Rent stays disabled although row 0 is FREE.
    form->DBGrid1->setCurrentCell(0, 7);
    ASSERT_TRUE(form->PrepareGridMenu());
    EXPECT_FALSE(form->gridAction(C::Rent)->isEnabled());
    // Today's cell of the free car enables Rent.
    form->DBGrid1->setCurrentCell(0, 8);
    ASSERT_TRUE(form->PrepareGridMenu());
    EXPECT_TRUE(form->gridAction(C::Rent)->isEnabled());
}

// A right-click on a car's cell, then a refresh (the five-minute timer's) before the command is
// chosen: the command acts on the car clicked, not on the first of the rows read anew.
TEST_F(CarNetDbTest, GridCommandsActOnTheCarRightClickedWhateverTheRefresh) {
    for (const char16_t* plate : {u"A001", u"B002", u"C003"})
        addCar(QString::fromUtf16(plate), store1_);
    QStringList opened;
    core::FeatureRegistry::instance().addCarAction(u"ShowYuyueDan"_s, [&opened](const QString& p) { opened << p; });
    auto form = openChart();
    // The form must be shown and sized so visualRect gives a real cell position for the
    // right-click.
    form->resize(1200, 700);
    form->show();
    form->PageControl1->setCurrentWidget(form->DBGrid1);
    const int today = 8; // the first day column
    ASSERT_EQ(form->CarStatus->value(1, u"CarCPH"_s).toString(), u"B002"_s);
    const QRect cell = form->DBGrid1->visualRect(form->CarStatus->index(1, today));
    // The right-click lands on B002's today cell. The popup is hidden at once so the test can go
    // on without a modal menu.
    emit form->DBGrid1->customContextMenuRequested(cell.center());
    form->PopupGrid->hide();
    // Refreshing re-reads the rows and leaves no current cell. The command below must still use
    // the plate recorded at the right-click.
    form->QueryCarStatus();
    using C = rental::TFrmCarNet::Command;
    form->gridAction(C::Reserve)->trigger();
    EXPECT_EQ(opened, (QStringList{u"B002"_s}));
    // After the refresh no cell is current: the grid offers no menu rather than the first car's.
    EXPECT_FALSE(form->PrepareGridMenu());
}

// Without its right an item is not shown.
TEST_F(CarNetDbTest, ItemsNeedTheirRights) {
    // Operator 0002 holds only the first right of kMenuRights. That is enough for Rent in both
    // menus, while Car info and Reserve stay hidden.
    addOperator(u"0002"_s, u"李四"_s, store1_, {200100});
    loginAs(u"0002"_s);
    auto form = openChart();
    using C = rental::TFrmCarNet::Command;
    EXPECT_TRUE(form->listAction(C::Rent)->isVisible());
    EXPECT_TRUE(form->gridAction(C::Rent)->isVisible());
    EXPECT_FALSE(form->listAction(C::CarInfo)->isVisible());
    EXPECT_FALSE(form->gridAction(C::Reserve)->isVisible());
}

// The occupancy indexes come with a new database and with the version 5 step, which may run again.
TEST_F(CarNetDbTest, OccupancyIndexesAndTheirUpgradeStep) {
    // Counts how many of the three occupancy indexes exist. PostgreSQL keeps unquoted names in
    // lower case, hence LOWER(?). SQLite is queried through sqlite_master.
    const auto indexes = [this] {
        int n = 0;
        for (const char* name : {"ix_CarRepInfo_Open_EndDate", "ix_CarRepInfo_FixType_CarEndDate",
                                 "ix_CarFuzhuInfo_Open_DanjuType_BeginDate"})
            n += scalar(isPostgres() ? u"SELECT COUNT(*) FROM pg_indexes WHERE indexname = LOWER(?)"_s
                                     : u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?"_s,
                        {QString::fromLatin1(name)})
                     .toInt();
        return n;
    };
    EXPECT_EQ(indexes(), 3);
    // Upgrade step 5 is run twice after two of the three indexes are dropped. It must recreate
    // them and must not fail on the index that still exists or on a second run.
    const auto step = rental::server::upgradeSteps().at(5);
    for (const char* name : {"ix_CarRepInfo_Open_EndDate", "ix_CarFuzhuInfo_Open_DanjuType_BeginDate"})
        conn().execScript(u"DROP INDEX "_s + QString::fromLatin1(name));
    step(conn());
    step(conn());
    EXPECT_EQ(indexes(), 3);
}

// The main menu's entries open one docked chart and one docked search; the chart logs its entry
// and exit and stops its timer.
TEST_F(CarNetDbTest, MenuEntriesOpenTheDockedForms) {
    // Registration adds the chart and the car search to the registry. Opening the chart docks a
    // TFrmCarNet found by its name.
    rental::registerStatusFeatures();
    auto& registry = core::FeatureRegistry::instance();
    ASSERT_TRUE(registry.has(u"TFrmOKCarSearch"_s));
    ASSERT_TRUE(registry.open(u"TFrmCarNet"_s));
    auto* chart = qobject_cast<rental::TFrmCarNet*>(core::FindDockedForm(u"TFrmCarNet"_s));
    ASSERT_NE(chart, nullptr);
    // FormShow is called by hand here, as openChart does, before the second open.
    chart->FormShow();
    // Opening again reuses the docked chart instead of creating a second one.
    registry.open(u"TFrmCarNet"_s);
    EXPECT_EQ(core::FindDockedForm(u"TFrmCarNet"_s), chart);
    chart->close();
    EXPECT_EQ(core::FindDockedForm(u"TFrmCarNet"_s), nullptr);
    // The two log rows are the chart's entry and exit under the menu 车辆状态. The second open adds no
    // entry row.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM z_sys_log WHERE c_menu = ? AND c_remarks IN (?, ?)"_s,
                     {u"车辆状态"_s, u"进入车辆状态"_s, u"退出车辆状态"_s})
                  .toInt(),
              2);
}

} // namespace
