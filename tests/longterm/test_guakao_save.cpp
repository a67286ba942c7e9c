// The affiliation contract's save on the server, called by position as the window calls it:
// numbering, the columns kept, the car's affiliation block that follows the contract, one running
// contract per car, the refusals, and the marks the rental save then puts on the car's rentals.

#include "support/DbTest.h"
#include "support/MoneyLiteral.h"
#include "support/TwoWorkstations.h"

#include "db/DateTimeText.h"
#include "db/Error.h"
#include "db/ProcRegistry.h"
#include "documents/server/DocumentDelete.h"
#include "documents/server/DocumentSave.h"
#include "fleet/CarRecord.h"
#include "longterm/server/GuakaoSave.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDateTime kGuakaoSaveNow(QDate(2026, 12, 1), QTime(9, 45));


QVariant null() {
    return QVariant(QMetaType(QMetaType::QString));
}

// A contract as the window passes it (texts, NULL for an empty amount or date).
struct Contract {
    qint64 id = -1;
    QString number;
    QString plate = u"粤A00001"_s;
    QString mode = u"租赁费比列"_s;
    QVariant begin = u"2026-12-01"_s, end = u"2027-11-30"_s;
    QVariant share = u"30"_s, overPrice = u"1.5"_s, dayPrice = null(), mileage = u"12000"_s, allowance = u"300"_s;
    QString phone = u"13900000000"_s;
    QVariant store = 1, pickup = u"2026-12-01 10:30"_s;
    QString notes = u"备注"_s;
};

// Saves a contract with only its car and term (and `date` when given), on `conn`; returns its id.
qint64 saveBareContract(db::Connection& conn, qint64 id, const QString& number, const QVariant& date = {}) {
    db::StoredProc p(conn, longterm::server::kGuakaoSave);
    p.refreshParameters();
    QVariantList values(37);
    values[0] = id;
    // As a window that opened the contract just now.
    values[36] = conn.scalar(u"SELECT RowVersion FROM CarRepInfo WHERE FixNum = ?"_s, {id}).toLongLong();
    values[1] = number;
    values[4] = date;
    values[13] = u"粤A00001"_s;
    values[21] = u"2026-12-01"_s;
    values[22] = u"2027-11-30"_s;
    for (int i = 0; i < values.size(); ++i)
        p.setValue(i + 1, values[i]);
    p.exec();
    return p.value(1).toLongLong();
}

} // namespace

class GuakaoSaveDbTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        db::Connection::setFixedClock(kGuakaoSaveNow);
        exec(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00001', '秦EV'), ('粤A00002', '汉EV')"_s);
    }
    void TearDown() override {
        db::Connection::setFixedClock({});
        DbTest::TearDown();
    }

    // The positions 1 ... 37 of the contract as the window passes them.
    QVariantList positionsOf(const Contract& c) {
        return {c.id, c.number, 3, 0, u"2026-12-01 09:40"_s, u"0001"_s, c.store, u" 王车主 "_s,
                u"广州"_s, c.phone, u"身份证"_s, u"440100"_s, QString(), c.plate, u"轿车"_s,
                u"秦EV"_s, u"白"_s, u"纯电"_s, u"FD1"_s, u"CJ1"_s, c.mode, c.begin, c.end,
                u"钥匙,行驶证"_s, c.allowance, c.overPrice, c.share, c.dayPrice, c.mileage,
                u"0003"_s, null(), c.pickup, u"0001"_s, c.notes, u"PC1"_s,
                u"HT-01"_s, storedVersion(c.id)};
    }
    // Saves the contract, edited from `loaded` when the window sends what it loaded; returns its
    // id and number.
    std::pair<qint64, QString> save(const Contract& c, const Contract* loaded = nullptr) {
        db::StoredProc p(conn(), longterm::server::kGuakaoSave);
        p.refreshParameters();
        EXPECT_EQ(p.parameterCount(), 76); // 37 fields, the loaded flag and the 37 as loaded
        const QVariantList values = positionsOf(c);
        for (int i = 0; i < values.size(); ++i)
            p.setValue(i + 1, values[i]);
        if (loaded) {
            p.setValue(longterm::server::kGuakaoLoadedGiven, 1);
            const QVariantList was = positionsOf(*loaded);
            for (int i = 0; i < was.size(); ++i)
                p.setValue(i + 1 + longterm::server::kGuakaoLoadedOffset, was[i]);
        }
        p.exec();
        return {p.value(1).toLongLong(), p.value(2).toString()};
    }
    QVariant column(qint64 fixNum, const char* name) {
        return scalar(u"SELECT "_s + QString::fromLatin1(name) + u" FROM CarRepInfo WHERE FixNum = ?"_s, {fixNum});
    }
    // As a window that opened the contract just now.
    qint64 storedVersion(qint64 fixNum) { return column(fixNum, "RowVersion").toLongLong(); }
    QVariant car(const char* plate, const char* name) {
        return scalar(u"SELECT "_s + QString::fromLatin1(name) + u" FROM CarListInfo WHERE CarCPH = ?"_s,
                      {QString::fromUtf8(plate)});
    }
    QString refusal(const Contract& c, const Contract* loaded = nullptr) {
        try {
            save(c, loaded);
        } catch (const db::Refused& e) {
            return e.message();
        }
        return {};
    }
};

