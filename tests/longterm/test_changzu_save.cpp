// The long-term order save on the server: numbering, the columns beyond the shared record, the
// amount receivable of the term, the refusals and the marks of an affiliated car.

#include "support/DbTest.h"
#include "support/MoneyLiteral.h"

#include "db/DateTimeText.h"
#include "db/Error.h"
#include "documents/server/DocumentSave.h"
#include "documents/server/ScheduleCheck.h"
#include "longterm/server/OrderSave.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using longterm::server::ChangzuExtras;
using longterm::server::ChangzuPeriods;
using longterm::server::P_RepChangzuInfoSave;
using documents::server::DocumentRecord;

namespace {

const QDateTime kChangzuSaveNow(QDate(2026, 12, 1), QTime(9, 45));


} // namespace

class ChangzuSaveDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        exec(u"UPDATE Sysbase SET ValueInt = 0 WHERE SysID = 21"_s); // bookings here are not about the schedule check
        db::Connection::setFixedClock(kChangzuSaveNow);
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00001', '秦EV')"_s);
    }
    void TearDown() override {
        db::Connection::setFixedClock({});
        DbTest::TearDown();
    }

    // Three months from 2026-12-01 at 3000 a month.
    DocumentRecord order() const {
        DocumentRecord r;
        r.CarDate = kChangzuSaveNow;
        r.UserName = u"李四"_s;
        r.MobilePhone = u"13800000001"_s;
        r.CarCPH = u"粤A00001"_s;
        r.QixianType = u"包月"_s;
        r.CarBeginDate = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
        r.CarEndDate = QDateTime(QDate(2027, 2, 28), QTime(0, 0));
        r.YajinMoneys = m("5000");
        r.ZujinMoneys = m("3000");
        r.KDSumMoney = m("8000");
        return r;
    }
    QVariant column(qint64 fixNum, const char* name) {
        return scalar(u"SELECT "_s + QString::fromLatin1(name) + u" FROM CarRepInfo WHERE FixNum = ?"_s, {fixNum});
    }
    // The RowVersion stored now: a window reopened after the change above it.
    qint64 versionOf(qint64 fixNum) { return column(fixNum, "RowVersion").toLongLong(); }
};

// A new order takes the next number of the long-term series, kind 2 and its maker; the usage days
// and the inspection and pickup fields are saved with it and saved back as given; the amount
// receivable follows the term until the order is settled.
TEST_F(ChangzuSaveDbTest, SavesTheOrderWithItsExtrasAndReceivable) {
    DocumentRecord r = order();
    ChangzuExtras extras;
    extras.WeekFlag = 65;
    extras.YancheMan = u"0003"_s;
    extras.QucheDate = QDateTime(QDate(2026, 12, 1), QTime(10, 30));
    const auto saved = P_RepChangzuInfoSave(conn(), r, extras, u"0001"_s);
    EXPECT_EQ(saved.carCode, u"LZ20261201-0001"_s);
    EXPECT_EQ(column(saved.fixNum, "FixType").toInt(), 2);
    EXPECT_EQ(column(saved.fixNum, "InputMan").toString(), u"0001"_s);
    EXPECT_EQ(column(saved.fixNum, "WeekFlag").toInt(), 65);
    EXPECT_EQ(column(saved.fixNum, "YancheMan").toString(), u"0003"_s);
    EXPECT_TRUE(column(saved.fixNum, "YancheDate").isNull());
    EXPECT_EQ(column(saved.fixNum, "QucheDate").toDateTime(), extras.QucheDate);
    EXPECT_EQ(Money::fromDb(column(saved.fixNum, "SumMoneys")), m("9000")) << "three months";
    EXPECT_EQ(Money::fromDb(column(saved.fixNum, "SumQKMoney")), m("9000"));

    // Collected 1000 so far; a longer term and a driver fee raise what is owed.
    exec(u"UPDATE CarRepInfo SET SumShoukMoney = 1000 WHERE FixNum = ?"_s, {saved.fixNum});
    r.CarEndDate = QDateTime(QDate(2027, 3, 5), QTime(0, 0));
    r.DaijiaMoney = m("200.5");
    extras.WeekFlag = 0;
    r.RowVersion = versionOf(saved.fixNum);
    const auto updated = P_RepChangzuInfoSave(conn(), r, extras, u"0002"_s);
    EXPECT_EQ(updated.carCode, saved.carCode);
    EXPECT_EQ(column(saved.fixNum, "InputMan").toString(), u"0001"_s);
    EXPECT_EQ(column(saved.fixNum, "WeekFlag").toInt(), 0);
    EXPECT_EQ(Money::fromDb(column(saved.fixNum, "SumMoneys")), m("12200.5")) << "four started months + driver";
    EXPECT_EQ(Money::fromDb(column(saved.fixNum, "SumQKMoney")), m("11200.5"));

    // A settled order keeps its settlement's amounts.
    exec(u"UPDATE CarRepInfo SET JiesuanDate = ?, SumMoneys = 7000, SumQKMoney = 6000 WHERE FixNum = ?"_s,
         {kChangzuSaveNow, saved.fixNum});
    r.RowVersion = versionOf(saved.fixNum);
    P_RepChangzuInfoSave(conn(), r, extras, u"0002"_s);
    EXPECT_EQ(Money::fromDb(column(saved.fixNum, "SumMoneys")), m("7000"));
    EXPECT_EQ(Money::fromDb(column(saved.fixNum, "SumQKMoney")), m("6000"));
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);
}

