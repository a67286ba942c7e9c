// The rental order save on the server: numbering, the reservation it takes up, and the marks of
// an affiliated car.

#include "support/DbTest.h"
#include "support/TwoWorkstations.h"

#include "core/server/PasswordHash.h"
#include "db/Error.h"
#include "documents/server/DocumentSave.h"
#include "fleet/CarRecord.h"
#include "fleetrecords/CarRecordStore.h"
#include "fleetrecords/CarRecords.h"
#include "longterm/server/OrderSave.h"
#include "reservations/server/ReservationSave.h"

#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;
using documents::server::DocumentRecord;
using documents::server::P_RepZulinInfoSave;

namespace {

const QDateTime kDocumentSaveNow(QDate(2026, 12, 1), QTime(9, 45));

} // namespace

class DocumentSaveDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(u"UPDATE Sysbase SET ValueInt = 0 WHERE SysID = 21"_s); // bookings here are not about the schedule check
        db::Connection::setFixedClock(kDocumentSaveNow);
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00001', '秦EV')"_s);
    }
    void TearDown() override {
        db::Connection::setFixedClock({});
        DbTest::TearDown();
    }

    // The RowVersion stored now: a window that opened the order after the change above it.
    qint64 versionOf(qint64 id) { return scalar(u"SELECT RowVersion FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toLongLong(); }

    DocumentRecord order(const QString& plate = u"粤A00001"_s) const {
        DocumentRecord r;
        r.CarDate = kDocumentSaveNow;
        r.UserName = u"李四"_s;
        r.MobilePhone = u"13800000001"_s;
        r.CarCPH = plate;
        r.QixianType = u"按天短租"_s;
        r.CarBeginDate = QDateTime(QDate(2026, 12, 2), QTime(10, 0));
        r.CarEndDate = QDateTime(QDate(2026, 12, 4), QTime(10, 0));
        r.CarDayPrice = Money::parse(u"200"_s);
        r.ZujinMoneys = Money::parse(u"400"_s);
        r.KDSumMoney = Money::parse(u"400"_s);
        return r;
    }

    qint64 addReservation(const QString& number, int flags = 0) {
        return scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, DanjuFlags, CarCPH) VALUES (1, ?, ?, '粤A00001') "
                      "RETURNING FixNum"_s,
                      {number, flags})
            .toLongLong();
    }
    int flagsOf(qint64 fixNum) {
        return scalar(u"SELECT DanjuFlags FROM CarRepInfo WHERE FixNum = ?"_s, {fixNum}).toInt();
    }
};

// A new order takes the next number of the rental series and its maker; an update keeps both.
TEST_F(DocumentSaveDbTest, NumbersNewOrdersAndKeepsThemOnUpdate) {
    DocumentRecord first = order();
    const auto saved = P_RepZulinInfoSave(conn(), first, u"0001"_s);
    EXPECT_EQ(saved.carCode, u"ZL20261201-0001"_s);
    EXPECT_EQ(first.FixNum, saved.fixNum);
    DocumentRecord second = order();
    EXPECT_EQ(P_RepZulinInfoSave(conn(), second, u"0001"_s).carCode, u"ZL20261201-0002"_s);

    first.UserName = u"王五"_s;
    first.ZujinMoneys = Money::parse(u"399.9999"_s);
    const auto updated = P_RepZulinInfoSave(conn(), first, u"0002"_s);
    EXPECT_EQ(updated.carCode, u"ZL20261201-0001"_s);
    EXPECT_EQ(updated.fixNum, saved.fixNum);
    const auto stored = documents::server::LoadDocument(conn(), saved.fixNum);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->UserName, u"王五"_s);
    EXPECT_EQ(stored->InputMan, u"0001"_s);
    EXPECT_EQ(stored->ZujinMoneys, Money::parse(u"399.9999"_s)); // four decimals kept
    EXPECT_EQ(stored->FixType, 0);
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 2);
}

