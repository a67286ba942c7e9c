// The schedule check of a car as the document windows run it before a save: what occupies a
// car over a period, what never clashes, and the three answers of switch 21.

#include "support/AppTest.h"

#include "documents/SharedRoutines.h"
#include "documents/server/ScheduleCheck.h"
#include "rental/server/RentalServer.h"

#include <QSqlQuery>
#include <functional>
#include <QSqlRecord>

using namespace Qt::Literals::StringLiterals;
using documents::server::fn_CheckCarRecord;

namespace {

const QString kBegin = u"2026-12-01 10:00"_s;
const QString kEnd = u"2026-12-03 10:00"_s;

class ScheduleCheckDbTest : public AppDbTest {
public:
    void SetUp() override {
        AppDbTest::SetUp();
        addOperator(u"0001"_s, u"张三"_s);
        loginAs(u"0001"_s);
    }

    void addCar(const QString& plate, int carFlag = 0) {
        exec(u"INSERT INTO CarListInfo (CarCPH, CarFlag) VALUES (?, ?)"_s, {plate, carFlag});
    }

    qint64 addDoc(int fixType, const QString& number, const QString& plate, const QString& begin, const QString& end,
                  int flags = 0, const QString& extendedTo = {}, const QString& returned = {},
                  const QString& reservation = {}) {
        const auto orNull = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t + u":00"_s); };
        exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarCPH, CarBeginDate, CarEndDate, DanjuFlags, XuzuEndDate, "
             "HuanCarDate, YdCarCode) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
             {fixType, number, plate, orNull(begin), orNull(end), flags, orNull(extendedTo), orNull(returned),
              reservation.isEmpty() ? QVariant() : QVariant(reservation)});
        return scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = ?"_s, {number}).toLongLong();
    }

    // A vehicle event record: kind 0 internal use, 3 maintenance, 1 inspection...
    qint64 addRecord(int kind, const QString& number, const QString& plate, const QString& begin, const QString& next,
                     const QString& back = {}) {
        const auto orNull = [](const QString& t) { return t.isEmpty() ? QVariant() : QVariant(t + u":00"_s); };
        exec(u"INSERT INTO CarFuzhuInfo (DanjuType, Danhao, CarCPH, BeginDate, NextDate, EndDate) VALUES (?, ?, ?, ?, ?, ?)"_s,
             {kind, number, plate, orNull(begin), orNull(next), orNull(back)});
        return scalar(u"SELECT Recnum FROM CarFuzhuInfo WHERE Danhao = ?"_s, {number}).toLongLong();
    }

    QString check(int kind, qint64 ownId, const QString& plate, const QString& begin = kBegin,
                  const QString& end = kEnd, const QString& reservation = {}) {
        return fn_CheckCarRecord(conn(), kind, ownId, plate, begin, end, reservation);
    }
};