// A new contract takes the next number of series 22, kind 3 and its maker, keeps what was passed
// (empty amounts as NULL) and puts its terms on the car; saved again with its id and number it
// updates the same row, and a fixed-price contract marks the car with bit 2 and its price.
TEST_F(GuakaoSaveDbTest, SavesTheContractAndMirrorsItOnTheCar) {
    Contract c;
    c.mileage = null();
    const auto [id, number] = save(c);
    EXPECT_EQ(number, u"GK20261201-0001"_s);
    EXPECT_EQ(column(id, "FixType").toInt(), 3);
    EXPECT_EQ(column(id, "InputMan").toString(), u"0001"_s);
    EXPECT_EQ(column(id, "DepartID").toInt(), 1);
    EXPECT_EQ(column(id, "UserName").toString(), u"王车主"_s);
    EXPECT_EQ(column(id, "YdCarCode").toString(), u"HT-01"_s);
    EXPECT_EQ(column(id, "SuicarFujian").toString(), u"钥匙,行驶证"_s);
    EXPECT_EQ(Money::fromDb(column(id, "GuakaoBl")), m("30"));
    EXPECT_EQ(Money::fromDb(column(id, "DayMaxLichen")), m("300"));
    EXPECT_TRUE(column(id, "FacheLichen").isNull());
    EXPECT_TRUE(column(id, "CarDayPrice").isNull());
    EXPECT_TRUE(column(id, "YancheDate").isNull());
    EXPECT_EQ(db::dateTimeFromDb(column(id, "QucheDate")), QDateTime(QDate(2026, 12, 1), QTime(10, 30)));
    EXPECT_EQ(db::dateTimeFromDb(column(id, "CarEndDate")).date(), QDate(2027, 11, 30));
    EXPECT_EQ(car("粤A00001", "GuakaoFlag").toInt(), 1);
    EXPECT_EQ(car("粤A00001", "GuakaoCode").toString(), number);
    EXPECT_EQ(db::dateTimeFromDb(car("粤A00001", "GuakaBeginDate")).date(), QDate(2026, 12, 1));
    EXPECT_EQ(Money::fromDb(car("粤A00001", "GuakaoCxPrice")), m("1.5"));
    EXPECT_TRUE(car("粤A00001", "GuakaoFee").isNull());

    // The owner's messages were stopped for a missing mobile: the save clears that mark.
    exec(u"UPDATE CarRepInfo SET GuakaoFlag = 128 WHERE FixNum = ?"_s, {id});
    c.id = id;
    c.number = number;
    c.mode = u"固定结算价"_s;
    c.share = null();
    c.dayPrice = u"180"_s;
    const auto again = save(c);
    EXPECT_EQ(again, std::make_pair(id, number));
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);
    EXPECT_EQ(column(id, "GuakaoFlag").toInt(), 0);
    EXPECT_EQ(car("粤A00001", "GuakaoFlag").toInt(), 3);
    EXPECT_EQ(Money::fromDb(car("粤A00001", "GuakaoFee")), m("180"));
    EXPECT_TRUE(car("粤A00001", "GuakaoBl").isNull());
}