// A term without its dates or ending before it starts, and an update of a document that is gone
// or of another kind, are refused and write nothing.
TEST_F(ChangzuSaveDbTest, RefusesBadTermsAndForeignDocuments) {
    const qint64 rental = scalar(u"INSERT INTO CarRepInfo (FixType, CarCode, UserName) VALUES (0, 'ZL-1', '张三') "
                                 "RETURNING FixNum"_s)
                              .toLongLong();
    struct Case {
        std::function<void(DocumentRecord&)> spoil;
        const char16_t* message;
    } cases[] = {
        {[](DocumentRecord& r) { r.CarEndDate = QDateTime(); }, u"请输入正确的租车期限！"},
        {[](DocumentRecord& r) { r.CarEndDate = r.CarBeginDate; }, u"租车期限的结束日期必须晚于开始日期！"},
        {[](DocumentRecord& r) { r.CarEndDate = r.CarBeginDate.addDays(-1); }, u"租车期限的结束日期必须晚于开始日期！"},
        {[rental](DocumentRecord& r) { r.FixNum = rental; }, u"单据类型不符！"},
        {[rental](DocumentRecord& r) { r.FixNum = rental + 100; }, u"单据不存在，可能已被删除！"},
    };
    for (const auto& c : cases) {
        DocumentRecord r = order();
        c.spoil(r);
        try {
            P_RepChangzuInfoSave(conn(), r, {}, u"0001"_s);
            ADD_FAILURE() << QString::fromUtf16(c.message).toStdString();
        } catch (const db::Refused& e) {
            EXPECT_EQ(e.message(), QString::fromUtf16(c.message));
        }
    }
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);
    EXPECT_EQ(column(rental, "UserName").toString(), u"张三"_s);
}

// An order on an affiliated car carries the contract's marks, as a rental order does.
TEST_F(ChangzuSaveDbTest, MarksAnAffiliatedCar) {
    exec(u"UPDATE CarListInfo SET GuakaoFlag = 1, GuakaoCode = 'GK-1', GuakaoBl = 60 WHERE CarCPH = '粤A00001'"_s);
    DocumentRecord r = order();
    const auto saved = P_RepChangzuInfoSave(conn(), r, {}, u"0001"_s);
    EXPECT_EQ(column(saved.fixNum, "GuakaoFlag").toInt() & 1, 1);
    EXPECT_EQ(column(saved.fixNum, "GuakaoCode").toString(), u"GK-1"_s);
}

// Once the car is picked up or the order settled, later saves keep the marks: the order stays in
// the settlement of the contract it ran under after that contract ended.
TEST_F(ChangzuSaveDbTest, AffiliationMarksStayOnceTheCarLeft) {
    exec(u"UPDATE CarListInfo SET GuakaoFlag = 1, GuakaoCode = 'GK-1', GuakaoBl = 60 WHERE CarCPH = '粤A00001'"_s);
    for (const char* left : {"QucheDate", "JiesuanDate"}) {
        DocumentRecord r = order();
        const qint64 id = P_RepChangzuInfoSave(conn(), r, {}, u"0001"_s).fixNum;
        exec(u"UPDATE CarRepInfo SET "_s + QString::fromLatin1(left) + u" = '2026-12-01 10:00:00' WHERE FixNum = ?"_s,
             {id});
        exec(u"UPDATE CarListInfo SET GuakaoFlag = 5"_s); // the contract ended
        longterm::server::ChangzuExtras extras;
        if (QByteArray(left) == "QucheDate")
            extras.QucheDate = QDateTime(QDate(2026, 12, 1), QTime(10, 0));
        r.UserAddress = u"更正后的地址"_s;
        r.RowVersion = versionOf(id);
        P_RepChangzuInfoSave(conn(), r, extras, u"0001"_s);
        EXPECT_EQ(column(id, "GuakaoCode").toString(), u"GK-1"_s) << left;
        EXPECT_EQ(column(id, "GuakaoFlag").toInt() & 1, 1) << left;
        exec(u"UPDATE CarListInfo SET GuakaoFlag = 1"_s);
    }
}

