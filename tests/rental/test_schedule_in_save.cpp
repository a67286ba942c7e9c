// The schedule check the saves that book a car run inside their own transaction: switch 21, the
// operator's answer to the window's question, and two workstations booking one car at once.

#include "support/DbTest.h"
#include "support/ProcedureCalls.h"
#include "support/TwoWorkstations.h"

#include "db/Error.h"
#include "documents/server/DocumentSave.h"
#include "reservations/server/ReservationSave.h"

#include <QTemporaryDir>
#include <functional>

using namespace Qt::StringLiterals;
using documents::server::DocumentRecord;

namespace {

const QString kBookedPlate = u"粤A00001"_s;
const QString kBookedClash = u"车辆 粤A00001 2026-12-02 08:00 至 2026-12-05 08:00 已被预约单 YY-1 占用"_s;

QDateTime bookedAt(int day, int hour) {
    return QDateTime(QDate(2026, 12, day), QTime(hour, 0));
}

DocumentRecord bookingOf(int fromDay, int toDay) {
    DocumentRecord r;
    r.UserName = u"李四"_s;
    r.CarCPH = kBookedPlate;
    r.QixianType = u"按天短租"_s;
    r.CarBeginDate = bookedAt(fromDay, 10);
    r.CarEndDate = bookedAt(toDay, 10);
    return r;
}

void setBookingSwitch(db::Connection& conn, int mode) {
    conn.exec(u"UPDATE Sysbase SET ValueInt = ? WHERE SysID = 21"_s, {mode});
}

// What a save said: its refusal, or empty when it saved.
QString refusalOfSave(const std::function<void()>& save) {
    try {
        save();
    } catch (const db::Refused& e) {
        return e.message();
    }
    return {};
}

} // namespace

class ScheduleInSaveDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES (?, '秦EV')"_s, {kBookedPlate});
        // The car is reserved from 2 December 08:00 to 5 December 08:00.
        exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarCPH, CarBeginDate, CarEndDate) VALUES "
             "(1, 'YY-1', ?, '2026-12-02 08:00:00', '2026-12-05 08:00:00')"_s,
             {kBookedPlate});
    }
};

// Every save that books the car refuses a clash by switch 21: 0 never, 1 unless the operator
// chose to go on at the window's question, 2 always, with the clash as the window shows it.
TEST_F(ScheduleInSaveDbTest, SavesRefuseAClashBySwitch) {
    // An order before the reservation, to be extended into it.
    const qint64 running = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, CarCPH, CarBeginDate, CarEndDate, "
                                  "QixianType) VALUES (0, 'ZL-0', ?, '2026-11-28 10:00:00', '2026-12-01 10:00:00', "
                                  "'按天短租') RETURNING FixNum"_s,
                                  {kBookedPlate})
                               .toLongLong();
    const std::pair<const char*, std::function<void(bool)>> saves[] = {
        {"order",
         [&](bool accepted) {
             DocumentRecord r = bookingOf(3, 4);
             documents::server::P_RepZulinInfoSave(conn(), r, u"0001"_s, accepted);
         }},
        {"reservation",
         [&](bool accepted) {
             DocumentRecord r = bookingOf(3, 4);
             reservations::server::P_RepZulinInfoSave_Yuyue(conn(), r, u"0001"_s, accepted);
         }},
        {"extension",
         [&](bool accepted) {
             testsupport::callByPosition(conn(), u"P_RepZulinInfoSave_Xuzu"_s,
                                         {running, u"ZL-0"_s, u"2026-12-01 09:00"_s, u"S01"_s, u"2026-12-03 10:00"_s,
                                          {}, {}, {}, {}, {}, {}, {}, {}, accepted ? 1 : 0, {}});
         }},
    };
    struct Case {
        int mode;
        bool accepted;
        bool refused;
    } cases[] = {{0, false, false}, {1, false, true}, {1, true, false}, {2, false, true}, {2, true, true}};
    for (const auto& [what, saveCase] : saves) {
        const auto& save = saveCase;
        for (const Case& c : cases) {
            setBookingSwitch(conn(), c.mode);
            db::Transaction undone(conn()); // each case starts from the same bookings
            EXPECT_EQ(refusalOfSave([&] { save(c.accepted); }), c.refused ? kBookedClash : QString())
                << what << " switch " << c.mode << " accepted " << c.accepted;
        }
    }
    EXPECT_TRUE(scalar(u"SELECT XuzuEndDate FROM CarRepInfo WHERE FixNum = ?"_s, {running}).isNull());
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 2);
}