// A car has one running contract: a second one is refused naming the first until the first is
// terminated or void. Saving the old contract again then leaves the car with the running one; a
// contract moved to another car takes its block along.
TEST_F(GuakaoSaveDbTest, OneRunningContractPerCar) {
    const auto [first, firstNumber] = save(Contract{});
    EXPECT_EQ(refusal(Contract{}), u"车辆 粤A00001 已有未终止的挂靠合同 GK20261201-0001，不能再签挂靠合同！"_s);
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);

    for (const char* ended : {"UPDATE CarRepInfo SET DanjuFlags = 4 WHERE FixNum = ?",
                              "UPDATE CarRepInfo SET DanjuFlags = 0, GuakaoFlag = 4 WHERE FixNum = ?"}) {
        exec(QString::fromLatin1(ended), {first});
        EXPECT_EQ(refusal(Contract{}), QString()) << ended;
        exec(u"DELETE FROM CarRepInfo WHERE FixNum <> ?"_s, {first});
    }
    const auto [second, secondNumber] = save(Contract{});
    Contract old;
    old.id = first;
    old.number = firstNumber;
    EXPECT_EQ(refusal(old), QString()) << "a terminated contract is no second running one";
    EXPECT_EQ(car("粤A00001", "GuakaoCode").toString(), secondNumber);
    EXPECT_EQ(car("粤A00001", "GuakaoFlag").toInt(), 1);

    Contract moved;
    moved.id = second;
    moved.number = secondNumber;
    moved.plate = u"粤A00002"_s;
    save(moved);
    EXPECT_EQ(car("粤A00002", "GuakaoCode").toString(), secondNumber);
    EXPECT_TRUE(car("粤A00001", "GuakaoCode").isNull());
    EXPECT_EQ(car("粤A00001", "GuakaoFlag").toInt(), 0);
}

// A contract saved without its date is dated with the server's time.
TEST_F(GuakaoSaveDbTest, ContractWithoutDateIsDatedNow) {
    const qint64 id = saveBareContract(conn(), -1, QString());
    EXPECT_EQ(db::dateTimeFromDb(column(id, "CarDate")), kGuakaoSaveNow);
}

// What the save refuses, with nothing written.
TEST_F(GuakaoSaveDbTest, RefusesIncompleteOrForeignDocuments) {
    exec(u"INSERT INTO CarRepInfo (FixType, CarCode) VALUES (2, 'LZ-1')"_s);
    const qint64 order = scalar(u"SELECT FixNum FROM CarRepInfo"_s).toLongLong();
    Contract noPlate;
    noPlate.plate = u" "_s;
    Contract noEnd;
    noEnd.end = null();
    Contract other;
    other.id = order;
    Contract gone;
    gone.id = order + 100;
    const std::pair<Contract, const char16_t*> cases[] = {
        {noPlate, u"请选择车辆信息！"},
        {noEnd, u"请输入正确的挂靠期限！"},
        {other, u"单据类型不符！"},
        {gone, u"单据不存在，可能已被删除！"},
    };
    for (const auto& [c, message] : cases)
        EXPECT_EQ(refusal(c), QString::fromUtf16(message));
    EXPECT_EQ(countRows(u"CarRepInfo"_s), 1);
    EXPECT_EQ(car("粤A00001", "GuakaoFlag").toInt(), 0);
}

// A rental of the affiliated car is marked by the rental save from the car's block: the contract's
// number, share and over-mileage price, and bit 2 for a fixed price.
TEST_F(GuakaoSaveDbTest, RentalsOfTheCarAreMarked) {
    Contract c;
    c.mode = u"固定结算价"_s;
    c.dayPrice = u"150"_s;
    const auto [id, number] = save(c);
    documents::server::DocumentRecord r;
    r.CarDate = kGuakaoSaveNow;
    r.UserName = u"李四"_s;
    r.MobilePhone = u"13800000001"_s;
    r.CarCPH = u"粤A00001"_s;
    r.CarBeginDate = kGuakaoSaveNow;
    r.CarEndDate = kGuakaoSaveNow.addDays(2);
    const auto rental = documents::server::P_RepZulinInfoSave(conn(), r, u"0001"_s);
    EXPECT_EQ(column(rental.fixNum, "GuakaoFlag").toInt(), 3);
    EXPECT_EQ(column(rental.fixNum, "GuakaoCode").toString(), number);
    EXPECT_EQ(Money::fromDb(column(rental.fixNum, "GuakaoBl")), m("30"));
    EXPECT_EQ(Money::fromDb(column(rental.fixNum, "GuakaoCxPrice")), m("1.5"));
    // The renter's allowance is his order's own; the owner's settlement uses the contract's.
    EXPECT_FALSE(Money::fromDb(column(rental.fixNum, "DayMaxLichen")));
}