// A new order, and one whose car or term moves, is refused where it meets another booking of the
// car under switch 21 = 2, and saved under 1 when the operator chose to go on.
TEST_F(ChangzuSaveDbTest, RefusesAClashWithAnotherBooking) {
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode, CarCPH, CarBeginDate, CarEndDate) VALUES "
         "(0, 'ZL-1', '粤A00001', '2027-03-01 10:00:00', '2027-03-03 10:00:00')"_s);
    const QString clash = u"车辆 粤A00001 2027-03-01 10:00 至 2027-03-03 10:00 已被租赁单 ZL-1 占用"_s;
    const auto refusal = [&](DocumentRecord& r, bool accepted) {
        try {
            P_RepChangzuInfoSave(conn(), r, {}, u"0001"_s, accepted);
        } catch (const db::Refused& e) {
            return e.message();
        }
        return QString();
    };
    exec(u"UPDATE Sysbase SET ValueInt = 2 WHERE SysID = 21"_s);
    DocumentRecord r = order();
    EXPECT_EQ(refusal(r, false), QString()) << "ends before the rental";
    r.CarEndDate = QDateTime(QDate(2027, 3, 31), QTime(0, 0));
    EXPECT_EQ(refusal(r, true), clash);
    exec(u"UPDATE Sysbase SET ValueInt = 1 WHERE SysID = 21"_s);
    EXPECT_EQ(refusal(r, false), clash);
    DocumentRecord second = order();
    second.CarEndDate = r.CarEndDate;
    EXPECT_EQ(refusal(second, false),
              u"车辆 粤A00001 2026-12-01 00:00 至 2027-02-28 00:00 已被长租单 %1 占用"_s.arg(r.CarCode));
    EXPECT_EQ(refusal(r, true), QString());
    EXPECT_EQ(column(r.FixNum, "CarEndDate").toString().left(10), u"2027-03-31"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixType = 2"_s).toInt(), 1);
}