// A save writes the order's row once when what the order owes and the marks of an affiliated car
// stay as they were: each write of the row files a new copy of it in every index of the table.
// When the save changes the figure, the figure follows.
TEST_F(DocumentSaveDbTest, WhatTheOrderOwesIsWrittenOnlyWhenItChanges) {
    DocumentRecord r = order();
    P_RepZulinInfoSave(conn(), r, u"0001"_s);
    const auto owed = [&] { return Money::fromDb(scalar(u"SELECT SumQKMoney FROM CarRepInfo WHERE FixNum = ?"_s, {r.FixNum})); };
    ASSERT_EQ(owed(), Money::parse(u"400"_s));
    EXPECT_EQ(versionOf(r.FixNum), 0) << "the new order's row is written once, with what it owes";

    r = *documents::server::LoadDocument(conn(), r.FixNum);
    const qint64 before = versionOf(r.FixNum);
    r.Notes = u"客户要求白色"_s;
    P_RepZulinInfoSave(conn(), r, u"0001"_s);
    EXPECT_EQ(versionOf(r.FixNum), before + 1);
    EXPECT_EQ(owed(), Money::parse(u"400"_s));

    r = *documents::server::LoadDocument(conn(), r.FixNum);
    r.ZujinMoneys = Money::parse(u"600"_s);
    P_RepZulinInfoSave(conn(), r, u"0001"_s);
    EXPECT_EQ(owed(), Money::parse(u"600"_s));
}

// An update of a document that is gone or of another kind is refused and writes nothing.
TEST_F(DocumentSaveDbTest, RefusesMissingAndForeignDocuments) {
    const qint64 reservation = addReservation(u"YY-1"_s);
    struct Case {
        qint64 fixNum;
        const char16_t* message;
    } cases[] = {{reservation, u"单据类型不符！"}, {reservation + 100, u"单据不存在，可能已被删除！"}};
    for (const auto& c : cases) {
        DocumentRecord r = order();
        r.FixNum = c.fixNum;
        try {
            P_RepZulinInfoSave(conn(), r, u"0001"_s);
            ADD_FAILURE() << "saved " << c.fixNum;
        } catch (const db::Refused& e) {
            EXPECT_EQ(e.message(), QString::fromUtf16(c.message));
        }
    }
    EXPECT_EQ(scalar(u"SELECT COALESCE(UserName, '') FROM CarRepInfo WHERE FixNum = ?"_s, {reservation}).toString(),
              QString());
}

// The reservation an order names is taken up; naming another one releases the first. A
// reservation another order took up, a cancelled one and a missing one are refused, and the save
// writes nothing; an order saved again keeps the reservation it holds.
TEST_F(DocumentSaveDbTest, TakesUpAndReleasesReservations) {
    const qint64 a = addReservation(u"YY-A"_s);
    const qint64 b = addReservation(u"YY-B"_s);
    const qint64 cancelled = addReservation(u"YY-C"_s, 4);

    DocumentRecord first = order();
    first.YdCarCode = u" YY-A "_s;
    P_RepZulinInfoSave(conn(), first, u"0001"_s);
    EXPECT_EQ(flagsOf(a), 64);

    first.YdCarCode = u"YY-B"_s;
    P_RepZulinInfoSave(conn(), first, u"0001"_s);
    P_RepZulinInfoSave(conn(), first, u"0001"_s);
    EXPECT_EQ(flagsOf(a), 0);
    EXPECT_EQ(flagsOf(b), 64);

    struct Case {
        const char16_t* reservation;
        bool newOrder;
    } cases[] = {{u"YY-B", true}, {u"YY-C", true}, {u"YY-X", true}, {u"YY-C", false}};
    for (const Case& c : cases) {
        DocumentRecord r = c.newOrder ? order() : first;
        r.YdCarCode = QString::fromUtf16(c.reservation);
        r.UserName = u"王五"_s;
        try {
            P_RepZulinInfoSave(conn(), r, u"0001"_s);
            ADD_FAILURE() << "took up " << r.YdCarCode.toStdString();
        } catch (const db::Refused& e) {
            EXPECT_EQ(e.message(), u"预约单 %1 不存在、已取消或已被使用！"_s.arg(r.YdCarCode));
        }
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixType = 0"_s).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT YdCarCode FROM CarRepInfo WHERE FixNum = ?"_s, {first.FixNum}).toString(), u"YY-B"_s);
    EXPECT_EQ(flagsOf(b), 64);
    EXPECT_EQ(flagsOf(cancelled), 4);
}