// A plate typed in lower case or full width is stored as the register spells it, so the car is
// marked and a second contract of the same car is refused.
TEST_F(GuakaoSaveDbTest, NormalisesThePlate) {
    Contract c;
    c.plate = u" 粤ａ00001 "_s;
    const auto [id, number] = save(c);
    EXPECT_EQ(column(id, "CarCPH").toString(), u"粤A00001"_s);
    EXPECT_EQ(car("粤A00001", "GuakaoFlag").toInt(), 1);
    EXPECT_EQ(car("粤A00001", "GuakaoCode").toString(), number);

    Contract second;
    second.plate = u"粤a00001"_s;
    EXPECT_EQ(refusal(second), u"车辆 粤A00001 已有未终止的挂靠合同 %1，不能再签挂靠合同！"_s.arg(number));
}

// A sealed contract is saved only by an operator who may edit sealed contracts, however the save
// was reached (a window opened before the seal, another workstation).
TEST_F(GuakaoSaveDbTest, SealedContractNeedsTheRight) {
    Contract c;
    std::tie(c.id, c.number) = save(c);
    exec(u"UPDATE CarRepInfo SET DanjuFlags = 64 WHERE FixNum = ?"_s, {c.id});
    c.phone = u"13900000001"_s;
    EXPECT_EQ(refusal(c), u"已经封单不能在修改！"_s);
    EXPECT_EQ(column(c.id, "MobilePhone").toString(), u"13900000000"_s);
    exec(u"INSERT INTO Z_sys_user (C_userid, C_username) VALUES ('0001', '0001') ON CONFLICT (C_userid) DO NOTHING"_s);
    exec(u"INSERT INTO UserPower (UserID, PowerID) VALUES ('0001', 800406)"_s);
    EXPECT_EQ(refusal(c), QString());
    EXPECT_EQ(column(c.id, "MobilePhone").toString(), u"13900000001"_s);
}

// Voiding or deleting a contract takes its block off the car; un-voided, the contract puts it back
// unless another contract of the car runs by then. A car that went on to another contract keeps
// that one's block.
TEST_F(GuakaoSaveDbTest, VoidAndDeleteTakeTheBlockOffTheCar) {
    const auto [first, firstNumber] = save(Contract{});
    const auto voidIt = [&](qint64 id, bool voided) {
        db::Transaction tx(conn());
        exec(u"UPDATE CarRepInfo SET DanjuFlags = ? WHERE FixNum = ?"_s, {voided ? 4 : 0, id});
        documents::server::ApplyVoidChange(conn(), u"作废挂靠单"_s, u"0001"_s, id, voided);
        tx.commit();
    };
    voidIt(first, true);
    EXPECT_EQ(car("粤A00001", "GuakaoFlag").toInt(), 0);
    EXPECT_TRUE(car("粤A00001", "GuakaoCode").isNull());
    EXPECT_TRUE(car("粤A00001", "GuakaoBl").isNull());
    voidIt(first, false);
    EXPECT_EQ(car("粤A00001", "GuakaoFlag").toInt(), 1);
    EXPECT_EQ(car("粤A00001", "GuakaoCode").toString(), firstNumber);

    voidIt(first, true);
    const auto [second, secondNumber] = save(Contract{});
    try {
        voidIt(first, false);
        ADD_FAILURE() << "two running contracts";
    } catch (const db::Refused& e) {
        EXPECT_EQ(e.message(), u"车辆 粤A00001 已有未终止的挂靠合同 %1，不能再签挂靠合同！"_s.arg(secondNumber));
    }
    EXPECT_EQ(column(first, "DanjuFlags").toInt(), 4);
    documents::server::P_RepZulinInfoDel(conn(), first, u"0001"_s);
    EXPECT_EQ(car("粤A00001", "GuakaoCode").toString(), secondNumber) << "the running contract's block stays";
    documents::server::P_RepZulinInfoDel(conn(), second, u"0001"_s);
    EXPECT_EQ(car("粤A00001", "GuakaoFlag").toInt(), 0);
    EXPECT_TRUE(car("粤A00001", "GuakaoCode").isNull());
}