// What the window locks is kept by the save whatever a second window on the same order sends: the
// deposit once taken, and the car, term and amounts of a settled order; a sealed order is saved
// only by an operator who may edit sealed orders.
TEST_F(ChangzuSaveDbTest, KeepsWhatTheWindowLocks) {
    DocumentRecord first = order();
    first.CarName = u"秦EV"_s;
    const auto saved = P_RepChangzuInfoSave(conn(), first, {}, u"0001"_s);
    DocumentRecord second = first; // figures from before the deposit was taken
    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 8 WHERE FixNum = ?"_s, {saved.fixNum});
    second.RowVersion = versionOf(saved.fixNum);
    second.YajinMoneys = m("8000");
    second.Notes = u"改押金"_s;
    P_RepChangzuInfoSave(conn(), second, {}, u"0001"_s);
    EXPECT_EQ(Money::fromDb(column(saved.fixNum, "YajinMoneys")), m("5000")) << "the deposit taken stays";
    EXPECT_EQ(column(saved.fixNum, "Notes").toString(), u"改押金"_s);

    exec(u"UPDATE CarRepInfo SET JiesuanDate = ?, SuicarFujian = '钥匙' WHERE FixNum = ?"_s, {kNow, saved.fixNum});
    DocumentRecord late = first; // figures from before the settlement
    late.RowVersion = versionOf(saved.fixNum);
    late.CarCPH = u"粤A00002"_s;
    late.CarName = u"汉EV"_s;
    late.QixianType = u"包年"_s;
    late.CarEndDate = QDateTime(QDate(2027, 11, 30), QTime(0, 0));
    late.ZujinMoneys = m("1");
    late.DaijiaMoney = m("2");
    late.SuicarFujian = QString();
    late.Notes = u"结算后"_s;
    P_RepChangzuInfoSave(conn(), late, {}, u"0001"_s);
    EXPECT_EQ(column(saved.fixNum, "CarCPH").toString(), u"粤A00001"_s);
    EXPECT_EQ(column(saved.fixNum, "CarName").toString(), u"秦EV"_s);
    EXPECT_EQ(column(saved.fixNum, "QixianType").toString(), u"包月"_s);
    EXPECT_EQ(db::dateTimeFromDb(column(saved.fixNum, "CarEndDate")).date(), QDate(2027, 2, 28));
    EXPECT_EQ(Money::fromDb(column(saved.fixNum, "ZujinMoneys")), m("3000"));
    EXPECT_FALSE(Money::fromDb(column(saved.fixNum, "DaijiaMoney")));
    EXPECT_EQ(column(saved.fixNum, "SuicarFujian").toString(), u"钥匙"_s);
    EXPECT_EQ(column(saved.fixNum, "Notes").toString(), u"结算后"_s);

    exec(u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 64 WHERE FixNum = ?"_s, {saved.fixNum});
    late.Notes = u"封单后"_s;
    late.RowVersion = versionOf(saved.fixNum);
    try {
        P_RepChangzuInfoSave(conn(), late, {}, u"0001"_s);
        ADD_FAILURE() << "a sealed order was saved";
    } catch (const db::Refused& e) {
        EXPECT_EQ(e.message(), u"已经封单不能在修改！"_s);
    }
    EXPECT_EQ(column(saved.fixNum, "Notes").toString(), u"结算后"_s);
    exec(u"INSERT INTO Z_sys_user (C_userid, C_username) VALUES ('0001', '0001') ON CONFLICT (C_userid) DO NOTHING"_s);
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0001', 800106)"_s);
    P_RepChangzuInfoSave(conn(), late, {}, u"0001"_s);
    EXPECT_EQ(column(saved.fixNum, "Notes").toString(), u"封单后"_s);
}

// Two workstations: one takes the deposit of the order the other has open; the other's save
// cannot raise it afterwards: it is refused as changed elsewhere.
TEST_F(ChangzuSaveDbTest, SecondWorkstationCannotRaiseATakenDeposit) {
    if (!isPostgres())
        GTEST_SKIP() << "two workstations need a shared server";
    DocumentRecord open = order();
    const auto saved = P_RepChangzuInfoSave(conn(), open, {}, u"0001"_s);
    auto desk = testsupport::openSecondConnection(conn());
    {
        db::Transaction tx(*desk);
        testsupport::seedExec(
            *desk, u"UPDATE CarRepInfo SET DanjuFlags = DanjuFlags | 8, SyYajinMoney = YajinMoneys WHERE FixNum = ?"_s,
            {saved.fixNum});
        tx.commit();
    }
    open.YajinMoneys = m("8000");
    EXPECT_THROW(P_RepChangzuInfoSave(conn(), open, {}, u"0001"_s), db::ChangedElsewhere);
    EXPECT_EQ(Money::fromDb(desk->scalar(u"SELECT YajinMoneys FROM CarRepInfo WHERE FixNum = ?"_s, {saved.fixNum})),
              m("5000"));
}

// A plate typed in lower case or full width is stored as the register spells it: the schedule
// check of another order finds the car taken, and an affiliated car's marks are put on.
TEST_F(ChangzuSaveDbTest, NormalisesThePlate) {
    exec(u"UPDATE CarListInfo SET GuakaoFlag = 1, GuakaoCode = 'GK-1' WHERE CarCPH = '粤A00001'"_s);
    DocumentRecord r = order();
    r.CarCPH = u"粤a00001"_s;
    const auto saved = P_RepChangzuInfoSave(conn(), r, {}, u"0001"_s);
    EXPECT_EQ(column(saved.fixNum, "CarCPH").toString(), u"粤A00001"_s);
    EXPECT_EQ(column(saved.fixNum, "GuakaoFlag").toInt() & 1, 1);
    EXPECT_FALSE(documents::server::fn_CheckCarRecord(conn(), 0, -1, u"粤A00001"_s, u"2027-01-01"_s, u"2027-01-05"_s)
                     .isEmpty());
}

// The started periods of a term, half-open from its begin to its end: a term ending on the same
// day and time of a later month is that many periods, so is one ending the day before; only a
// later end starts another period.
TEST(ChangzuPeriods, CountsStartedMonthsAndYears) {
    const auto at = [](int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); };
    struct Case {
        const char16_t* mode;
        QDateTime begin, end;
        int periods;
    } cases[] = {
        {u"包月", at(2026, 12, 1, 9), at(2027, 3, 1, 9), 3},
        {u"包月", at(2026, 12, 1), at(2027, 2, 28), 3},
        {u"包月", at(2026, 12, 1, 9), at(2027, 3, 1, 9, 1), 4},
        {u"包月", at(2026, 12, 1, 9), at(2027, 1, 1, 9), 1},
        {u"包月", at(2026, 12, 1), at(2026, 12, 31), 1},
        {u"包月", at(2026, 12, 1), at(2026, 12, 5), 1},
        {u"包月", at(2027, 1, 31), at(2027, 2, 27), 1},
        {u"包年", at(2026, 12, 1), at(2027, 11, 30), 1},
        {u"包年", at(2026, 12, 1), at(2027, 12, 1), 1},
        {u"包年", at(2026, 12, 1), at(2027, 12, 2), 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangzuPeriods(QString::fromUtf16(c.mode), c.begin, c.end), c.periods)
            << c.begin.toString().toStdString() << " " << c.end.toString().toStdString();
}

// The term's receivable and 合同应收 follow the term, whatever the window sends: a one-month order
// typed 12-01 09:00 to 01-01 09:00 owes one month; the three-month order's 合同应收 is the deposit
// plus three months' rent.
TEST_F(ChangzuSaveDbTest, ReceivableAndContractTotalCountTheTermsMonths) {
    DocumentRecord three = order();
    const qint64 id = P_RepChangzuInfoSave(conn(), three, {}, u"0001"_s).fixNum;
    EXPECT_EQ(Money::fromDb(column(id, "KDSumMoney")), m("14000"));
    EXPECT_EQ(Money::fromDb(column(id, "SumMoneys")), m("9000"));

    exec(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00002', '汉EV')"_s);
    DocumentRecord one = order();
    one.CarCPH = u"粤A00002"_s;
    one.CarBeginDate = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
    one.CarEndDate = QDateTime(QDate(2027, 1, 1), QTime(9, 0));
    const qint64 month = P_RepChangzuInfoSave(conn(), one, {}, u"0001"_s).fixNum;
    EXPECT_EQ(Money::fromDb(column(month, "SumMoneys")), m("3000"));
    EXPECT_EQ(Money::fromDb(column(month, "KDSumMoney")), m("8000"));
}

// The window sends the order and its extras as it loaded them: an extra field another writer
// changed since keeps its stored value when the window left it alone, and refuses the save when the
// window changed it too; without the loaded extras they are written as sent.
TEST_F(ChangzuSaveDbTest, MergesTheExtrasWithWhatOthersStored) {
    DocumentRecord r = order();
    ChangzuExtras loadedExtras;
    loadedExtras.WeekFlag = 1;
    const qint64 id = P_RepChangzuInfoSave(conn(), r, loadedExtras, u"0001"_s).fixNum;
    const DocumentRecord loaded = *documents::server::LoadDocument(conn(), id);
    const QDateTime pickedUp(QDate(2026, 12, 1), QTime(10, 30));
    exec(u"UPDATE CarRepInfo SET QucheDate = ?, YancheMan = '0003' WHERE FixNum = ?"_s,
         {db::dateTimeToDb(pickedUp), id});

    DocumentRecord edited = loaded;
    edited.Notes = u"改备注"_s;
    ChangzuExtras extras = loadedExtras;
    extras.WeekFlag = 3;
    P_RepChangzuInfoSave(conn(), edited, extras, u"0001"_s, false, &loaded, &loadedExtras);
    EXPECT_EQ(column(id, "Notes").toString(), u"改备注"_s);
    EXPECT_EQ(column(id, "WeekFlag").toInt(), 3);
    EXPECT_EQ(db::dateTimeFromDb(column(id, "QucheDate")), pickedUp) << "the other writer's pickup stays";
    EXPECT_EQ(column(id, "YancheMan").toString(), u"0003"_s);

    extras.YancheMan = u"0004"_s;
    edited.Notes = u"再改"_s;
    EXPECT_THROW(P_RepChangzuInfoSave(conn(), edited, extras, u"0001"_s, false, &loaded, &loadedExtras),
                 db::ChangedElsewhere);
    EXPECT_EQ(column(id, "YancheMan").toString(), u"0003"_s);
    EXPECT_EQ(column(id, "Notes").toString(), u"改备注"_s);

    const DocumentRecord now = *documents::server::LoadDocument(conn(), id);
    edited = now;
    P_RepChangzuInfoSave(conn(), edited, extras, u"0001"_s, false, &now);
    EXPECT_EQ(column(id, "YancheMan").toString(), u"0004"_s);
    EXPECT_TRUE(column(id, "QucheDate").isNull()) << "sent as the window had it";
}