// An order on an affiliated car carries the contract's marks but keeps its own daily allowance;
// when the car's affiliation ends the next save drops them, but keeps the owner-told bit.
TEST_F(DocumentSaveDbTest, CopiesTheAffiliationInForce) {
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, DayMaxLichen) VALUES (3, 'GK-1', 250)"_s);
    exec(u"UPDATE CarListInfo SET GuakaoFlag = 3, GuakaoCode = 'GK-1', GuakaoBl = 0.7, GuakaoCxPrice = 120"_s);
    DocumentRecord r = order();
    r.DayMaxLichen = Money::parse(u"300"_s);
    const qint64 id = P_RepZulinInfoSave(conn(), r, u"0001"_s).fixNum;
    const auto mark = [&](const char* column) {
        return scalar(u"SELECT "_s + QString::fromLatin1(column) + u" FROM CarRepInfo WHERE FixNum = ?"_s, {id});
    };
    EXPECT_EQ(mark("GuakaoFlag").toInt(), 3);
    EXPECT_EQ(mark("GuakaoCode").toString(), u"GK-1"_s);
    EXPECT_EQ(Money::fromDb(mark("GuakaoBl")), *Money::parse(u"0.7"_s));
    EXPECT_EQ(Money::fromDb(mark("GuakaoCxPrice")), *Money::parse(u"120"_s));
    // The renter is charged by the allowance on his order, shown and printed before he signed; the
    // owner's settlement counts by the contract's own.
    EXPECT_EQ(Money::fromDb(mark("DayMaxLichen")), *Money::parse(u"300"_s)) << "the save kept the renter's allowance";

    exec(u"UPDATE CarRepInfo SET GuakaoFlag = GuakaoFlag | 128 WHERE FixNum = ?"_s, {id});
    exec(u"UPDATE CarListInfo SET GuakaoFlag = 7"_s); // affiliation ended
    r.RowVersion = versionOf(id);
    P_RepZulinInfoSave(conn(), r, u"0001"_s);
    EXPECT_EQ(mark("GuakaoFlag").toInt(), 128);
    EXPECT_TRUE(mark("GuakaoCode").isNull());
    EXPECT_TRUE(mark("GuakaoBl").isNull());
}