// Every kind of record that may hold a car, each on a car of its own, checked for a new rental
// over 2026-12-01 10:00 to 2026-12-03 10:00.
TEST_F(ScheduleCheckDbTest, WhatOccupiesTheCar) {
    struct Case {
        const char16_t* plate;
        std::function<void(ScheduleCheckDbTest&, const QString&)> setup;
        const char16_t* expected; // empty: the car is free
    };
    const Case cases[] = {
        {u"A01", [](auto& t, const QString& p) { t.addDoc(0, u"ZL-01"_s, p, u"2026-11-30 09:00"_s, u"2026-12-02 09:00"_s); },
         u"车辆 A01 2026-11-30 09:00 至 2026-12-02 09:00 已被租赁单 ZL-01 占用"},
        {u"A02", [](auto& t, const QString& p) {
             t.addDoc(0, u"ZL-02"_s, p, u"2026-11-30 09:00"_s, u"2026-12-02 09:00"_s, 0, {}, u"2026-11-30 18:00"_s);
         }, u""},
        {u"A03", [](auto& t, const QString& p) { t.addDoc(0, u"ZL-03"_s, p, u"2026-11-30 09:00"_s, u"2026-12-02 09:00"_s, 4 | 2); },
         u""},
        {u"A04", [](auto& t, const QString& p) { t.addDoc(2, u"LZ-04"_s, p, u"2026-11-01 00:00"_s, u"2027-11-01 00:00"_s); },
         u"车辆 A04 2026-11-01 00:00 至 2027-11-01 00:00 已被长租单 LZ-04 占用"},
        {u"A05", [](auto& t, const QString& p) {
             t.addDoc(2, u"LZ-05"_s, p, u"2026-11-01 00:00"_s, u"2027-11-01 00:00"_s, 0, {}, u"2026-11-20 00:00"_s);
         }, u""},
        {u"A06", [](auto& t, const QString& p) { t.addDoc(2, u"LZ-06"_s, p, u"2026-11-01 00:00"_s, u"2027-11-01 00:00"_s, 4); },
         u""},
        // Ended before the period, but extended into it.
        {u"A07", [](auto& t, const QString& p) {
             t.addDoc(0, u"ZL-07"_s, p, u"2026-11-28 09:00"_s, u"2026-11-30 09:00"_s, 0, u"2026-12-01 12:00"_s);
         }, u"车辆 A07 2026-11-28 09:00 至 2026-12-01 12:00 已被租赁单 ZL-07 占用"},
        // Handed back exactly when the period begins: the periods only touch.
        {u"A08", [](auto& t, const QString& p) { t.addDoc(0, u"ZL-08"_s, p, u"2026-11-28 09:00"_s, kBegin); }, u""},
        {u"A09", [](auto& t, const QString& p) { t.addDoc(1, u"YY-09"_s, p, u"2026-12-02 08:00"_s, u"2026-12-05 08:00"_s, 2 | 8); },
         u"车辆 A09 2026-12-02 08:00 至 2026-12-05 08:00 已被预约单 YY-09 占用"},
        {u"A10", [](auto& t, const QString& p) { t.addDoc(1, u"YY-10"_s, p, u"2026-12-02 08:00"_s, u"2026-12-05 08:00"_s, 4); },
         u""},
        {u"A11", [](auto& t, const QString& p) { t.addDoc(1, u"YY-11"_s, p, u"2026-12-02 08:00"_s, u"2026-12-05 08:00"_s, 64); },
         u""},
        // An affiliation contract places the car with the company; it does not take it.
        {u"A12", [](auto& t, const QString& p) { t.addDoc(3, u"GK-12"_s, p, u"2026-01-01 00:00"_s, u"2027-12-31 00:00"_s); },
         u""},
        {u"A13", [](auto& t, const QString& p) { t.addRecord(0, u"NB-13"_s, p, u"2026-12-02 08:00"_s, u"2026-12-02 18:00"_s); },
         u"车辆 A13 2026-12-02 08:00 至 2026-12-02 18:00 已被内部用车单 NB-13 占用"},
        {u"A14", [](auto& t, const QString& p) { t.addRecord(0, u"NB-14"_s, p, u"2026-11-30 08:00"_s, kBegin); }, u""},
        {u"A15", [](auto& t, const QString& p) { t.addRecord(0, u"NB-15"_s, p, u"2026-11-20 08:00"_s, {}); },
         u"车辆 A15 2026-11-20 08:00 起已被内部用车单 NB-15 占用"},
        {u"A16", [](auto& t, const QString& p) {
             t.addRecord(0, u"NB-16"_s, p, u"2026-12-02 08:00"_s, u"2026-12-02 18:00"_s, u"2026-12-02 17:00"_s);
         }, u""},
        // Maintenance not completed: its NextDate is the next service, the car stays in the workshop.
        {u"A17", [](auto& t, const QString& p) { t.addRecord(3, u"WB-17"_s, p, u"2026-11-25 08:00"_s, u"2026-11-26 08:00"_s); },
         u"车辆 A17 2026-11-25 08:00 起已被维修保养单 WB-17 占用"},
        {u"A18", [](auto& t, const QString& p) {
             t.addRecord(3, u"WB-18"_s, p, u"2026-11-25 08:00"_s, u"2027-05-26 08:00"_s, u"2026-11-27 00:00"_s);
         }, u""},
        // Inspections and other records never hold the car.
        {u"A19", [](auto& t, const QString& p) { t.addRecord(1, u"NJ-19"_s, p, u"2026-11-25 08:00"_s, {}); }, u""},
        {u"A20", [](auto&, const QString&) {}, u""},
    };
    for (const auto& c : cases) {
        const QString plate = QString::fromUtf16(c.plate);
        addCar(plate);
        c.setup(*this, plate);
        EXPECT_EQ(check(0, -1, plate), QString::fromUtf16(c.expected)) << plate.toStdString();
    }
    // A disposed car is never free, whatever its documents.
    addCar(u"A21"_s, 1);
    EXPECT_EQ(check(1, -1, u"A21"_s), u"车辆 A21 已处置，不能使用"_s);
}