// A terminated contract saved again keeps the car's ended block up to date while the car still
// shows it; once the car went back to its owner (挂靠转自有) the save leaves the car alone.
TEST_F(GuakaoSaveDbTest, TerminatedContractSavedAgainLeavesTheOwnersCarAlone) {
    Contract c;
    std::tie(c.id, c.number) = save(c);
    {
        db::StoredProc stop(conn(), u"P_RepGuakaoInfoSave_Stopend"_s);
        stop.refreshParameters();
        const QVariantList values = {c.id, c.number, u"2027-11-30 17:00"_s, u"0003"_s, QString(), u"15500"_s,
                                     QString(), QString(), null(), null(), null(), u"2027-11-30 17:30"_s, u"0003"_s,
                                     u"到期终止"_s, null(), u"0001"_s, u"PC1"_s, c.plate};
        for (int i = 0; i < values.size(); ++i)
            stop.setValue(i + 1, values[i]);
        stop.exec();
    }
    EXPECT_EQ(car("粤A00001", "GuakaoFlag").toInt(), 5);

    c.overPrice = u"2"_s;
    save(c);
    EXPECT_EQ(car("粤A00001", "GuakaoFlag").toInt(), 5);
    EXPECT_EQ(Money::fromDb(car("粤A00001", "GuakaoCxPrice")), m("2"));

    ASSERT_TRUE(fleet::CarData::affiliationToOwn(conn(), c.plate));
    c.notes = u"车已归还车主"_s;
    save(c);
    EXPECT_EQ(column(c.id, "Notes").toString(), u"车已归还车主"_s);
    EXPECT_EQ(car("粤A00001", "GuakaoFlag").toInt(), 0);
    EXPECT_TRUE(car("粤A00001", "GuakaoCode").isNull());
    EXPECT_TRUE(car("粤A00001", "GuakaoBl").isNull());
    EXPECT_TRUE(car("粤A00001", "GuakaBeginDate").isNull());
}

// Two workstations sign a contract for one car at once: the second waits for the first and is
// refused, so the car never has two running contracts.
TEST(GuakaoSaveTwoWorkstationsDbTest, SecondRunningContractIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::unique_ptr<db::Connection> first = testsupport::openSharedDatabase(dir.path());
    first->exec(u"INSERT INTO CarListInfo (CarCPH, CarName) VALUES ('粤A00001', '秦EV')"_s);
    // Two contracts drafted without a car, so that neither save waits for a new number.
    for (const char* number : {"GK-1", "GK-2"})
        testsupport::seedExec(*first, u"INSERT INTO CarRepInfo (FixType, CarCode, GuakaoFlag) VALUES (3, ?, 4)"_s,
                              {QString::fromLatin1(number)});
    const auto sign = [](db::Connection& conn, const QString& number) {
        const qint64 id = conn.scalar(u"SELECT FixNum FROM CarRepInfo WHERE CarCode = ?"_s, {number}).toLongLong();
        // Running again from this save on, for the car.
        testsupport::seedExec(conn, u"UPDATE CarRepInfo SET GuakaoFlag = 0 WHERE FixNum = ?"_s, {id});
        saveBareContract(conn, id, number, u"2026-12-01 09:40"_s);
    };
    const QString secondRefusal = testsupport::refusalWhileFirstHolds(
        *first, [&] { sign(*first, u"GK-1"_s); },
        [&](db::Connection& conn) {
            db::Transaction tx(conn);
            sign(conn, u"GK-2"_s);
            tx.commit();
        });
    EXPECT_EQ(secondRefusal, u"车辆 粤A00001 已有未终止的挂靠合同 GK-1，不能再签挂靠合同！"_s);
    EXPECT_EQ(first->scalar(u"SELECT COUNT(*) FROM CarRepInfo WHERE FixType = 3 AND CarCPH = '粤A00001'"_s).toInt(), 1);
    EXPECT_EQ(first->scalar(u"SELECT GuakaoCode FROM CarListInfo WHERE CarCPH = '粤A00001'"_s).toString(), u"GK-1"_s);
    testsupport::dropFreshDatabase(std::move(first));
}