// The marks are frozen once the car is picked up or the order settled: correcting such an order
// after the contract ended keeps it in that owner's settlement.
TEST_F(DocumentSaveDbTest, AffiliationMarksStayOnceTheCarLeft) {
    exec(u"UPDATE CarListInfo SET GuakaoFlag = 1, GuakaoCode = 'GK-1', GuakaoBl = 0.7, GuakaoCxPrice = 120"_s);
    for (const char* left : {"QucheDate", "JiesuanDate"}) {
        DocumentRecord r = order();
        const qint64 id = P_RepZulinInfoSave(conn(), r, u"0001"_s).fixNum;
        exec(u"UPDATE CarRepInfo SET "_s + QString::fromLatin1(left) + u" = '2026-12-02 10:05:00' WHERE FixNum = ?"_s,
             {id});
        exec(u"UPDATE CarListInfo SET GuakaoFlag = 5, GuakaoCode = 'GK-1'"_s); // the contract ended
        r.UserAddress = u"更正后的地址"_s;
        r.RowVersion = versionOf(id);
        P_RepZulinInfoSave(conn(), r, u"0001"_s);
        EXPECT_EQ(scalar(u"SELECT GuakaoCode FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString(), u"GK-1"_s) << left;
        EXPECT_EQ(scalar(u"SELECT GuakaoFlag FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toInt(), 1) << left;
        EXPECT_EQ(Money::fromDb(scalar(u"SELECT GuakaoBl FROM CarRepInfo WHERE FixNum = ?"_s, {id})),
                  *Money::parse(u"0.7"_s))
            << left;
        EXPECT_EQ(scalar(u"SELECT UserAddress FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString(), u"更正后的地址"_s);
        exec(u"UPDATE CarListInfo SET GuakaoFlag = 1"_s);
    }
}

// What the order window locks is kept by the save, whatever a window sends: a deposit once taken
// (with the opening total counting it) and a settled order's car, period, billing and amounts;
// the other columns are written. A sealed order is saved only for an operator who may change it.
TEST_F(DocumentSaveDbTest, KeepsWhatTheWindowLocks) {
    exec(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00002', '汉EV')"_s);
    DocumentRecord first = order();
    first.YajinMoneys = Money::parse(u"500"_s);
    first.KDSumMoney = Money::parse(u"900"_s);
    const qint64 id = P_RepZulinInfoSave(conn(), first, u"0001"_s).fixNum;
    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 8 WHERE FixNum = ?"_s, {id});

    // Another car with an 800 deposit, as a second window would send it.
    DocumentRecord swapped = order(u"粤A00002"_s);
    swapped.FixNum = id;
    swapped.UserName = u"王五"_s;
    swapped.YajinMoneys = Money::parse(u"800"_s);
    swapped.KDSumMoney = Money::parse(u"1200"_s);
    swapped.RowVersion = versionOf(id);
    P_RepZulinInfoSave(conn(), swapped, u"0001"_s);
    auto stored = documents::server::LoadDocument(conn(), id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->CarCPH, u"粤A00002"_s);
    EXPECT_EQ(stored->UserName, u"王五"_s);
    EXPECT_EQ(stored->YajinMoneys, Money::parse(u"500"_s));
    EXPECT_EQ(stored->KDSumMoney, Money::parse(u"900"_s));
    EXPECT_EQ(swapped.YajinMoneys, Money::parse(u"500"_s)) << "the record holds what was kept";

    exec(u"UPDATE CarRepInfo SET JiesuanDate = '2026-12-04 11:00:00' WHERE FixNum = ?"_s, {id});
    DocumentRecord settled = order();
    settled.FixNum = id;
    settled.Notes = u"已结清"_s;
    settled.CarEndDate = QDateTime(QDate(2026, 12, 9), QTime(10, 0));
    settled.QixianType = u"按时"_s;
    settled.UsHourBegin = 4;
    settled.CarDayPrice = Money::parse(u"1"_s);
    settled.ZujinMoneys = Money::parse(u"1"_s);
    settled.KDSumMoney = Money::parse(u"1"_s);
    settled.RowVersion = versionOf(id);
    P_RepZulinInfoSave(conn(), settled, u"0001"_s);
    stored = documents::server::LoadDocument(conn(), id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Notes, u"已结清"_s);
    EXPECT_EQ(stored->CarCPH, u"粤A00002"_s);
    EXPECT_EQ(stored->CarEndDate, QDateTime(QDate(2026, 12, 4), QTime(10, 0)));
    EXPECT_EQ(stored->QixianType, u"按天短租"_s);
    EXPECT_FALSE(stored->UsHourBegin);
    EXPECT_EQ(stored->CarDayPrice, Money::parse(u"200"_s));
    EXPECT_EQ(stored->ZujinMoneys, Money::parse(u"400"_s));
    EXPECT_EQ(stored->KDSumMoney, Money::parse(u"900"_s));

    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 64 WHERE FixNum = ?"_s, {id});
    settled.Notes = u"封单后"_s;
    settled.RowVersion = versionOf(id);
    try {
        P_RepZulinInfoSave(conn(), settled, u"0001"_s);
        ADD_FAILURE() << "saved a sealed order";
    } catch (const db::Refused& e) {
        EXPECT_EQ(e.message(), u"已经封单不能在修改！"_s);
    }
    EXPECT_EQ(scalar(u"SELECT Notes FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString(), u"已结清"_s);
    // The right to change sealed orders is looked up on the server, never passed by the window.
    exec(u"INSERT INTO Z_sys_user (C_userid, C_username) VALUES ('0002', '0002') ON CONFLICT (C_userid) DO NOTHING"_s);
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0002', 200106)"_s);
    P_RepZulinInfoSave(conn(), settled, u"0002"_s);
    EXPECT_EQ(scalar(u"SELECT Notes FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString(), u"封单后"_s);
}

// The right to change a sealed order is the logged-in operator's as the database holds it at the
// save: revoked, his account removed or his password changed at another desk since he logged in,
// the save is refused and the order left as it was.
TEST_F(DocumentSaveDbTest, TheSealedRightIsAskedOfTheSessionAtTheSave) {
    enum class Meanwhile { Nothing, RightRevoked, AccountDeleted, PasswordChanged };
    const QString logged = core::server::hashPassword(u"own"_s);
    for (const Meanwhile m : {Meanwhile::Nothing, Meanwhile::RightRevoked, Meanwhile::AccountDeleted,
                              Meanwhile::PasswordChanged}) {
        SCOPED_TRACE(int(m));
        exec(u"DELETE FROM UserPower WHERE UserID = '0002'"_s);
        exec(u"DELETE FROM Z_sys_user WHERE C_userid = '0002'"_s);
        exec(u"INSERT INTO Z_sys_user (C_userid, C_username, pwd) VALUES ('0002', '0002', ?)"_s, {logged});
        exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0002', 200106)"_s);
        conn().setLogin({u"0002"_s, logged});
        DocumentRecord sealed = order();
        P_RepZulinInfoSave(conn(), sealed, u"0002"_s);
        exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 64 WHERE FixNum = ?"_s, {sealed.FixNum});
        if (m == Meanwhile::RightRevoked)
            otherWorkstation().exec(u"DELETE FROM UserPower WHERE UserID = '0002'"_s);
        else if (m == Meanwhile::AccountDeleted)
            otherWorkstation().exec(u"DELETE FROM Z_sys_user WHERE C_userid = '0002'"_s);
        else if (m == Meanwhile::PasswordChanged)
            otherWorkstation().exec(u"UPDATE Z_sys_user SET pwd = ? WHERE C_userid = '0002'"_s,
                                    {core::server::hashPassword(u"changed"_s)});
        sealed.Notes = u"封单后"_s;
        sealed.RowVersion = versionOf(sealed.FixNum);
        bool refused = false;
        try {
            P_RepZulinInfoSave(conn(), sealed, u"0002"_s);
        } catch (const db::Refused& e) {
            refused = true;
            EXPECT_EQ(e.message(), u"已经封单不能在修改！"_s);
        }
        EXPECT_EQ(refused, m != Meanwhile::Nothing);
        EXPECT_EQ(scalar(u"SELECT Notes FROM CarRepInfo WHERE FixNum = ?"_s, {sealed.FixNum}).toString() == u"封单后"_s,
                  m == Meanwhile::Nothing);
    }
    conn().setLogin({});
}

// Two workstations on one order: the deposit is taken on one while the other saves the order with
// another car and its deposit. The save waits for the row or is refused; it never replaces the
// deposit taken.
TEST(DocumentSaveTwoWorkstationsDbTest, DepositTakenMeanwhileIsKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<db::Connection> first = testsupport::openSharedDatabase(dir.path());
    first->exec(u"INSERT INTO CarListInfo (CarCPH, CarName, YajinMoneys) VALUES ('粤A00001', '秦EV', 500), "
                "('粤A00002', '汉EV', 800)"_s);
    const qint64 id = testsupport::seedScalar(
                          *first, u"INSERT INTO CarRepInfo (FixType, CarCode, UserName, CarCPH, QixianType, "
                                  "YajinMoneys, KDSumMoney) VALUES (0, 'ZL-1', '李四', '粤A00001', '按天短租', 500, "
                                  "500) RETURNING FixNum"_s)
                          .toLongLong();
    std::atomic<bool> started{false};
    {
        db::Transaction taking(*first);
        testsupport::seedExec(
            *first, u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 8, SyYajinMoney = YajinMoneys WHERE FixNum = ?"_s,
            {id});
        std::thread other([&] {
            auto conn = testsupport::openSecondConnection(*first);
            auto loaded = documents::server::LoadDocument(*conn, id);
            started = true;
            loaded->CarCPH = u"粤A00002"_s;
            loaded->YajinMoneys = Money::parse(u"800"_s);
            loaded->KDSumMoney = Money::parse(u"800"_s);
            try {
                P_RepZulinInfoSave(*conn, *loaded, u"0002"_s);
            } catch (const db::Error&) {
            }
        });
        while (!started)
            QThread::msleep(5);
        QThread::msleep(300);
        taking.commit();
        other.join();
    }
    EXPECT_EQ(Money::fromDb(first->scalar(u"SELECT YajinMoneys FROM CarRepInfo WHERE FixNum = ?"_s, {id})),
              Money::parse(u"500"_s));
    EXPECT_EQ(Money::fromDb(first->scalar(u"SELECT KDSumMoney FROM CarRepInfo WHERE FixNum = ?"_s, {id})),
              Money::parse(u"500"_s));
    testsupport::dropFreshDatabase(std::move(first));
}

// Two workstations take up one reservation at once: the second order waits for the first and is
// refused; the reservation belongs to the first.
TEST(DocumentSaveTwoWorkstationsDbTest, ReservationIsTakenUpOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<db::Connection> first = testsupport::openSharedDatabase(dir.path());
    testsupport::seedExec(*first, u"INSERT INTO CarRepInfo (FixType, CarCode) VALUES (1, 'YY-1')"_s);
    // Two saved orders, so that neither save waits for a new number.
    const auto orderFor = [](db::Connection& conn, const QString& number) {
        DocumentRecord r = *documents::server::LoadDocument(
            conn, conn.scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = ?"_s, {number}).toLongLong());
        r.YdCarCode = u"YY-1"_s;
        return r;
    };
    testsupport::seedExec(*first, u"INSERT INTO CarRepInfo (FixType, CarCode, UserName) VALUES (0, 'ZL-1', '李四'), "
                                  "(0, 'ZL-2', '王五')"_s);
    qint64 firstOrder = 0;
    const QString secondRefusal = testsupport::refusalWhileFirstHolds(
        *first,
        [&] {
            DocumentRecord mine = orderFor(*first, u"ZL-1"_s);
            firstOrder = P_RepZulinInfoSave(*first, mine, u"0001"_s).fixNum;
        },
        [&](db::Connection& conn) {
            DocumentRecord theirs = orderFor(conn, u"ZL-2"_s);
            P_RepZulinInfoSave(conn, theirs, u"0002"_s);
        });
    EXPECT_EQ(secondRefusal, u"预约单 YY-1 不存在、已取消或已被使用！"_s);
    EXPECT_EQ(first->scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE YdCarCode = 'YY-1'"_s).toInt(), 1);
    EXPECT_EQ(first->scalar(u"SELECT FixNum FROM CarRepInfo WHERE YdCarCode = 'YY-1'"_s).toLongLong(), firstOrder);
    testsupport::dropFreshDatabase(std::move(first));
}

// An order names an existing customer or none, in every whole-row save, new or updated: an unknown
// code is refused as the window says it, with nothing written; a known code and none save.
TEST_F(DocumentSaveDbTest, SavesRefuseAnUnknownCustomer) {
    exec(u"INSERT INTO CustomInfo (CustomCode, CustomName) VALUES ('C001', '张三')"_s);
    using Save = std::function<void(DocumentRecord&)>;
    const std::pair<const char*, Save> saves[] = {
        {"rental", [&](DocumentRecord& r) { P_RepZulinInfoSave(conn(), r, u"0001"_s, true); }},
        {"reservation", [&](DocumentRecord& r) { reservations::server::P_RepZulinInfoSave_Yuyue(conn(), r, u"0001"_s, true); }},
        {"long-term",
         [&](DocumentRecord& r) {
             longterm::server::P_RepChangzuInfoSave(conn(), r, longterm::server::ChangzuExtras{}, u"0001"_s, true);
         }},
    };
    for (const auto& [kind, save] : saves) {
        SCOPED_TRACE(kind);
        const int before = countRows(u"CarRepInfo"_s);
        DocumentRecord r = order();
        r.CustomCode = u"ZZZ999"_s;
        try {
            save(r);
            ADD_FAILURE() << "a new document with an unknown customer saved";
        } catch (const db::Refused& e) {
            EXPECT_EQ(e.message(), u"客户编号 ZZZ999 不存在！"_s);
        }
        EXPECT_EQ(countRows(u"CarRepInfo"_s), before);

        r = order();
        r.CustomCode = u"C001"_s;
        save(r);
        ASSERT_GT(r.FixNum, 0);
        r.CustomCode = u"ZZZ999"_s;
        EXPECT_THROW(save(r), db::Refused);
        EXPECT_EQ(scalar(u"SELECT CustomCode FROM CarRepInfo WHERE FixNum = ?"_s, {r.FixNum}).toString(), u"C001"_s);
        r.CustomCode.clear();
        r.RowVersion = versionOf(r.FixNum);
        save(r);
        EXPECT_TRUE(scalar(u"SELECT CustomCode FROM CarRepInfo WHERE FixNum = ?"_s, {r.FixNum}).toString().isEmpty());
    }
}

// Every save that stores a plate stores it as the register spells it (core::server::NormalizePlate),
// so the schedule check, the status chart and the car search find the car: the rental,
// reservation and long-term saves (CarRepInfo; the affiliation save has its own test), the vehicle
// event records (CarFuzhuInfo) and the register itself (CarListInfo).
TEST_F(DocumentSaveDbTest, EverySaveStoresThePlateAsTheRegisterSpellsIt) {
    const QString typed = u" 粤b１２３４５ "_s;
    const QString stored = u"粤B12345"_s;
    const auto plateOfDocument = [&](qint64 id) {
        return scalar(u"SELECT CarCPH FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toString();
    };
    const std::pair<const char*, std::function<QString()>> saves[] = {
        {"rental",
         [&] {
             DocumentRecord r = order(typed);
             P_RepZulinInfoSave(conn(), r, u"0001"_s, true);
             return plateOfDocument(r.FixNum);
         }},
        {"reservation",
         [&] {
             DocumentRecord r = order(typed);
             reservations::server::P_RepZulinInfoSave_Yuyue(conn(), r, u"0001"_s, true);
             return plateOfDocument(r.FixNum);
         }},
        {"long-term",
         [&] {
             DocumentRecord r = order(typed);
             longterm::server::P_RepChangzuInfoSave(conn(), r, longterm::server::ChangzuExtras{}, u"0001"_s, true);
             return plateOfDocument(r.FixNum);
         }},
        {"vehicle record",
         [&] {
             const qint64 id =
                 fleet::CarRecordStore::save(conn(), fleet::CarRecordInspection, 0, {{u"CarCPH"_s, typed}}, u"0001"_s).id;
             return scalar(u"SELECT CarCPH FROM CarFuzhuInfo WHERE Recnum = ?"_s, {id}).toString();
         }},
        {"register",
         [&] {
             fleet::CarRecord car;
             car.CarCPH = typed;
             car.CarName = u"秦EV"_s;
             EXPECT_EQ(fleet::CarData::save(conn(), car, u"0001"_s), fleet::CarSaveResult::Saved);
             return scalar(u"SELECT CarCPH FROM CarListInfo WHERE Recnum = ?"_s, {car.Recnum}).toString();
         }},
    };
    for (const auto& [what, save] : saves)
        EXPECT_EQ(save(), stored) << what;
}