// With several clashes the one that begins first is named, wherever it is kept.
TEST_F(ScheduleCheckDbTest, NamesTheEarliestClash) {
    addCar(u"B01"_s);
    addDoc(1, u"YY-B1"_s, u"B01"_s, u"2026-12-02 08:00"_s, u"2026-12-04 08:00"_s);
    addRecord(0, u"NB-B1"_s, u"B01"_s, u"2026-12-01 12:00"_s, u"2026-12-01 20:00"_s);
    addDoc(0, u"ZL-B1"_s, u"B01"_s, u"2026-12-02 20:00"_s, u"2026-12-06 08:00"_s);
    EXPECT_EQ(check(0, -1, u"B01"_s), u"车辆 B01 2026-12-01 12:00 至 2026-12-01 20:00 已被内部用车单 NB-B1 占用"_s);
    EXPECT_EQ(check(0, -1, u"B01"_s, u"2026-12-01 20:00"_s), u"车辆 B01 2026-12-02 08:00 至 2026-12-04 08:00 已被预约单 YY-B1 占用"_s);
}

// A document is checked against everything but itself and, for a rental, the reservation it
// takes up (saved or still new), and a reservation against the rental that took it up.
TEST_F(ScheduleCheckDbTest, NeverClashesWithItselfOrItsReservation) {
    addCar(u"C01"_s);
    const qint64 reservation = addDoc(1, u"YY-C1"_s, u"C01"_s, kBegin, kEnd);
    EXPECT_EQ(check(1, reservation, u"C01"_s), u""_s);
    // A new rental taking the reservation up, then the same rental saved.
    EXPECT_EQ(check(0, -1, u"C01"_s, kBegin, kEnd, u"YY-C1"_s), u""_s);
    EXPECT_NE(check(0, -1, u"C01"_s, kBegin, kEnd, u"YY-C9"_s), u""_s);
    const qint64 rental = addDoc(0, u"ZL-C1"_s, u"C01"_s, kBegin, kEnd, 0, {}, {}, u"YY-C1"_s);
    EXPECT_EQ(check(0, rental, u"C01"_s), u""_s);
    EXPECT_EQ(check(0, rental, u"C01"_s, kBegin, u"2026-12-04 10:00"_s), u""_s) << "the extension";
    EXPECT_EQ(check(1, reservation, u"C01"_s), u""_s);
    // Anybody else is kept out by both.
    EXPECT_EQ(check(0, -1, u"C01"_s), u"车辆 C01 2026-12-01 10:00 至 2026-12-03 10:00 已被预约单 YY-C1 占用"_s);

    // A long-term order's YdCarCode is its paper contract number, not a reservation it takes up.
    addCar(u"C02"_s);
    addDoc(1, u"YY-C2"_s, u"C02"_s, kBegin, kEnd);
    const qint64 longTerm = addDoc(2, u"LZ-C2"_s, u"C02"_s, kBegin, kEnd, 0, {}, {}, u"YY-C2"_s);
    EXPECT_EQ(check(0, longTerm, u"C02"_s), u"车辆 C02 2026-12-01 10:00 至 2026-12-03 10:00 已被预约单 YY-C2 占用"_s);

    // An internal-use record is itself by its own id; the same number as a document id is another record.
    addCar(u"C03"_s);
    const qint64 record = addRecord(0, u"NB-C3"_s, u"C03"_s, kBegin, kEnd);
    EXPECT_EQ(check(2, record, u"C03"_s), u""_s);
    EXPECT_NE(check(0, record, u"C03"_s), u""_s);
    EXPECT_NE(check(2, 0, u"C03"_s), u""_s);
}

TEST_F(ScheduleCheckDbTest, RefusesAPeriodThatIsNone) {
    addCar(u"D01"_s);
    const QString refusal = u"请输入正确的用车时间！"_s;
    EXPECT_EQ(check(0, -1, u"  "_s), refusal);
    EXPECT_EQ(check(0, -1, u"D01"_s, kEnd, kBegin), refusal);
    EXPECT_EQ(check(0, -1, u"D01"_s, kBegin, kBegin), refusal);
    EXPECT_EQ(check(0, -1, u"D01"_s, u"0000-00-00 00:00"_s, kEnd), refusal);
    EXPECT_EQ(check(0, -1, u"D01"_s, kBegin, u""_s), refusal);
    // Whole days are accepted as the internal-use editor and the lists write them.
    EXPECT_EQ(check(2, 0, u"D01"_s, u"2026-12-01"_s, u"2026-12-02"_s), u""_s);
    // The text is one of the caller's values, never part of the statement.
    EXPECT_EQ(check(0, -1, u"D01' OR '1'='1"_s), u""_s);
}