// A new database checks the schedule from the first day: switch 21 starts at 1, so a second
// booking of the car for the same days is refused unless the operator answered yes.
TEST_F(ScheduleInSaveDbTest, ANewDatabaseRefusesAClashNotAnswered) {
    EXPECT_EQ(scalar(u"SELECT ValueInt FROM Sysbase WHERE SysID = 21"_s).toInt(), 1);
    DocumentRecord order = bookingOf(3, 4);
    EXPECT_EQ(refusalOfSave([&] { documents::server::P_RepZulinInfoSave(conn(), order, u"0001"_s); }), kBookedClash);
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);
}

// An update that keeps the car and the period books nothing new: a correction of an order that
// clashes with a booking written under switch 1 still saves. Moving the period is checked.
TEST_F(ScheduleInSaveDbTest, UpdatesAreCheckedWhenTheyMoveTheBooking) {
    DocumentRecord order = bookingOf(3, 4);
    documents::server::P_RepZulinInfoSave(conn(), order, u"0001"_s, true);
    setBookingSwitch(conn(), 2);
    order.Notes = u"更正地址"_s;
    EXPECT_EQ(refusalOfSave([&] { documents::server::P_RepZulinInfoSave(conn(), order, u"0001"_s); }), QString());
    order.CarEndDate = bookedAt(6, 10);
    EXPECT_EQ(refusalOfSave([&] { documents::server::P_RepZulinInfoSave(conn(), order, u"0001"_s); }), kBookedClash);
    EXPECT_EQ(scalar(u"SELECT CarEndDate FROM CarRepInfo WHERE FixNum = ?"_s, {order.FixNum}).toString().left(10),
              u"2026-12-04"_s);
    // Moved clear of every other booking, it saves.
    order.CarBeginDate = bookedAt(6, 10);
    order.CarEndDate = bookedAt(8, 10);
    EXPECT_EQ(refusalOfSave([&] { documents::server::P_RepZulinInfoSave(conn(), order, u"0001"_s); }), QString());
}

// Two workstations book one car for overlapping times, each having checked the schedule at its
// window while the car was free: the second save waits for the first and is refused.
TEST(ScheduleInSaveTwoWorkstationsDbTest, SecondBookingOfOneCarIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<db::Connection> first = testsupport::openSharedDatabase(dir.path());
    first->exec(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES (?, '秦EV')"_s, {kBookedPlate});
    setBookingSwitch(*first, 2);
    QString firstNumber;
    const QString secondRefusal = testsupport::refusalWhileFirstHolds(
        *first,
        [&] {
            DocumentRecord mine = bookingOf(2, 4);
            firstNumber = documents::server::P_RepZulinInfoSave(*first, mine, u"0001"_s).carCode;
        },
        [](db::Connection& conn) {
            DocumentRecord theirs = bookingOf(3, 5);
            documents::server::P_RepZulinInfoSave(conn, theirs, u"0002"_s);
        });
    EXPECT_EQ(secondRefusal,
              u"车辆 粤A00001 2026-12-02 10:00 至 2026-12-04 10:00 已被租赁单 %1 占用"_s.arg(firstNumber));
    EXPECT_EQ(first->scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE CarCPH = ?"_s, {kBookedPlate}).toInt(), 1);
    testsupport::dropFreshDatabase(std::move(first));
}