// The window sends the contract as it loaded it besides its edit: a field another writer changed
// since keeps the stored value when the window left it alone (a text, an amount, a date-time, the
// store), both writers' changes of different fields are kept, and only a field the window changed
// to another value than the other writer refuses, with nothing written.
TEST_F(GuakaoSaveDbTest, MergesTheWindowsEditWithWhatOthersStored) {
    struct Case {
        const char* what;
        const char* othersChange; // SET clause of the other writer
        std::function<void(Contract&)> edit;
        bool refused;
        std::function<void(qint64)> check;
    };
    const Case cases[] = {
        {"another text", "Notes = '他人'", [](Contract& c) { c.phone = u"13900000001"_s; }, false,
         [this](qint64 id) {
             EXPECT_EQ(column(id, "Notes").toString(), u"他人"_s);
             EXPECT_EQ(column(id, "MobilePhone").toString(), u"13900000001"_s);
         }},
        {"an amount", "GuakaoBl = 35", [](Contract& c) { c.mileage = u"13000"_s; }, false,
         [this](qint64 id) {
             EXPECT_EQ(Money::fromDb(column(id, "GuakaoBl")), m("35"));
             EXPECT_EQ(Money::fromDb(column(id, "FacheLichen")), m("13000"));
         }},
        {"a date-time", "QucheDate = '2026-12-02 08:00:00'", [](Contract& c) { c.notes = u"我的"_s; }, false,
         [this](qint64 id) {
             EXPECT_EQ(db::dateTimeFromDb(column(id, "QucheDate")), QDateTime(QDate(2026, 12, 2), QTime(8, 0)));
             EXPECT_EQ(column(id, "Notes").toString(), u"我的"_s);
         }},
        {"the store", "DepartID = 2", [](Contract& c) { c.notes = u"我的"_s; }, false,
         [this](qint64 id) { EXPECT_EQ(column(id, "DepartID").toInt(), 2); }},
        {"the same value", "GuakaoBl = 35", [](Contract& c) { c.share = u"35"_s; }, false,
         [this](qint64 id) { EXPECT_EQ(Money::fromDb(column(id, "GuakaoBl")), m("35")); }},
        {"the same text", "Notes = '他人'", [](Contract& c) { c.notes = u"我的"_s; }, true,
         [this](qint64 id) { EXPECT_EQ(column(id, "Notes").toString(), u"他人"_s); }},
        {"the same amount", "GuakaoBl = 35", [](Contract& c) { c.share = u"40"_s; }, true,
         [this](qint64 id) { EXPECT_EQ(Money::fromDb(column(id, "GuakaoBl")), m("35")); }},
        {"the same date-time", "QucheDate = '2026-12-02 08:00:00'",
         [](Contract& c) { c.pickup = u"2026-12-03 08:00"_s; }, true,
         [this](qint64 id) {
             EXPECT_EQ(db::dateTimeFromDb(column(id, "QucheDate")), QDateTime(QDate(2026, 12, 2), QTime(8, 0)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec(u"DELETE FROM CarRepInfo"_s);
        Contract loaded;
        std::tie(loaded.id, loaded.number) = save(loaded);
        exec(u"UPDATE CarRepInfo SET %1 WHERE FixNum = ?"_s.arg(QString::fromUtf8(c.othersChange)), {loaded.id});
        Contract edited = loaded;
        c.edit(edited);
        EXPECT_EQ(refusal(edited, &loaded), c.refused ? u"单据已被其他用户修改，请重新打开"_s : QString());
        if (c.refused)
            EXPECT_EQ(column(loaded.id, "MobilePhone").toString(), u"13900000000"_s);
        c.check(loaded.id);
    }
}