// As the windows call it: switch 21 decides between no check, a question and a refusal.
TEST_F(ScheduleCheckDbTest, SwitchDecidesWhatTheOperatorSees) {
    addCar(u"粤A12345"_s);
    addDoc(1, u"YY-E1"_s, u"粤A12345"_s, u"2026-12-02 08:00"_s, u"2026-12-05 08:00"_s);
    const QString clash = u"车辆 粤A12345 2026-12-02 08:00 至 2026-12-05 08:00 已被预约单 YY-E1 占用"_s;
    const auto checkWith = [&](int mode) {
        setSwitch(21, mode);
        loginAs(u"0001"_s);
        // The plate as typed: blanks and a lower-case letter.
        return documents::CheckCarRecord(documents::kScheduleRental, -1, u" 粤a12345 "_s, kBegin, kEnd);
    };
    {
        testsupport::ScriptedUi ui; // nothing shown
        EXPECT_TRUE(checkWith(0));
        EXPECT_TRUE(checkWith(3));
    }
    {
        testsupport::ScriptedUi ui;
        ui.expectBox(u"提示"_s, clash + u"，是否继续？"_s, QMessageBox::Yes);
        ui.expectBox(u"提示"_s, clash + u"，是否继续？"_s, QMessageBox::No);
        EXPECT_TRUE(checkWith(1));
        EXPECT_FALSE(checkWith(1));
    }
    {
        testsupport::ScriptedUi ui;
        ui.expectBox(u"系统提示"_s, clash);
        EXPECT_FALSE(checkWith(2));
        ASSERT_EQ(ui.shown().size(), 1u);
        EXPECT_EQ(ui.shown()[0].icon, ui::Icon::Information);
    }
    {
        // A free car passes silently whatever the switch.
        testsupport::ScriptedUi ui;
        EXPECT_TRUE(documents::CheckCarRecord(documents::kScheduleReservation, -1, u"粤A12345"_s, u"2026-12-05 08:00"_s,
                                           u"2026-12-06 08:00"_s));
    }
    // With the check off the database is not asked at all.
    setSwitch(21, 0);
    loginAs(u"0001"_s);
    conn().execScript(u"ALTER TABLE CarRepInfo RENAME TO CarRepInfo_gone"_s);
    testsupport::ScriptedUi silent;
    EXPECT_TRUE(documents::CheckCarRecord(documents::kScheduleRental, -1, u"粤A12345"_s, kBegin, kEnd));
    conn().execScript(u"ALTER TABLE CarRepInfo_gone RENAME TO CarRepInfo"_s);
}

// The check reads one car's documents that end after the period's begin, not the car's history;
// a database of an earlier version gets the index with its upgrade.
TEST_F(ScheduleCheckDbTest, CarDocumentsAreFoundByTheirEnd) {
    conn().execScript(u"DROP INDEX ix_CarRepInfo_CarCPH_EndDate"_s);
    rental::server::upgradeSteps().at(3)(conn());
    rental::server::upgradeSteps().at(3)(conn());
    // Thirty cars' documents with their statistics: an empty table's guessed size leaves the
    // choice between the indexes to chance.
    {
        db::Transaction tx(conn());
        for (int i = 0; i < 300; ++i)
            exec(u"INSERT INTO CarRepInfo (CarCode, FixType, CarCPH, CarEndDate) VALUES (?, 0, ?, ?)"_s,
                 {u"ZL-%1"_s.arg(i), u"A%1"_s.arg(i % 30, 2, 10, QLatin1Char('0')),
                  QDateTime(QDate(2026, 1, 1).addDays(i), QTime(10, 0))});
        tx.commit();
    }
    conn().execScript(u"ANALYZE CarRepInfo"_s);
    QSqlQuery plan(conn().database());
    if (isPostgres()) {
        ASSERT_TRUE(plan.exec(u"SET enable_seqscan = off"_s));
    }
    const QString explain = isPostgres() ? u"EXPLAIN"_s : u"EXPLAIN QUERY PLAN"_s;
    ASSERT_TRUE(plan.exec(explain + u" SELECT FixNum FROM CarRepInfo WHERE CarCPH = 'A01' "
                                    "AND COALESCE(XuzuEndDate, CarEndDate) > '2026-12-01 10:00:00'"_s));
    QString text;
    while (plan.next())
        text += plan.value(plan.record().count() - 1).toString() + u'\n';
    EXPECT_TRUE(text.contains(u"ix_CarRepInfo_CarCPH_EndDate"_s, Qt::CaseInsensitive)) << text.toStdString();
}

} // namespace
